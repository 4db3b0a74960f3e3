// Fixture makers for the image tests: GIF files from indices through our own LZW encoder,
// PNG and JPEG files of any kind through libpng and libjpeg directly.
#pragma once

#include "ovraappframework/media/ImageLib.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imagetest
{
typedef std::unique_ptr<ImageLib::Image> ImagePtr;

ImagePtr NewImage(int theWidth, int theHeight, const std::vector<uint32_t>& thePixels);
std::vector<uint32_t> Pixels(const ImageLib::Image& theImage);

// Codes of a GIF LZW stream (clear first, end last). Without theClearWhenFull the encoder
// keeps going with a full table.
std::vector<int> LzwCodes(const std::vector<uint8_t>& theIndices, int theMinCodeSize, bool theClearWhenFull);
// Packs codes least significant bit first at the widths a decoder reads them.
std::string PackCodes(const std::vector<int>& theCodes, int theMinCodeSize);
// Data sub-blocks of at most 255 bytes and the terminator.
std::string SubBlocks(const std::string& theData);

// Signature, screen descriptor and a global table of 0xRRGGBB colours (none when empty; a
// size of 2, 4, ... 256).
std::string GifHeader(const char* theSignature, int theWidth, int theHeight,
                      const std::vector<uint32_t>& theGlobal);
// A graphic control extension.
std::string GifControl(uint8_t thePacked, uint8_t theTransparentIndex);

struct GifFrame
{
    GifFrame(int theWidth, int theHeight, const std::vector<uint8_t>& theIndices = {})
        : mWidth(theWidth), mHeight(theHeight), mIndices(theIndices)
    {
    }

    int mWidth = 0;
    int mHeight = 0;
    // In the order of the data stream (for an interlaced image, pass by pass).
    std::vector<uint8_t> mIndices;
    std::vector<uint32_t> mLocal;
    bool mInterlaced = false;
    int mMinCodeSize = 0; // 0: enough bits for the indices, at least 2
    bool mClearWhenFull = true;
};
// Image descriptor, local table, code size and data.
std::string GifImage(const GifFrame& theFrame);

struct RawPNG
{
    int mWidth = 0;
    int mHeight = 0;
    int mColorType = 0;
    int mBitDepth = 8;
    bool mInterlaced = false;
    // Rows packed as the file stores them (16-bit samples big-endian).
    std::vector<std::vector<uint8_t>> mRows;
    std::vector<uint32_t> mPalette; // 0xRRGGBB
    std::vector<uint8_t> mPaletteAlpha;
};
std::string EncodePNG(const RawPNG& thePNG);

// theComponents samples per pixel in theColorSpace (a libjpeg J_COLOR_SPACE).
std::string EncodeJPEG(int theWidth, int theHeight, int theComponents, int theColorSpace,
                       const std::vector<uint8_t>& theSamples, int theQuality);
} // namespace imagetest
