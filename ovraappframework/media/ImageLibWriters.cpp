// Image files written to the file system (not the pak layer, which only reads). Every
// write and the close are checked; a writer that fails removes what it wrote.
#include "ovraappframework/media/ImageLibPrivate.h"

#include "platform/win32/Files.h"

#include <bit>
#include <png.h>

namespace ImageLib
{
// The TGA and BMP writers pass mBits straight to fwrite, so each 0xAARRGGBB pixel lands in the
// file as blue, green, red, alpha.
static_assert(std::endian::native == std::endian::little, "pixels are written as they lie in memory");

namespace
{
constexpr int JPEG_QUALITY = 80;
// TGA stores each side in two bytes.
constexpr uint32_t TGA_MAX_SIDE = 65535;
// A 14-byte file header followed by the 40-byte information header.
constexpr uint32_t BMP_HEADER_SIZE = 54;

// Checked before any file is opened, so a refused image creates no file.
bool IsWritable(const Image* theImage)
{
    return theImage && theImage->mBits && theImage->mWidth > 0 && theImage->mHeight > 0;
}

// Closes theFile; on any failure, before or at the close, the file is removed.
bool FinishFile(FILE* theFile, const std::string& theFileName, bool theWritten)
{
    // The close runs even after a failed write, so the handle is always released before the file
    // is removed.
    bool aClosed = fclose(theFile) == 0;
    if (theWritten && aClosed)
        return true;
    DeleteFileA(theFileName.c_str());
    return false;
}

// Writes the low theBytes bytes, lowest first: 0x1234 with 2 gives 0x34, 0x12.
void PutLittleEndian(uint8_t* theDest, uint32_t theValue, int theBytes)
{
    for (int i = 0; i < theBytes; ++i)
        theDest[i] = static_cast<uint8_t>(theValue >> (8 * i));
}

// Jumps back to the setjmp in WritePNG, which then returns false.
void PNGWriteError(png_structp thePng, png_const_charp)
{
    png_longjmp(thePng, 1);
}

void PNGWriteWarning(png_structp, png_const_charp) {}

struct PNGWriteState
{
    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
};

// All state lives in theState, so a libpng error jumping back here leaks nothing.
bool WritePNG(PNGWriteState* theState, FILE* theFile, const Image* theImage)
{
    png_structp aPng = theState->mPng;
    png_infop anInfo = theState->mInfo;
    // Nonzero only after PNGWriteError's jump.
    if (setjmp(png_jmpbuf(aPng)))
        return false;

    png_init_io(aPng, theFile);
    png_color_8 aSignificantBits = {};
    aSignificantBits.red = 8;
    aSignificantBits.green = 8;
    aSignificantBits.blue = 8;
    aSignificantBits.alpha = 8;
    // Marks all 8 bits of each channel as significant.
    png_set_sBIT(aPng, anInfo, &aSignificantBits);
    // Memory holds each pixel as blue, green, red, alpha, so libpng is told to swap to the
    // red-first order that PNG stores.
    png_set_bgr(aPng);
    png_set_IHDR(aPng, anInfo, static_cast<png_uint_32>(theImage->mWidth),
                 static_cast<png_uint_32>(theImage->mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(aPng, anInfo);
    // Rows go top to bottom, each mWidth words from the start of the previous one.
    for (int y = 0; y < theImage->mHeight; ++y)
    {
        png_bytep aRow =
            reinterpret_cast<png_bytep>(theImage->mBits + static_cast<size_t>(y) * theImage->mWidth);
        png_write_rows(aPng, &aRow, 1);
    }
    png_write_end(aPng, anInfo);
    return true;
}

struct JPEGWriteState
{
    jpeg_compress_struct mInfo;
    JPEGErrorManager mError;
};

bool WriteJPEG(JPEGWriteState* theState, FILE* theFile, const Image* theImage)
{
    j_compress_ptr anInfo = &theState->mInfo;
    // Nonzero only after JPEGErrorExit jumps back, which can happen from any libjpeg call below,
    // including the create.
    if (setjmp(theState->mError.mJumpBuffer))
        return false;

    jpeg_create_compress(anInfo);
    jpeg_stdio_dest(anInfo, theFile);
    anInfo->image_width = static_cast<JDIMENSION>(theImage->mWidth);
    anInfo->image_height = static_cast<JDIMENSION>(theImage->mHeight);
    // Three components, so alpha is not written.
    anInfo->input_components = 3;
    anInfo->in_color_space = JCS_RGB;
    // Must follow in_color_space, because the defaults are chosen from it.
    jpeg_set_defaults(anInfo);
    jpeg_set_quality(anInfo, JPEG_QUALITY, TRUE);
    jpeg_start_compress(anInfo, TRUE);

    // From the image pool, so an error or the destroy frees it.
    JSAMPARRAY aRow = (*anInfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(anInfo), JPOOL_IMAGE,
                                                   anInfo->image_width * 3, 1);
    for (int y = 0; y < theImage->mHeight; ++y)
    {
        const uint32_t* aSource = theImage->mBits + static_cast<size_t>(y) * theImage->mWidth;
        JSAMPLE* aDest = aRow[0];
        for (int x = 0; x < theImage->mWidth; ++x)
        {
            // Each colour byte is taken from its place in 0xAARRGGBB: 0x80FF4020 gives 0xFF, 0x40,
            // 0x20, and the 0x80 alpha is dropped.
            aDest[x * 3 + 0] = static_cast<JSAMPLE>(aSource[x] >> 16);
            aDest[x * 3 + 1] = static_cast<JSAMPLE>(aSource[x] >> 8);
            aDest[x * 3 + 2] = static_cast<JSAMPLE>(aSource[x]);
        }
        jpeg_write_scanlines(anInfo, aRow, 1);
    }
    // Flushes the remaining output; a failure here also arrives through the error exit.
    jpeg_finish_compress(anInfo);
    return true;
}
} // namespace

bool WritePNGImage(const std::string& theFileName, Image* theImage)
{
    if (!IsWritable(theImage))
        return false;
    FILE* aFile = platform::OpenFile(theFileName, "wb");
    if (!aFile)
        return false;

    PNGWriteState aState;
    aState.mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGWriteError, PNGWriteWarning);
    // The info struct is made only when the write struct exists. A null info gives false without
    // calling WritePNG.
    if (aState.mPng)
        aState.mInfo = png_create_info_struct(aState.mPng);
    bool aWritten = aState.mInfo && WritePNG(&aState, aFile, theImage);
    // Runs whether or not the write succeeded, before the file is closed.
    png_destroy_write_struct(&aState.mPng, &aState.mInfo);
    return FinishFile(aFile, theFileName, aWritten);
}

bool WriteJPEGImage(const std::string& theFileName, Image* theImage)
{
    if (!IsWritable(theImage))
        return false;
    FILE* aFile = platform::OpenFile(theFileName, "wb");
    if (!aFile)
        return false;

    // Zeroed, so the error manager is the only state set before WriteJPEG.
    JPEGWriteState aState{};
    aState.mInfo.err = jpeg_std_error(&aState.mError.mPub);
    aState.mError.mPub.error_exit = JPEGErrorExit;
    bool aWritten = WriteJPEG(&aState, aFile, theImage);
    // Destroyed after success or error, before FinishFile closes the stream.
    jpeg_destroy_compress(&aState.mInfo);
    return FinishFile(aFile, theFileName, aWritten);
}

namespace
{
// Lends the caller's pixels to an image for one write.
template <class Writer>
bool WriteBorrowed(Writer theWriter, const std::string& theFileName, uint32_t* theBits, int theWidth,
                   int theHeight)
{
    // A local image whose pixels stay the caller's.
    Image anImage;
    anImage.mWidth = theWidth;
    anImage.mHeight = theHeight;
    anImage.mBits = theBits;
    bool aWritten = theWriter(theFileName, &anImage);
    // Cleared before anImage goes out of scope, because an image owns its bits and must not take
    // the caller's.
    anImage.mBits = nullptr;
    return aWritten;
}
} // namespace

bool WritePNGBits(const std::string& theFileName, uint32_t* theBits, int theWidth, int theHeight)
{
    return WriteBorrowed(WritePNGImage, theFileName, theBits, theWidth, theHeight);
}

bool WriteJPEGBits(const std::string& theFileName, uint32_t* theBits, int theWidth, int theHeight)
{
    return WriteBorrowed(WriteJPEGImage, theFileName, theBits, theWidth, theHeight);
}

bool WriteTGAImage(const std::string& theFileName, Image* theImage)
{
    // The casts are exact because IsWritable has already required both sides to be positive.
    if (!IsWritable(theImage) || static_cast<uint32_t>(theImage->mWidth) > TGA_MAX_SIDE ||
        static_cast<uint32_t>(theImage->mHeight) > TGA_MAX_SIDE)
        return false;
    FILE* aFile = platform::OpenFile(theFileName, "wb");
    if (!aFile)
        return false;

    // Uncompressed true colour, 32 bits, 8 alpha bits, top row first.
    uint8_t aHeader[18] = {};
    aHeader[2] = 2;
    PutLittleEndian(aHeader + 12, static_cast<uint32_t>(theImage->mWidth), 2);
    PutLittleEndian(aHeader + 14, static_cast<uint32_t>(theImage->mHeight), 2);
    aHeader[16] = 32;
    aHeader[17] = 0x28;
    // Counted in size_t: 65535 × 65535 is about 4.29e9 pixels, which would overflow an int.
    size_t aCount = static_cast<size_t>(theImage->mWidth) * static_cast<size_t>(theImage->mHeight);
    // If the header write fails, the pixels are not written.
    bool aWritten = fwrite(aHeader, sizeof(aHeader), 1, aFile) == 1 &&
                    fwrite(theImage->mBits, 4, aCount, aFile) == aCount;
    return FinishFile(aFile, theFileName, aWritten);
}

bool WriteBMPImage(const std::string& theFileName, Image* theImage)
{
    if (!IsWritable(theImage))
        return false;
    // 64-bit, so the size check below cannot overflow. For example, 100 × 50 gives 400 × 50 + 54 =
    // 20054.
    uint64_t aRowBytes = static_cast<uint64_t>(theImage->mWidth) * 4;
    uint64_t aFileSize = aRowBytes * static_cast<uint64_t>(theImage->mHeight) + BMP_HEADER_SIZE;
    // The file size field is 32 bits, so a larger file is refused before anything is opened.
    if (aFileSize > UINT32_MAX)
        return false;
    FILE* aFile = platform::OpenFile(theFileName, "wb");
    if (!aFile)
        return false;

    // File header, then the information header of 40 bytes; a positive height stores the
    // rows bottom to top.
    uint8_t aHeader[BMP_HEADER_SIZE] = {};
    aHeader[0] = 'B';
    aHeader[1] = 'M';
    PutLittleEndian(aHeader + 2, static_cast<uint32_t>(aFileSize), 4);
    // Offset of the pixel data; the pixels directly follow both headers.
    PutLittleEndian(aHeader + 10, BMP_HEADER_SIZE, 4);
    PutLittleEndian(aHeader + 14, 40, 4);
    PutLittleEndian(aHeader + 18, static_cast<uint32_t>(theImage->mWidth), 4);
    PutLittleEndian(aHeader + 22, static_cast<uint32_t>(theImage->mHeight), 4);
    // One plane and 32 bits per pixel. With 4 bytes per pixel, each row is already a multiple of 4
    // bytes and needs no padding.
    PutLittleEndian(aHeader + 26, 1, 2);
    PutLittleEndian(aHeader + 28, 32, 2);
    bool aWritten = fwrite(aHeader, sizeof(aHeader), 1, aFile) == 1;
    // The last image row is written first, to match the positive height, and the loop stops at the
    // first failed write.
    for (int y = theImage->mHeight - 1; aWritten && y >= 0; --y)
        aWritten =
            fwrite(theImage->mBits + static_cast<size_t>(y) * theImage->mWidth, 4,
                   static_cast<size_t>(theImage->mWidth), aFile) == static_cast<size_t>(theImage->mWidth);
    // On failure, FinishFile removes the partly written file.
    return FinishFile(aFile, theFileName, aWritten);
}
} // namespace ImageLib
