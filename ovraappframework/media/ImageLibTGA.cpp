// TGA: only uncompressed true colour with 32-bit pixels, 8 alpha bits and the top row
// first. The 18-byte header (little-endian): id length, colour map type, image type, colour
// map first entry (2), length (2) and entry size, x and y origin (2 each), width and height
// (2 each), pixel depth, descriptor; then the id field, then blue, green, red, alpha pixels.
#include "ovraappframework/media/ImageLibPrivate.h"

#include <bit>
#include <cstdio>

namespace ImageLib
{
static_assert(std::endian::native == std::endian::little, "pixels are read as they lie in the file");

namespace
{
constexpr int TGA_HEADER_SIZE = 18;
constexpr uint8_t TGA_TYPE_TRUE_COLOR = 2;
constexpr uint8_t TGA_DESCRIPTOR_32_TOP_LEFT = 0x28;
} // namespace

Image* GetTGAImage(const std::string& theFileName)
{
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    if (!aFile)
        return nullptr;
    PakFileCloser aCloser(aFile);

    uint8_t aHeader[TGA_HEADER_SIZE];
    if (PakFRead(aHeader, 1, TGA_HEADER_SIZE, aFile) != TGA_HEADER_SIZE)
        return nullptr;
    uint8_t anIdLength = aHeader[0];
    uint8_t aColorMapType = aHeader[1];
    uint8_t anImageType = aHeader[2];
    uint32_t aWidth = aHeader[12] | (aHeader[13] << 8);
    uint32_t aHeight = aHeader[14] | (aHeader[15] << 8);
    uint8_t aPixelDepth = aHeader[16];
    uint8_t aDescriptor = aHeader[17];
    if (aColorMapType != 0 || anImageType != TGA_TYPE_TRUE_COLOR || aPixelDepth != 32 ||
        aDescriptor != TGA_DESCRIPTOR_32_TOP_LEFT)
        return nullptr;

    uint8_t anId[255];
    if (anIdLength > 0 && PakFRead(anId, 1, anIdLength, aFile) != anIdLength)
        return nullptr;

    // A header whose size the file's bytes cannot fill is refused before the pixels are
    // allocated: a few bytes must not cost a quarter gigabyte.
    long aPixelsAt = PakFTell(aFile);
    if (aPixelsAt < 0 || PakFSeek(aFile, 0, SEEK_END) != 0)
        return nullptr;
    long anEnd = PakFTell(aFile);
    if (anEnd < aPixelsAt || static_cast<uint64_t>(anEnd - aPixelsAt) < uint64_t(aWidth) * aHeight * 4 ||
        PakFSeek(aFile, aPixelsAt, SEEK_SET) != 0)
        return nullptr;

    uint32_t* aBits = AllocateDecodedBits(aWidth, aHeight);
    if (!aBits)
        return nullptr;
    int aCount = static_cast<int>(aWidth * aHeight);
    if (PakFRead(aBits, 4, aCount, aFile) != aCount)
    {
        delete[] aBits;
        return nullptr;
    }
    return MakeImage(static_cast<int>(aWidth), static_cast<int>(aHeight), aBits);
}
} // namespace ImageLib
