// A "bass.dll" that logs the calls the music interface makes and passes them on to the
// stand-in, in either generation of the interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bassrec
{
extern std::vector<std::string> gCalls;
// Registers the recorder as "bass.dll" and ".\bass.dll". The first generation has no
// BASS_SetConfig, takes BASS_Init and BASS_MusicLoad without their last argument and has
// BASS_SetGlobalVolumes (logged only).
void Register(bool theSecondGeneration);
// Registers a library without the named entries.
void RegisterWithout(const std::vector<std::string>& theMissing);
// Makes BASS_Init set the master gain to theGain, as a library that resets the system's
// wave-out volume would; negative leaves it.
void SetInitGain(int32_t theGain);
// The calls logged since the last Clear, from the first one starting with thePrefix on.
std::vector<std::string> CallsFrom(const std::string& thePrefix);
} // namespace bassrec
