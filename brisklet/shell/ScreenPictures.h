// Every picture the game's screens take after start-up, as their tables (the *Images.def files and
// the country stages' table) list them: the files the loading thread decodes ahead, so that no
// screen decodes one in the middle of play. Pictures of the start-up lists are not among them.
#pragma once

namespace Ovra
{
extern const char* const gScreenPictures[];
extern const int gScreenPictureCount;
} // namespace Ovra
