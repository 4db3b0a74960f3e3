// The fatal box, the safe-delete queue, the hosts the application offers to images and
// widgets, and the members that later parts of the application fill in: window, registry,
// command line, demo, dialogs, images, cursors, sound controls, screen saver, overlays,
// crash texts. Until then those do nothing and answer "no".
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/MessageBox.h"

namespace Ovra
{
int OvraAppBase::MsgBox(const std::string& theText, const std::string& theTitle, int theFlags)
{
    if (IsScreenSaver())
    {
        LogScreenSaverError(theText);
        return IDOK;
    }
    BeginPopup();
    int aResult = MessageBoxA(mHWnd, theText.c_str(), theTitle.c_str(), static_cast<UINT>(theFlags));
    EndPopup();
    return aResult;
}

int OvraAppBase::MsgBox(const std::wstring& theText, const std::wstring& theTitle, int theFlags)
{
    return MsgBox(WStringToOvraString(theText), WStringToOvraString(theTitle), theFlags);
}

void OvraAppBase::Popup(const std::string& theString)
{
    if (IsScreenSaver())
    {
        LogScreenSaverError(theString);
        return;
    }
    BeginPopup();
    if (!mShuttingDown)
        MessageBoxA(mHWnd, theString.c_str(), GetString("FATAL_ERROR", "FATAL ERROR").c_str(), MB_ICONERROR);
    EndPopup();
}

void OvraAppBase::Popup(const std::wstring& theString)
{
    Popup(WStringToOvraString(theString));
}

void OvraAppBase::EndPopup()
{
    if (!mCurrentlyWindowed)
        mInPopup = false;
    ResetFrameClock(false);
    ClearKeysDown();
    if (mWidgetManager->mDownButtons != 0)
        mWidgetManager->ReleaseMouseCapture();
}

void OvraAppBase::SafeDeleteWidget(Widget* theWidget)
{
    mSafeDeleteList.push_back(WidgetSafeDeleteInfo{mUpdateAppDepth, theWidget});
}

void OvraAppBase::ProcessSafeDeleteList()
{
    AutoNoRand aNoRand;
    for (auto anItr = mSafeDeleteList.begin(); anItr != mSafeDeleteList.end();)
    {
        if (anItr->mUpdateAppDepth >= mUpdateAppDepth)
        {
            Widget* aWidget = anItr->mWidget;
            anItr = mSafeDeleteList.erase(anItr);
            delete aWidget;
        }
        else
        {
            ++anItr;
        }
    }
}

std::string OvraAppBase::GetProductVersion(const std::string&)
{
    return OVRA_PRODUCT_VERSION;
}

// Hosts. The cursor comes with its own part; the display side is in OvraAppBaseDisplay.cpp,
// the image set in OvraAppBaseImages.cpp.
void OvraAppBase::SetCursor(int) {}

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

// Signed data files.
bool OvraAppBase::CheckSignature(const Buffer&, const std::string&) { return false; }

// Dialogs.
Dialog* OvraAppBase::NewDialog(int, bool, const std::string&, const std::string&, const std::string&, int)
{
    return nullptr;
}
Dialog* OvraAppBase::OpenDialog(int, bool, const std::string&, const std::string&, const std::string&, int)
{
    return nullptr;
}
Dialog* OvraAppBase::GetDialog(int) { return nullptr; }
void OvraAppBase::AddDialog(Dialog*) {}
void OvraAppBase::AddDialog(int, Dialog*) {}
bool OvraAppBase::KillDialog(Dialog*) { return false; }
bool OvraAppBase::KillDialog(int) { return false; }
bool OvraAppBase::KillDialog(int, bool, bool) { return false; }
int OvraAppBase::GetDialogCount() { return static_cast<int>(mDialogMap.size()); }
void OvraAppBase::ModalDialogOpened() {}
void OvraAppBase::ModalDialogClosed() {}
void OvraAppBase::DialogButtonPress(int, int) {}
void OvraAppBase::DialogButtonClicked(int, int) {}
void OvraAppBase::DeleteDialogs() {}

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
void OvraAppBase::RenderOverlay() {}
void OvraAppBase::DrawOverlayOnScreen() {}
} // namespace Ovra
