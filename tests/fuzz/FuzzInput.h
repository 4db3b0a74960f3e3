// What every fuzz target shares: a private folder for the input files, set up on first use
// so that nothing a reader does reaches the user's own files or waits on a person.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovrafuzz
{
// A fresh folder for this process, removed at exit. On first use OVRA_HOME points into it,
// the SDL drivers are the dummy ones, every message box is answered at once and debug
// output is dropped.
const std::string& Folder();

// Writes the bytes as theName inside Folder() and gives the file's path.
std::string WriteInput(const std::string& theName, const uint8_t* theData, size_t theSize);
} // namespace ovrafuzz
