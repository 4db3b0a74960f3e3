// What several screens share: the screen's size, the page buttons' places, the button sound,
// centred text and the per-Draw animation steps.
#pragma once

namespace ViewManagement
{
constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

// The sound played as the pointer enters a button.
constexpr int SOUND_BUTTON_ENTER = 10;

// The justification that centres WriteString's and WriteWordWrapped's text.
constexpr int CENTRED = 0;

// The back button of the pet shop, set-up and today's hits pages, and where it hides.
constexpr int BACK_X = 25;
constexpr int BACK_Y = 520;
constexpr int BACK_HIDDEN_X = -500;

// The go button of the pet shop and today's hits pages (the world map's sits at GO_X too).
constexpr int GO_X = 650;
constexpr int GO_Y = 520;
constexpr int GO_WIDTH = 114;
constexpr int GO_HEIGHT = 60;

// The menu button of the shop view and the failure page.
constexpr int MENU_BUTTON_X = 10;

// The go button of the item pages, placed by its bottom-right corner.
constexpr int GO_RIGHT = 790;
constexpr int GO_BOTTOM = 590;

// Per Draw: the particle systems' time step, the item animations' milliseconds and the tutorial
// windows' slide in pixels.
constexpr float PARTICLE_STEP = 0.01f;
constexpr int ANIM_ELAPSED = 5;
constexpr int TUTORIAL_STEP = 4;
} // namespace ViewManagement
