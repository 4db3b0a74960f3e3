// Makes lossless JPEG 2000 files with OpenJPEG's encoder, for tests of the decoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovratest
{
// theSamples holds theComponents 8-bit samples per pixel, rows top to bottom. A codestream
// ("FF 4F FF 51 ...") or, with theJP2, a JP2 file. Empty on failure.
std::string EncodeJ2K(int theWidth, int theHeight, int theComponents, const std::vector<uint8_t>& theSamples,
                      bool theJP2);
} // namespace ovratest
