// PNG through libpng: every file arrives as 8-bit blue, green, red, alpha rows (palette,
// low-depth grey and transparency expanded, 16-bit samples stripped, grey made RGB, opaque
// alpha filled in after the colour), interlaced files over all their passes.
#include "ovraappframework/media/ImageLibPrivate.h"

#include <climits>

#include <png.h>

namespace ImageLib
{
namespace
{
struct PNGReadState
{
    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
    uint32_t* mBits = nullptr;
    png_uint_32 mWidth = 0;
    png_uint_32 mHeight = 0;
};

void PNGReadData(png_structp thePng, png_bytep theData, png_size_t theLength)
{
    PakFile* aFile = static_cast<PakFile*>(png_get_io_ptr(thePng));
    while (theLength > 0)
    {
        int aChunk = theLength > INT_MAX ? INT_MAX : static_cast<int>(theLength);
        if (PakFRead(theData, 1, aChunk, aFile) != aChunk)
            png_error(thePng, "Read Error");
        theData += aChunk;
        theLength -= static_cast<png_size_t>(aChunk);
    }
}

// Errors return to the loader's recovery point without a message; warnings are dropped.
void PNGError(png_structp thePng, png_const_charp)
{
    png_longjmp(thePng, 1);
}

void PNGWarning(png_structp, png_const_charp) {}

// Decodes into theState->mBits; false after a libpng error or an unusable header. Holds
// nothing that a jump back here would leak: all state lives in theState.
bool ReadPNG(PNGReadState* theState)
{
    png_structp aPng = theState->mPng;
    png_infop anInfo = theState->mInfo;
    if (setjmp(png_jmpbuf(aPng)))
        return false;

    png_read_info(aPng, anInfo);
    int aBitDepth, aColorType, anInterlaceType;
    png_get_IHDR(aPng, anInfo, &theState->mWidth, &theState->mHeight, &aBitDepth, &aColorType,
                 &anInterlaceType, nullptr, nullptr);

    png_set_expand(aPng);
    png_set_expand(aPng);
    png_set_strip_16(aPng);
    png_set_filler(aPng, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(aPng);
    png_set_bgr(aPng);
    int aPassCount = png_set_interlace_handling(aPng);
    png_read_update_info(aPng, anInfo);
    if (png_get_rowbytes(aPng, anInfo) != static_cast<size_t>(theState->mWidth) * 4)
        return false;

    theState->mBits = AllocateDecodedBits(theState->mWidth, theState->mHeight);
    if (!theState->mBits)
        return false;
    for (int aPass = 0; aPass < aPassCount; ++aPass)
    {
        for (png_uint_32 y = 0; y < theState->mHeight; ++y)
        {
            png_bytep aRow =
                reinterpret_cast<png_bytep>(theState->mBits + static_cast<size_t>(y) * theState->mWidth);
            png_read_rows(aPng, &aRow, nullptr, 1);
        }
    }
    png_read_end(aPng, nullptr);
    return true;
}
} // namespace

Image* GetPNGImage(const std::string& theFileName)
{
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    if (!aFile)
        return nullptr;
    PakFileCloser aCloser(aFile);

    PNGReadState aState;
    aState.mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (!aState.mPng)
        return nullptr;
    png_set_read_fn(aState.mPng, aFile, PNGReadData);
    aState.mInfo = png_create_info_struct(aState.mPng);
    if (!aState.mInfo)
    {
        png_destroy_read_struct(&aState.mPng, nullptr, nullptr);
        return nullptr;
    }

    bool aRead = ReadPNG(&aState);
    png_destroy_read_struct(&aState.mPng, &aState.mInfo, nullptr);
    if (!aRead)
    {
        delete[] aState.mBits;
        return nullptr;
    }
    return MakeImage(static_cast<int>(aState.mWidth), static_cast<int>(aState.mHeight), aState.mBits);
}
} // namespace ImageLib
