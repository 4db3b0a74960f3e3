// The dialog registry, message boxes and the fatal box, and the safe-delete queue.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/widgets/Dialog.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>

namespace Ovra
{
namespace
{
// A dialog's Yes and No buttons reach ButtonPress and ButtonClicked as the dialog id plus these
// offsets, so dialog 5's Yes is 2005 and its No is 3005.
constexpr int DIALOG_YES_BUTTON_OFFSET = 2000;
constexpr int DIALOG_NO_BUTTON_OFFSET = 3000;

// The box's own form of a wide text: UTF-16.
std::u16string ToUtf16(const std::wstring& theText)
{
    std::u16string aResult;
    aResult.reserve(theText.size());
    for (wchar_t aChar : theText)
    {
        // Any value above 0x10FFFF or in the range D800 to DFFF becomes U+FFFD.
        uint32_t aCode = static_cast<uint32_t>(aChar);
        if (aCode > 0x10FFFF || (aCode >= 0xD800 && aCode < 0xE000))
            aCode = 0xFFFD;
        // Values above 0xFFFF are split into a surrogate pair; for example, U+1F600 becomes D83D
        // DE00.
        if (aCode >= 0x10000)
        {
            aCode -= 0x10000;
            aResult += static_cast<char16_t>(0xD800 + (aCode >> 10));
            aResult += static_cast<char16_t>(0xDC00 + (aCode & 0x3FF));
        }
        else
            aResult += static_cast<char16_t>(aCode);
    }
    return aResult;
}
} // namespace

Dialog* OvraAppBase::NewDialog(int theDialogId, bool isModal, const std::string& theDialogHeader,
                               const std::string& theDialogLines, const std::string& theDialogFooter,
                               int theButtonMode)
{
    // Both leading constructor arguments are passed as null.
    return new Dialog(nullptr, nullptr, theDialogId, isModal, theDialogHeader, theDialogLines, theDialogFooter,
                      theButtonMode);
}

Dialog* OvraAppBase::OpenDialog(int theDialogId, bool isModal, const std::string& theDialogHeader,
                                const std::string& theDialogLines, const std::string& theDialogFooter,
                                int theButtonMode)
{
    // An open dialog with the same id is killed and queued for deletion first.
    KillDialog(theDialogId);
    Dialog* aDialog = NewDialog(theDialogId, isModal, theDialogHeader, theDialogLines, theDialogFooter, theButtonMode);
    AddDialog(theDialogId, aDialog);
    return aDialog;
}

Dialog* OvraAppBase::GetDialog(int theDialogId)
{
    auto anItr = mDialogMap.find(theDialogId);
    return anItr != mDialogMap.end() ? anItr->second : nullptr;
}

void OvraAppBase::AddDialog(Dialog* theDialog)
{
    AddDialog(theDialog->mId, theDialog);
}

void OvraAppBase::AddDialog(int theDialogId, Dialog* theDialog)
{
    KillDialog(theDialogId);

    // A width of 0 means no layout yet, so the dialog is made half the screen wide, centered, a
    // fifth of the way down, with the height it asks for at that width. On an 800 by 600 screen it
    // is 400 wide at x 200, y 120.
    if (theDialog->mWidth == 0)
    {
        const int aWidth = mWidth / 2;
        theDialog->Resize((mWidth - aWidth) / 2, mHeight / 5, aWidth, theDialog->GetPreferredHeight(aWidth));
    }

    // The map finds dialogs by id; the list keeps the order in which they were added.
    mDialogMap[theDialogId] = theDialog;
    mDialogList.push_back(theDialog);

    mWidgetManager->AddWidget(theDialog);
    // A modal dialog also becomes a base modal, and then ModalDialogOpened runs.
    if (theDialog->IsModal())
    {
        mWidgetManager->AddBaseModal(theDialog);
        ModalDialogOpened();
    }
}

bool OvraAppBase::KillDialog(Dialog* theDialog)
{
    return KillDialog(theDialog->mId);
}

bool OvraAppBase::KillDialog(int theDialogId)
{
    return KillDialog(theDialogId, true, true);
}

// Returns false if the id is unknown. The widget is removed when either flag is set, and deletion
// goes through the safe-delete queue rather than happening at once.
bool OvraAppBase::KillDialog(int theDialogId, bool removeWidget, bool deleteWidget)
{
    auto anItr = mDialogMap.find(theDialogId);
    if (anItr == mDialogMap.end())
        return false;

    Dialog* aDialog = anItr->second;
    auto aListItr = std::find(mDialogList.begin(), mDialogList.end(), aDialog);
    if (aListItr != mDialogList.end())
        mDialogList.erase(aListItr);
    mDialogMap.erase(anItr);

    if (removeWidget || deleteWidget)
        mWidgetManager->RemoveWidget(aDialog);

    if (aDialog->IsModal())
    {
        // ModalDialogClosed runs before RemoveBaseModal, the reverse of the order AddDialog used.
        ModalDialogClosed();
        mWidgetManager->RemoveBaseModal(aDialog);
    }

    if (deleteWidget)
        SafeDeleteWidget(aDialog);
    return true;
}

int OvraAppBase::GetDialogCount()
{
    return static_cast<int>(mDialogMap.size());
}

// These modal hooks do nothing here.
void OvraAppBase::ModalDialogOpened() {}

void OvraAppBase::ModalDialogClosed() {}

// Only Yes and No are forwarded; other button ids are dropped.
void OvraAppBase::DialogButtonPress(int theDialogId, int theButtonId)
{
    if (theButtonId == DIALOG_ID_YES)
        ButtonPress(theDialogId + DIALOG_YES_BUTTON_OFFSET);
    else if (theButtonId == DIALOG_ID_NO)
        ButtonPress(theDialogId + DIALOG_NO_BUTTON_OFFSET);
}

void OvraAppBase::DialogButtonClicked(int theDialogId, int theButtonId)
{
    if (theButtonId == DIALOG_ID_YES)
        ButtonClicked(theDialogId + DIALOG_YES_BUTTON_OFFSET);
    else if (theButtonId == DIALOG_ID_NO)
        ButtonClicked(theDialogId + DIALOG_NO_BUTTON_OFFSET);
}

// Unlike KillDialog, this deletes at once instead of queueing and runs no modal hooks.
void OvraAppBase::DeleteDialogs()
{
    for (auto& anEntry : mDialogMap)
    {
        mWidgetManager->RemoveWidget(anEntry.second);
        delete anEntry.second;
    }
    mDialogMap.clear();
    mDialogList.clear();
}

void OvraAppBase::EndPopup()
{
    // mInPopup is cleared only when not windowed.
    if (!mCurrentlyWindowed)
        mInPopup = false;
    ResetFrameClock(false);
    ClearKeysDown();
    // If the widget manager still counts mouse buttons down, both its own capture and the system's
    // are released.
    if (mWidgetManager->mDownButtons != 0)
    {
        mWidgetManager->ReleaseMouseCapture();
        ReleaseCapture();
    }
}

int OvraAppBase::MsgBox(const std::string& theText, const std::string& theTitle, int theFlags)
{
    // A screen saver never shows a box: the text goes to the log and IDOK is returned.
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
    if (IsScreenSaver())
    {
        LogScreenSaverError(WStringToOvraString(theText));
        return IDOK;
    }
    BeginPopup();
    int aResult =
        MessageBoxW(mHWnd, ToUtf16(theText).c_str(), ToUtf16(theTitle).c_str(), static_cast<UINT>(theFlags));
    EndPopup();
    return aResult;
}

void OvraAppBase::Popup(const std::string& theString)
{
    if (IsScreenSaver())
    {
        LogScreenSaverError(theString);
        return;
    }
    BeginPopup();
    // While shutting down no box is shown, but BeginPopup and EndPopup still run.
    if (!mShuttingDown)
        MessageBoxA(mHWnd, theString.c_str(), GetString("FATAL_ERROR", "FATAL ERROR").c_str(), MB_ICONERROR);
    EndPopup();
}

void OvraAppBase::Popup(const std::wstring& theString)
{
    if (IsScreenSaver())
    {
        LogScreenSaverError(WStringToOvraString(theString));
        return;
    }
    BeginPopup();
    if (!mShuttingDown)
    {
        // The title straight from the string table, so that it keeps every character.
        auto anItr = mStringProperties.find("FATAL_ERROR");
        const std::wstring aTitle = anItr != mStringProperties.end() ? anItr->second : L"FATAL ERROR";
        MessageBoxW(mHWnd, ToUtf16(theString).c_str(), ToUtf16(aTitle).c_str(), MB_ICONERROR);
    }
    EndPopup();
}

void OvraAppBase::SafeDeleteWidget(Widget* theWidget)
{
    // The entry records the update depth at which it was queued.
    mSafeDeleteList.push_back(WidgetSafeDeleteInfo{mUpdateAppDepth, theWidget});
}

void OvraAppBase::ProcessSafeDeleteList()
{
    AutoNoRand aNoRand;
    for (auto anItr = mSafeDeleteList.begin(); anItr != mSafeDeleteList.end();)
    {
        // Entries queued at the current depth or deeper are deleted, while those from an outer
        // update still on the stack wait. For example, an entry queued at depth 2 is deleted when
        // processed at depth 1, but one queued at 1 stays when processed at 2.
        if (anItr->mUpdateAppDepth >= mUpdateAppDepth)
        {
            // Off the list first: the destructor may queue more, appended behind the walk.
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
} // namespace Ovra
