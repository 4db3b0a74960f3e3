// JPEG through libjpeg, read with a source manager on the pak layer. A file that ends early
// is given an end-of-image marker, so what arrived decodes and the rest stays empty.
#include "ovraappframework/media/ImageLibPrivate.h"

#include <jerror.h>

namespace ImageLib
{
namespace
{
// Each refill asks the pak layer for up to this many bytes; the buffer is never smaller than the
// two bytes of the end-of-image marker written into it.
constexpr size_t JPEG_INPUT_BUFFER_SIZE = 4096;

// The libjpeg source manager must be the first member, because the callbacks cast theInfo->src
// back to the whole struct.
struct JPEGPakSource
{
    jpeg_source_mgr mPub;
    PakFile* mFile;
    JOCTET* mBuffer;
    // Set by init_source and cleared by the first successful refill, so an empty file can be told
    // apart from one that ends early.
    boolean mStartOfFile;
};

void JPEGInitSource(j_decompress_ptr theInfo)
{
    reinterpret_cast<JPEGPakSource*>(theInfo->src)->mStartOfFile = TRUE;
}

// Refills the whole buffer. At the end of the input it warns and gives a two-byte end-of-image
// marker instead, so decoding stops cleanly with the rows read so far. If nothing at all could be
// read, the error exit jumps back to ReadJPEG and does not return here.
boolean JPEGFillInputBuffer(j_decompress_ptr theInfo)
{
    JPEGPakSource* aSource = reinterpret_cast<JPEGPakSource*>(theInfo->src);
    int aCount = PakFRead(aSource->mBuffer, 1, static_cast<int>(JPEG_INPUT_BUFFER_SIZE), aSource->mFile);
    if (aCount <= 0)
    {
        if (aSource->mStartOfFile)
            ERREXIT(theInfo, JERR_INPUT_EMPTY);
        WARNMS(theInfo, JWRN_JPEG_EOF);
        aSource->mBuffer[0] = 0xFF;
        aSource->mBuffer[1] = JPEG_EOI;
        aCount = 2;
    }
    aSource->mPub.next_input_byte = aSource->mBuffer;
    aSource->mPub.bytes_in_buffer = static_cast<size_t>(aCount);
    aSource->mStartOfFile = FALSE;
    return TRUE;
}

// Consumes theCount bytes across refills. Example: 100 bytes are buffered and 5000 must be
// skipped. That leaves 4900; a refill of 4096 leaves 804; a second refill brings the skip inside
// the buffer, and 804 bytes are stepped over.
void JPEGSkipInputData(j_decompress_ptr theInfo, long theCount)
{
    if (theCount <= 0)
        return;
    jpeg_source_mgr* aSource = theInfo->src;
    while (theCount > static_cast<long>(aSource->bytes_in_buffer))
    {
        theCount -= static_cast<long>(aSource->bytes_in_buffer);
        JPEGFillInputBuffer(theInfo);
    }
    aSource->next_input_byte += theCount;
    aSource->bytes_in_buffer -= static_cast<size_t>(theCount);
}

void JPEGTermSource(j_decompress_ptr) {}

// The struct and its buffer come from the permanent pool, so they live until
// jpeg_destroy_decompress. They are allocated only when no source is installed yet. The callbacks
// and the file are set on every call.
void JPEGPakSourceInstall(j_decompress_ptr theInfo, PakFile* theFile)
{
    if (!theInfo->src)
    {
        JPEGPakSource* aSource = static_cast<JPEGPakSource*>((*theInfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(theInfo), JPOOL_PERMANENT, sizeof(JPEGPakSource)));
        aSource->mBuffer = static_cast<JOCTET*>(
            (*theInfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(theInfo), JPOOL_PERMANENT,
                                         JPEG_INPUT_BUFFER_SIZE * sizeof(JOCTET)));
        theInfo->src = &aSource->mPub;
    }
    JPEGPakSource* aSource = reinterpret_cast<JPEGPakSource*>(theInfo->src);
    aSource->mPub.init_source = JPEGInitSource;
    aSource->mPub.fill_input_buffer = JPEGFillInputBuffer;
    aSource->mPub.skip_input_data = JPEGSkipInputData;
    aSource->mPub.resync_to_restart = jpeg_resync_to_restart;
    aSource->mPub.term_source = JPEGTermSource;
    // An empty buffer makes libjpeg call fill_input_buffer for its first bytes.
    aSource->mPub.bytes_in_buffer = 0;
    aSource->mPub.next_input_byte = nullptr;
    aSource->mFile = theFile;
}

// Everything the decode needs lives here, in the caller's frame, so its values survive a longjmp
// back through setjmp.
struct JPEGReadState
{
    jpeg_decompress_struct mInfo;
    JPEGErrorManager mError;
    uint32_t* mBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

// Decodes into theState->mBits; false after a libjpeg error or an unusable image. All state
// lives in theState, so a jump back here leaks nothing.
bool ReadJPEG(JPEGReadState* theState, PakFile* theFile)
{
    j_decompress_ptr anInfo = &theState->mInfo;
    // Nonzero only when JPEGErrorExit jumps back after a libjpeg error.
    if (setjmp(theState->mError.mJumpBuffer))
        return false;

    jpeg_create_decompress(anInfo);
    JPEGPakSourceInstall(anInfo, theFile);
    // TRUE requires an image, so a file holding only tables ends in an error exit.
    jpeg_read_header(anInfo, TRUE);
    // Refused before the library sets up buffers for the whole image.
    if (static_cast<uint64_t>(anInfo->image_width) * anInfo->image_height > MAX_IMAGE_PIXELS)
        return false;
    jpeg_start_decompress(anInfo);

    int aComponents = anInfo->output_components;
    // Only greyscale and RGB output are converted; four-component output, such as CMYK, is
    // refused.
    if (aComponents != 1 && aComponents != 3)
        return false;
    theState->mBits = AllocateDecodedBits(anInfo->output_width, anInfo->output_height);
    if (!theState->mBits)
        return false;
    theState->mWidth = static_cast<int>(anInfo->output_width);
    theState->mHeight = static_cast<int>(anInfo->output_height);
    // Taken from the image pool, so jpeg_destroy_decompress frees it on success and after an
    // error.
    JSAMPARRAY aRow =
        (*anInfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(anInfo), JPOOL_IMAGE,
                                     anInfo->output_width * static_cast<JDIMENSION>(aComponents), 1);

    while (anInfo->output_scanline < anInfo->output_height)
    {
        // Computed before the read, because jpeg_read_scanlines advances output_scanline.
        uint32_t* aDest =
            theState->mBits + static_cast<size_t>(anInfo->output_scanline) * anInfo->output_width;
        if (jpeg_read_scanlines(anInfo, aRow, 1) != 1)
            return false;
        const JSAMPLE* aSample = aRow[0];
        for (JDIMENSION x = 0; x < anInfo->output_width; ++x)
        {
            if (aComponents == 1)
            {
                // The grey value is copied into red, green and blue: 0x80 × 0x010101 = 0x808080,
                // which gives 0xFF808080.
                aDest[x] = 0xFF000000 | (aSample[0] * 0x010101u);
                aSample += 1;
            }
            else
            {
                aDest[x] = 0xFF000000 | (aSample[0] << 16) | (aSample[1] << 8) | aSample[2];
                aSample += 3;
            }
        }
    }
    jpeg_finish_decompress(anInfo);
    return true;
}
} // namespace

// The cast holds because err points at mPub, the first member of JPEGErrorManager.
void JPEGErrorExit(j_common_ptr theInfo)
{
    (*theInfo->err->output_message)(theInfo);
    longjmp(reinterpret_cast<JPEGErrorManager*>(theInfo->err)->mJumpBuffer, 1);
}

Image* GetJPEGImage(const std::string& theFileName)
{
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    if (!aFile)
        return nullptr;
    PakFileCloser aCloser(aFile);

    // Value-initialised, so mBits starts null and the delete below is harmless when allocation
    // never happened.
    JPEGReadState aState{};
    aState.mInfo.err = jpeg_std_error(&aState.mError.mPub);
    aState.mError.mPub.error_exit = JPEGErrorExit;
    bool aRead = ReadJPEG(&aState, aFile);
    // Runs after success and after an error, freeing every libjpeg pool.
    jpeg_destroy_decompress(&aState.mInfo);
    if (!aRead)
    {
        delete[] aState.mBits;
        return nullptr;
    }
    return MakeImage(aState.mWidth, aState.mHeight, aState.mBits);
}
} // namespace ImageLib
