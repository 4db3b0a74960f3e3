// The sounds and timings that the stage's sources share (the country stages' and the tutorial's
// day, input and services).
#pragma once

namespace StageManagement
{
constexpr int SOUND_PICK = 2;
constexpr int SOUND_TRASH = 6;
constexpr int SOUND_NO_PET = 8;
constexpr int SOUND_CUSTOMER_IN = 9;
constexpr int SOUND_EARN_MONEY = 46;

// The time warning sounds when less than this share of the day is left.
constexpr double WARNING_SHARE = 0.05;
// A click acknowledges the day's end once the shop view has shown the result this long.
constexpr int RESULT_SHOWN_MS = 1500;
} // namespace StageManagement
