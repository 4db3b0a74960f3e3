/*
 * Builds inputs for the image tests: NewImage and Pixels make and flatten ImageLib::Image values,
 * and the rest produce file bytes in memory. A GIF frame's indices go through LzwCodes to code
 * numbers, through PackCodes to bits and through SubBlocks to length-prefixed blocks. GifImage
 * assembles those, and GifHeader and GifControl supply the pieces placed before it. EncodePNG and
 * EncodeJPEG drive libpng and libjpeg with in-memory destinations.
 */
#include "ImageTestFiles.h"

#include <cstdio>
#include <cstring>
#include <map>

#include <jpeglib.h>
#include <png.h>

namespace imagetest
{
// Allocates as many words as thePixels holds, so callers pass exactly width × height pixels, the
// count Pixels reads back.
ImagePtr NewImage(int theWidth, int theHeight, const std::vector<uint32_t>& thePixels)
{
    ImagePtr anImage = std::make_unique<ImageLib::Image>();
    anImage->mWidth = theWidth;
    anImage->mHeight = theHeight;
    anImage->mBits = new uint32_t[thePixels.size()];
    std::copy(thePixels.begin(), thePixels.end(), anImage->mBits);
    return anImage;
}

std::vector<uint32_t> Pixels(const ImageLib::Image& theImage)
{
    // The size_t cast keeps width × height from overflowing int.
    return std::vector<uint32_t>(theImage.mBits,
                                 theImage.mBits + static_cast<size_t>(theImage.mWidth) * theImage.mHeight);
}

// GIF-style LZW over palette indices: begins with the clear code, ends with clear + 1, and keys
// the table by (prefix code, next index) from clear + 2 up; with min code size 2, indices 0, 0, 0
// give codes 4, 0, 6, 5.
std::vector<int> LzwCodes(const std::vector<uint8_t>& theIndices, int theMinCodeSize, bool theClearWhenFull)
{
    const int aClear = 1 << theMinCodeSize;
    std::vector<int> aCodes{aClear};
    std::map<std::pair<int, int>, int> aTable;
    int aNext = aClear + 2;
    int aPrefix = -1;
    for (uint8_t anIndex : theIndices)
    {
        if (aPrefix < 0)
        {
            aPrefix = anIndex;
            continue;
        }
        auto anItr = aTable.find({aPrefix, anIndex});
        if (anItr != aTable.end())
        {
            aPrefix = anItr->second;
            continue;
        }
        aCodes.push_back(aPrefix);
        // At 4096 entries the table is full: with theClearWhenFull a clear code resets it,
        // otherwise coding goes on with the table as it stands.
        if (aNext < 4096)
            aTable[{aPrefix, anIndex}] = aNext++;
        else if (theClearWhenFull)
        {
            aCodes.push_back(aClear);
            aTable.clear();
            aNext = aClear + 2;
        }
        aPrefix = anIndex;
    }
    if (aPrefix >= 0)
        aCodes.push_back(aPrefix);
    aCodes.push_back(aClear + 1);
    return aCodes;
}

// Packs codes least significant bit first, starting at min code size + 1 bits; the codes 4, 0, 6,
// 5 at 3 bits each give bytes 0x84, 0x0B.
std::string PackCodes(const std::vector<int>& theCodes, int theMinCodeSize)
{
    const int aClear = 1 << theMinCodeSize;
    int aCodeSize = theMinCodeSize + 1;
    int aNext = aClear + 2;
    bool aFirst = true;
    std::string aBytes;
    uint32_t anAccumulator = 0;
    int aBits = 0;
    for (int aCode : theCodes)
    {
        anAccumulator |= static_cast<uint32_t>(aCode) << aBits;
        aBits += aCodeSize;
        while (aBits >= 8)
        {
            aBytes += static_cast<char>(anAccumulator & 0xFF);
            anAccumulator >>= 8;
            aBits -= 8;
        }
        // Follow the widths as the decoder changes them.
        if (aCode == aClear)
        {
            // After a clear the width and entry count restart; the first code that follows adds no
            // decoder entry, so aFirst skips counting it, each later code adds one, and the width
            // grows when the next entry reaches 1 << width, never past 12 bits.
            aCodeSize = theMinCodeSize + 1;
            aNext = aClear + 2;
            aFirst = true;
        }
        else if (aFirst)
            aFirst = false;
        else if (aNext < 4096 && ++aNext == (1 << aCodeSize) && aNext < 4096)
            ++aCodeSize;
    }
    // A final partial byte is padded with zero bits.
    if (aBits > 0)
        aBytes += static_cast<char>(anAccumulator & 0xFF);
    return aBytes;
}

// Splits data into blocks of at most 255 bytes, each after a length byte, then a zero-length
// terminator: 300 bytes give lengths 255, 45 and 0; empty data gives just the terminator.
std::string SubBlocks(const std::string& theData)
{
    std::string aBlocks;
    for (size_t aPos = 0; aPos < theData.size(); aPos += 255)
    {
        std::string aChunk = theData.substr(aPos, 255);
        aBlocks += static_cast<char>(aChunk.size());
        aBlocks += aChunk;
    }
    return aBlocks + '\0';
}

namespace
{
// Little-endian 16 bits.
void PutShort(std::string& theBytes, int theValue)
{
    theBytes += static_cast<char>(theValue & 0xFF);
    theBytes += static_cast<char>((theValue >> 8) & 0xFF);
}

// The size field for a table: 2^(field + 1) entries.
int TableSizeField(size_t theCount)
{
    // The smallest field whose 2 << field covers the count: 3 colours give field 1 (4 entries), 1
    // or 2 colours give 0.
    int aField = 0;
    while ((size_t(2) << aField) < theCount)
        ++aField;
    return aField;
}

// Three bytes per colour, red, green, blue, taken from 0xRRGGBB.
std::string ColorTable(const std::vector<uint32_t>& theColors)
{
    std::string aBytes;
    for (uint32_t aColor : theColors)
    {
        aBytes += static_cast<char>(aColor >> 16);
        aBytes += static_cast<char>(aColor >> 8);
        aBytes += static_cast<char>(aColor);
    }
    return aBytes;
}
} // namespace

std::string GifHeader(const char* theSignature, int theWidth, int theHeight,
                      const std::vector<uint32_t>& theGlobal)
{
    std::string aBytes = theSignature;
    PutShort(aBytes, theWidth);
    PutShort(aBytes, theHeight);
    // The high bit marks a global table present; the low bits give its size field.
    aBytes += static_cast<char>(theGlobal.empty() ? 0 : 0x80 | TableSizeField(theGlobal.size()));
    aBytes += '\0'; // background
    aBytes += '\0'; // aspect
    return aBytes + ColorTable(theGlobal);
}

std::string GifControl(uint8_t thePacked, uint8_t theTransparentIndex)
{
    // Extension introducer, graphic-control label and a 4-byte block; the delay field is always
    // 10.
    std::string aBytes = "!\xF9\x04";
    aBytes += static_cast<char>(thePacked);
    PutShort(aBytes, 10);
    aBytes += static_cast<char>(theTransparentIndex);
    return aBytes + '\0';
}

std::string GifImage(const GifFrame& theFrame)
{
    // Image separator with the frame at 0, 0; 0x40 marks interlacing and 0x80 a local table.
    std::string aBytes = ",";
    PutShort(aBytes, 0);
    PutShort(aBytes, 0);
    PutShort(aBytes, theFrame.mWidth);
    PutShort(aBytes, theFrame.mHeight);
    uint8_t aPacked = theFrame.mInterlaced ? 0x40 : 0;
    if (!theFrame.mLocal.empty())
        aPacked |= 0x80 | TableSizeField(theFrame.mLocal.size());
    aBytes += static_cast<char>(aPacked);
    aBytes += ColorTable(theFrame.mLocal);

    int aMinCodeSize = theFrame.mMinCodeSize;
    // A min code size of 0 means derive it: the smallest from 2 up whose range exceeds every
    // index, e.g. a largest index of 5 gives 3.
    if (aMinCodeSize == 0)
    {
        aMinCodeSize = 2;
        for (uint8_t anIndex : theFrame.mIndices)
            while (anIndex >= (1 << aMinCodeSize))
                ++aMinCodeSize;
    }
    aBytes += static_cast<char>(aMinCodeSize);
    std::vector<int> aCodes = LzwCodes(theFrame.mIndices, aMinCodeSize, theFrame.mClearWhenFull);
    return aBytes + SubBlocks(PackCodes(aCodes, aMinCodeSize));
}

namespace
{
void AppendPNGData(png_structp thePng, png_bytep theData, png_size_t theLength)
{
    // The io pointer is the std::string handed to png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(thePng))
        ->append(reinterpret_cast<const char*>(theData), theLength);
}

void NoFlush(png_structp) {}
} // namespace

std::string EncodePNG(const RawPNG& thePNG)
{
    std::string aBytes;
    png_structp aPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop anInfo = png_create_info_struct(aPng);
    // libpng jumps back here on any error; the structs are freed and an empty string returned,
    // which callers check for.
    if (setjmp(png_jmpbuf(aPng)))
    {
        png_destroy_write_struct(&aPng, &anInfo);
        return "";
    }
    png_set_write_fn(aPng, &aBytes, AppendPNGData, NoFlush);
    png_set_IHDR(aPng, anInfo, static_cast<png_uint_32>(thePNG.mWidth),
                 static_cast<png_uint_32>(thePNG.mHeight), thePNG.mBitDepth, thePNG.mColorType,
                 thePNG.mInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> aPalette;
    for (uint32_t aColor : thePNG.mPalette)
        aPalette.push_back(png_color{static_cast<png_byte>(aColor >> 16), static_cast<png_byte>(aColor >> 8),
                                     static_cast<png_byte>(aColor)});
    if (!aPalette.empty())
        png_set_PLTE(aPng, anInfo, aPalette.data(), static_cast<int>(aPalette.size()));
    if (!thePNG.mPaletteAlpha.empty())
        png_set_tRNS(aPng, anInfo, thePNG.mPaletteAlpha.data(), static_cast<int>(thePNG.mPaletteAlpha.size()),
                     nullptr);
    // Copied because libpng takes non-const row pointers; the copy must outlive png_write_png.
    std::vector<std::vector<uint8_t>> aRows = thePNG.mRows;
    std::vector<png_bytep> aRowPointers;
    for (std::vector<uint8_t>& aRow : aRows)
        aRowPointers.push_back(aRow.data());
    png_set_rows(aPng, anInfo, aRowPointers.data());
    // Rows go out as given, already packed for bit depths below 8; libpng does the Adam7 split
    // when interlaced.
    png_write_png(aPng, anInfo, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&aPng, &anInfo);
    return aBytes;
}

std::string EncodeJPEG(int theWidth, int theHeight, int theComponents, int theColorSpace,
                       const std::vector<uint8_t>& theSamples, int theQuality)
{
    jpeg_compress_struct anInfo;
    jpeg_error_mgr anError;
    // libjpeg's standard error handler ends the process on a fatal error, so there is no error
    // path here.
    anInfo.err = jpeg_std_error(&anError);
    jpeg_create_compress(&anInfo);
    unsigned char* aBuffer = nullptr;
    unsigned long aSize = 0;
    // libjpeg allocates and grows aBuffer as it writes; it is copied out and released with free
    // after the compressor is destroyed.
    jpeg_mem_dest(&anInfo, &aBuffer, &aSize);
    anInfo.image_width = static_cast<JDIMENSION>(theWidth);
    anInfo.image_height = static_cast<JDIMENSION>(theHeight);
    anInfo.input_components = theComponents;
    anInfo.in_color_space = static_cast<J_COLOR_SPACE>(theColorSpace);
    // The defaults depend on in_color_space, so it is set first.
    jpeg_set_defaults(&anInfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&anInfo, theQuality, TRUE);
    jpeg_start_compress(&anInfo, TRUE);
    for (int y = 0; y < theHeight; ++y)
    {
        // libjpeg wants a non-const row pointer; rows are theWidth × theComponents bytes, one
        // after another.
        JSAMPROW aRow =
            const_cast<JSAMPROW>(theSamples.data() + static_cast<size_t>(y) * theWidth * theComponents);
        jpeg_write_scanlines(&anInfo, &aRow, 1);
    }
    jpeg_finish_compress(&anInfo);
    std::string aBytes(reinterpret_cast<const char*>(aBuffer), aSize);
    jpeg_destroy_compress(&anInfo);
    free(aBuffer);
    return aBytes;
}
} // namespace imagetest
