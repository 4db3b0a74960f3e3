// The hosts the application offers to images and widgets, and the members that later parts
// of the application fill in: window, registry, command line, demo, images, cursors, sound
// controls, screen saver, overlays, crash texts. Until then those do nothing and answer "no".
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/MessageBox.h"

namespace Ovra
{
std::string OvraAppBase::GetProductVersion(const std::string&)
{
    return OVRA_PRODUCT_VERSION;
}

// Hosts. The image set, texture data and the cursor come with their own parts; the display
// side is in OvraAppBaseDisplay.cpp.
void OvraAppBase::AddMemoryImage(MemoryImage*) {}
void OvraAppBase::RemoveMemoryImage(MemoryImage*) {}
bool OvraAppBase::ReadBitsFromTextures(MemoryImage*) { return false; }
void OvraAppBase::SetCursor(int) {}
Font* OvraAppBase::CreateSysFont(const std::string&, int, int, bool, bool, bool) { return nullptr; }

// Window and input.
void OvraAppBase::MakeWindow() {}
void OvraAppBase::CreateWindowClasses() {}
void OvraAppBase::ShowMainWindow() {}
void OvraAppBase::HideMainWindow() {}
void OvraAppBase::DestroyHiddenWindow() {}
void OvraAppBase::DestroyMainWindow() {}
void OvraAppBase::ProcessMessages() {}
bool OvraAppBase::HandleQueuedMessages(bool) { return false; }
void OvraAppBase::ClearKeysDown() {}
void OvraAppBase::HandleNotifyMessage(WPARAM, LPARAM) {}
void OvraAppBase::HandleAlreadyRunning() {}
void OvraAppBase::SwitchScreenMode(bool, bool, bool) {}
void OvraAppBase::SwitchScreenMode(bool) {}
void OvraAppBase::SwitchScreenMode() {}
void OvraAppBase::SetDrawToVideoMemory(bool) {}
void OvraAppBase::GotFocus() {}
void OvraAppBase::LostFocus() {}
bool OvraAppBase::IsSysCharHandled(int) { return false; }
bool OvraAppBase::WindowKeyDownHook(int, bool, bool) { return false; }
void OvraAppBase::WindowCloseHook() {}
bool OvraAppBase::CanRestoreWindow() { return true; }

// Command line.
void OvraAppBase::ParseCommandLine() {}
void OvraAppBase::HandleCommandLineParameter(const std::string&) {}
void OvraAppBase::HandleCommandLineOption(const std::string&, const std::string&) {}
bool OvraAppBase::CheckSignature(const Buffer&, const std::string&) { return false; }

// Demo.
bool OvraAppBase::ReadDemoFile(std::string& theError)
{
    theError = "Demo playback is not available";
    return false;
}
void OvraAppBase::WriteDemoFile() {}
void OvraAppBase::ReplayDemoCommands() {}
void OvraAppBase::DemoRecordMessage(const DeferredMessage&) {}

// Images and cursors.
void OvraAppBase::ReInitImages() {}
void OvraAppBase::DeleteNativeImageData() {}
void OvraAppBase::DeleteExtraImageData() {}
DDImage* OvraAppBase::GetImage(const std::string&, bool) { return nullptr; }
void OvraAppBase::CleanSharedImages() {}
void OvraAppBase::DeleteOverlayAndSharedImages() {}
void OvraAppBase::ApplyCursor() {}
void OvraAppBase::CreateCursors() {}
void OvraAppBase::DestroyCursors() {}
void OvraAppBase::StartCursorThread() {}

// Sound and music controls.
void OvraAppBase::PlaySample(int, int) {}
void OvraAppBase::PlaySample(int) {}
double OvraAppBase::GetMasterVolume() { return 0.0; }
double OvraAppBase::GetMusicVolume() { return mMusicVolume; }
double OvraAppBase::GetSfxVolume() { return mSfxVolume; }
bool OvraAppBase::IsMuted() { return mMuteDepth > 0; }
void OvraAppBase::SetMasterVolume(double) {}
void OvraAppBase::SetMusicVolume(double) {}
void OvraAppBase::SetSfxVolume(double) {}
void OvraAppBase::Mute(bool) {}
void OvraAppBase::Unmute(bool) {}

// Screen saver, web links, crash texts, developer tools.
void OvraAppBase::LogScreenSaverError(const std::string&) {}
void OvraAppBase::CheckScreenSaverTimeout(uint32_t) {}
void OvraAppBase::URLOpenFailed(const std::string&) {}
void OvraAppBase::URLOpenSucceeded(const std::string&) {}
bool OvraAppBase::OpenURL(const std::string&, bool) { return false; }
void OvraAppBase::HideAndMute() {}
std::string OvraAppBase::GetCrashReportInfo() { return std::string(); }
void OvraAppBase::GetCrashReportFields(std::map<std::string, std::string>&) {}
std::string OvraAppBase::GetCrashReportAttachment() { return std::string(); }
bool OvraAppBase::DebugKeyDown(int) { return false; }
void OvraAppBase::RenderOverlay() {}
void OvraAppBase::DrawOverlayOnScreen() {}
} // namespace Ovra
