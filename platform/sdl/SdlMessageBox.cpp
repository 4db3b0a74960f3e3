/*
 * Shows MessageBox requests with SDL. MakeSdlMessageBoxSpec turns a request into a spec holding
 * the owner window, icon, UTF-8 title and text, and buttons with their Return and Escape roles.
 * SdlMessageBoxResponder then shows the spec with an installed shower, or with SDL_ShowMessageBox
 * when a real video driver runs. It falls back to StderrMessageBoxResponder when neither can be
 * used or showing fails. The answer that comes back is checked against the box's buttons, and
 * anything else becomes the answer for closing the box.
 */
#include "platform/sdl/SdlMessageBox.h"

#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform
{
namespace
{
std::mutex gShowerMutex;
SdlMessageBoxShower gShower;

// Gives labels for the ID answers; an answer without a label shows "?".
const char* ButtonLabel(int theAnswer)
{
    switch (theAnswer)
    {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    default:
        return "?";
    }
}

bool ShowWithSdl(const SdlMessageBoxSpec& theSpec, int* theAnswer)
{
    std::vector<SDL_MessageBoxButtonData> aButtons;
    for (const SdlMessageBoxButton& aButton : theSpec.mButtons)
    {
        SDL_MessageBoxButtonData aData{};
        if (aButton.mReturnKey)
            aData.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (aButton.mEscapeKey)
            aData.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        aData.buttonid = aButton.mAnswer;
        // These pointers point into theSpec's strings, which outlive the SDL_ShowMessageBox call
        // below.
        aData.text = aButton.mLabel.c_str();
        aButtons.push_back(aData);
    }

    SDL_MessageBoxData aBox{};
    // Buttons keep the order that MessageBoxButtons gives.
    aBox.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    if (theSpec.mIcon == SDL_BOX_ICON_ERROR)
        aBox.flags |= SDL_MESSAGEBOX_ERROR;
    else if (theSpec.mIcon == SDL_BOX_ICON_WARNING)
        aBox.flags |= SDL_MESSAGEBOX_WARNING;
    else if (theSpec.mIcon == SDL_BOX_ICON_INFORMATION)
        aBox.flags |= SDL_MESSAGEBOX_INFORMATION;
    aBox.window = theSpec.mWindow;
    aBox.title = theSpec.mTitle.c_str();
    aBox.message = theSpec.mText.c_str();
    aBox.numbuttons = static_cast<int>(aButtons.size());
    aBox.buttons = aButtons.data();

    // The value stays -1 unless SDL reports a button. The responder maps any answer outside the
    // box's buttons to the closed answer.
    int aButtonId = -1;
    if (SDL_ShowMessageBox(&aBox, &aButtonId) != 0)
        return false;
    *theAnswer = aButtonId;
    return true;
}
} // namespace

int ClosedMessageBoxAnswer(UINT theType)
{
    std::vector<int> aButtons = MessageBoxButtons(theType);
    if (aButtons.empty())
        return 0;
    // Closing means Cancel when the box has one, else its only button, else the default. So
    // OK/Cancel closes as Cancel, OK alone closes as OK, and Yes/No closes as the default answer.
    if (std::find(aButtons.begin(), aButtons.end(), IDCANCEL) != aButtons.end())
        return IDCANCEL;
    if (aButtons.size() == 1)
        return aButtons[0];
    return MessageBoxDefaultAnswer(theType);
}

SdlMessageBoxSpec MakeSdlMessageBoxSpec(const MessageBoxRequest& theRequest)
{
    SdlMessageBoxSpec aSpec;
    aSpec.mWindow = theRequest.mOwner != nullptr ? GetSdlWindow(theRequest.mOwner) : nullptr;
    switch (theRequest.mType & MB_ICONMASK)
    {
    case MB_ICONHAND:
        aSpec.mIcon = SDL_BOX_ICON_ERROR;
        break;
    case MB_ICONEXCLAMATION:
        aSpec.mIcon = SDL_BOX_ICON_WARNING;
        break;
    case MB_ICONQUESTION: // SDL has no question mark
    case MB_ICONASTERISK:
        aSpec.mIcon = SDL_BOX_ICON_INFORMATION;
        break;
    default:
        aSpec.mIcon = SDL_BOX_ICON_NONE;
        break;
    }
    aSpec.mTitle = theRequest.CaptionUtf8();
    aSpec.mText = theRequest.TextUtf8();

    const int aDefault = MessageBoxDefaultAnswer(theRequest.mType);
    const std::vector<int> anAnswers = MessageBoxButtons(theRequest.mType);
    // Escape closes the box as the close button would, where Windows lets it be closed.
    const bool canClose =
        anAnswers.size() == 1 || std::find(anAnswers.begin(), anAnswers.end(), IDCANCEL) != anAnswers.end();
    // canClose repeats the first two cases of ClosedMessageBoxAnswer, so Escape is bound only
    // where the box closes with Cancel or with its sole button. For Yes/No, anEscape stays 0 and
    // no button takes Escape.
    const int anEscape = canClose ? ClosedMessageBoxAnswer(theRequest.mType) : 0;
    // The Return key picks the button of the default answer.
    for (int anAnswer : anAnswers)
        aSpec.mButtons.push_back({anAnswer, ButtonLabel(anAnswer), anAnswer == aDefault, anAnswer == anEscape});
    return aSpec;
}

SdlMessageBoxShower SetSdlMessageBoxShower(SdlMessageBoxShower theShower)
{
    std::lock_guard<std::mutex> aLock(gShowerMutex);
    SdlMessageBoxShower aPrevious = gShower;
    gShower = std::move(theShower);
    return aPrevious;
}

bool SdlMessageBoxesAvailable()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* aDriver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers have no screen to show a box on.
    return aDriver != nullptr && strcmp(aDriver, "dummy") != 0 && strcmp(aDriver, "offscreen") != 0;
}

int SdlMessageBoxResponder(const MessageBoxRequest& theRequest)
{
    SdlMessageBoxShower aShower;
    {
        std::lock_guard<std::mutex> aLock(gShowerMutex);
        // The shower is copied so it runs without the lock held, and a shower replaced in the
        // meantime still finishes its call.
        aShower = gShower;
    }
    // An installed shower is used even with no display, so tests can answer boxes without one.
    if (!aShower && !SdlMessageBoxesAvailable())
        return StderrMessageBoxResponder(theRequest);

    SdlMessageBoxSpec aSpec = MakeSdlMessageBoxSpec(theRequest);
    int anAnswer = -1;
    const bool isShown = aShower ? aShower(aSpec, &anAnswer) : ShowWithSdl(aSpec, &anAnswer);
    if (!isShown)
        return StderrMessageBoxResponder(theRequest);
    const std::vector<int> anAnswers = MessageBoxButtons(theRequest.mType);
    // An answer outside the box's buttons, such as one left at -1, becomes the closed answer.
    if (std::find(anAnswers.begin(), anAnswers.end(), anAnswer) == anAnswers.end())
        return ClosedMessageBoxAnswer(theRequest.mType);
    return anAnswer;
}
} // namespace platform
