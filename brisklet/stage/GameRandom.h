// Reseeding of the game generator from the calendar clock, shared by the stage's random draws.
#pragma once

namespace StageManagement
{
// Seeds the game generator with the calendar time in whole seconds. A demo records those seconds
// and its replay reads them back, so replayed draws match the recording whatever the date.
void ReseedFromCalendar();
} // namespace StageManagement
