// Steps of the game application that belong to screens and records made elsewhere: the title
// screen, the profiles, the Board and the dialogs. Until those arrive each
// step does nothing, so the application starts, loads and shuts down without them.
#include "brisklet/shell/GameApp.h"

namespace Ovra
{
// The title screen, resized to the whole window and added to the widget manager.
void GameApp::CreateTitleScreen() {}

// The title screen's logo phase: 2 and 1 while the logos show, 0 on the loading screen.
int GameApp::TitleScreenLogoPhase()
{
    return 0;
}

// Redraws the progress bar.
void GameApp::MarkTitleScreenDirty() {}

// The title screen's LoadingComplete, then a redraw.
void GameApp::TitleScreenLoadingComplete() {}

// The profile list, then the current slot's profile.
void GameApp::ReadProfiles() {}

// Takes the Board and the title screen off the widget manager and deletes the title screen,
// the dialogs still held, the Board and the current profile.
void GameApp::ReleaseScreensAndProfile() {}
} // namespace Ovra
