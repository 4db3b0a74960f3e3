// Message boxes over SDL: a box of MessageBoxA/W becomes an SDL message box owned by the
// SDL window of its owner, with the buttons and icon its MB_ flags ask for, texts in UTF-8
// (byte texts are Windows-1252, wide ones UTF-16). Without SDL video on a real driver (not
// initialised, or the dummy and offscreen drivers) the stderr responder answers.
#pragma once

#include "platform/win32/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform
{
enum SdlMessageBoxIcon
{
    SDL_BOX_ICON_NONE = 0,
    SDL_BOX_ICON_ERROR = 1,
    SDL_BOX_ICON_WARNING = 2,
    SDL_BOX_ICON_INFORMATION = 3,
};

struct SdlMessageBoxButton
{
    int mAnswer; // IDOK … IDCONTINUE
    std::string mLabel;
    bool mReturnKey; // the default button
    bool mEscapeKey;
};

struct SdlMessageBoxSpec
{
    SDL_Window* mWindow = nullptr; // null for a box without owner or with a windowless one
    int mIcon = SDL_BOX_ICON_NONE;
    std::string mTitle; // UTF-8
    std::string mText;  // UTF-8
    std::vector<SdlMessageBoxButton> mButtons; // left to right
};

// The box SDL is asked to show for a request.
SdlMessageBoxSpec MakeSdlMessageBoxSpec(const MessageBoxRequest& theRequest);
// The answer for a box closed without a button: Cancel when it has one, else its only
// button, else its default one.
int ClosedMessageBoxAnswer(UINT theType);

// Shows the box; false when it could not be shown. theAnswer gets the chosen button's
// answer, or ClosedMessageBoxAnswer when the box was closed.
typedef std::function<bool(const SdlMessageBoxSpec& theSpec, int* theAnswer)> SdlMessageBoxShower;
// Replaces what shows the box (tests); empty restores SDL_ShowMessageBox. Returns the previous.
SdlMessageBoxShower SetSdlMessageBoxShower(SdlMessageBoxShower theShower);

// Whether SDL can show a box now: video initialised on a driver that draws.
bool SdlMessageBoxesAvailable();
// The default responder: an SDL box when available and shown, else the stderr responder.
int SdlMessageBoxResponder(const MessageBoxRequest& theRequest);
} // namespace platform
