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

// Hosts. The cursor comes with its own part; the display side is in OvraAppBaseDisplay.cpp,
// the image set in OvraAppBaseImages.cpp.
void OvraAppBase::SetCursor(int) {}

// Signed data files.
bool OvraAppBase::CheckSignature(const Buffer&, const std::string&) { return false; }

// Images and cursors.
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
void OvraAppBase::DemoPlaybackKey(int) {}
void OvraAppBase::RenderOverlay() {}
void OvraAppBase::DrawOverlayOnScreen() {}
} // namespace Ovra
