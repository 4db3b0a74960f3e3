/*
 * Decodes JPEG 2000 images through OpenJPEG behind the C entry points of a module registered as
 * "j2k-codec.dll". An open call reads the whole source, a file or the caller's callbacks, into
 * memory. OpenImage then checks the tile count and signature, points OpenJPEG's stream at a
 * MemoryStream over those bytes, and reads the header into a heap J2KImage that serves as the
 * caller's handle. GetInfo and GetResolutionDimensions answer from the header alone. Decode
 * decodes once, on first use, and converts every pixel to blue, green, red, alpha. Failing calls
 * store their code in a per-thread slot that getLastError reports.
 */
#include "platform/j2k/J2KCodec.h"

#include "platform/win32/Files.h"

#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Streams are read whole into memory; nothing decodable by this module comes near this.
constexpr size_t MAX_STREAM_SIZE = size_t(1) << 28;
// Both open paths grow their buffer by this chunk, and it is also the buffer size handed to
// opj_stream_create.
constexpr size_t READ_CHUNK = 65536;

// Kept per thread, so a failure on one thread cannot overwrite the code another thread is about to
// read.
thread_local int gLastError = J2K_ERR_NONE;

void SetError(int theError)
{
    gLastError = theError;
}

// A read position over bytes owned by a J2KImage. mPos may pass the end after a skip or seek, and
// reads from there report end of stream.
struct MemoryStream
{
    const std::vector<uint8_t>* mData = nullptr;
    uint64_t mPos = 0;
};

// Copies min(theCount, bytes left) and advances. At or past the end it returns (OPJ_SIZE_T)-1,
// which OpenJPEG takes as end of stream. With 100 bytes at position 90, asking for 64 gives 10,
// and the next read gives -1.
OPJ_SIZE_T StreamRead(void* theBuffer, OPJ_SIZE_T theCount, void* theUser)
{
    MemoryStream* aStream = static_cast<MemoryStream*>(theUser);
    uint64_t aSize = aStream->mData->size();
    if (aStream->mPos >= aSize)
        return static_cast<OPJ_SIZE_T>(-1);
    size_t aCount = static_cast<size_t>(std::min<uint64_t>(theCount, aSize - aStream->mPos));
    memcpy(theBuffer, aStream->mData->data() + aStream->mPos, aCount);
    aStream->mPos += aCount;
    return aCount;
}

// Like a file: moving past the end is allowed, reads there find nothing.
OPJ_OFF_T StreamSkip(OPJ_OFF_T theCount, void* theUser)
{
    // Fails, returning -1, only for a backward skip before byte 0. Any other skip moves by
    // theCount and reports it whole.
    MemoryStream* aStream = static_cast<MemoryStream*>(theUser);
    if (theCount < 0 && static_cast<uint64_t>(-theCount) > aStream->mPos)
        return -1;
    aStream->mPos += theCount;
    return theCount;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T theOffset, void* theUser)
{
    // Any non-negative offset is accepted, even one past the end.
    if (theOffset < 0)
        return OPJ_FALSE;
    static_cast<MemoryStream*>(theUser)->mPos = static_cast<uint64_t>(theOffset);
    return OPJ_TRUE;
}

// Silences OpenJPEG's info, warning and error messages; failures reach callers only as error
// codes.
void QuietMessage(const char*, void*) {}

// The handle callers hold. It owns the bytes, and mStreamState points at mData, so the object
// stays where new put it and is never copied. mDecoded and mDecodeFailed make decoding a single
// attempt whose result is kept.
struct J2KImage
{
    std::vector<uint8_t> mData;
    MemoryStream mStreamState;
    opj_stream_t* mStream = nullptr;
    opj_codec_t* mCodec = nullptr;
    opj_image_t* mImage = nullptr;
    bool mDecoded = false;
    bool mDecodeFailed = false;

    // Frees the image, codec and stream, skipping any that were never made, so OpenImage can
    // delete a half-built object.
    ~J2KImage()
    {
        if (mImage)
            opj_image_destroy(mImage);
        if (mCodec)
            opj_destroy_codec(mCodec);
        if (mStream)
            opj_stream_destroy(mStream);
    }
};

// The leading bytes that select OPJ_CODEC_J2K or OPJ_CODEC_JP2 in OpenImage. CodestreamStart and
// TileCount also use the first one to find where the codestream begins.
const uint8_t CODESTREAM_SIGNATURE[] = {0xFF, 0x4F, 0xFF, 0x51};
const uint8_t JP2_SIGNATURE[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

bool StartsWith(const std::vector<uint8_t>& theData, const uint8_t* theSignature, size_t theLength)
{
    return theData.size() >= theLength && memcmp(theData.data(), theSignature, theLength) == 0;
}

// More tiles than any picture needs; the decoder sets up every tile while reading the
// header, so a few bytes asking for millions of them would stall it.
constexpr uint64_t MAX_TILES = 4096;

uint32_t ReadBig32(const uint8_t* theBytes)
{
    // Big-endian; the caller ensures four bytes are there.
    return (uint32_t(theBytes[0]) << 24) | (uint32_t(theBytes[1]) << 16) | (uint32_t(theBytes[2]) << 8) |
           uint32_t(theBytes[3]);
}

// Where the codestream starts: at 0, or in a JP2 file the top-level "jp2c" box's contents.
// The data size when there is none.
size_t CodestreamStart(const std::vector<uint8_t>& theData)
{
    if (StartsWith(theData, CODESTREAM_SIGNATURE, sizeof(CODESTREAM_SIGNATURE)))
        return 0;
    // Walks the top-level boxes. Each starts with a 32-bit length and a 4-byte type, and a length
    // of 1 means a 64-bit length follows in a 16-byte header.
    size_t aPos = 0;
    while (theData.size() - aPos >= 8)
    {
        uint64_t aLength = ReadBig32(&theData[aPos]);
        size_t aHeader = 8;
        if (aLength == 1)
        {
            if (theData.size() - aPos < 16)
                break;
            aLength = (uint64_t(ReadBig32(&theData[aPos + 8])) << 32) | ReadBig32(&theData[aPos + 12]);
            aHeader = 16;
        }
        // The type is tested before the length checks, so a jp2c box of length 0, which runs to
        // the end, is still found.
        if (memcmp(&theData[aPos + 4], "jp2c", 4) == 0)
            return aPos + aHeader;
        // Any other box with length 0, shorter than its header, or running past the data ends the
        // walk with no codestream. This also keeps aPos inside the data.
        if (aLength == 0 || aLength < aHeader || aLength > theData.size() - aPos)
            break;
        aPos += static_cast<size_t>(aLength);
    }
    return theData.size();
}

// The number of tiles the image size marker asks for; 0 when it cannot be read here, which
// leaves the judgement to the decoder.
uint64_t TileCount(const std::vector<uint8_t>& theData)
{
    size_t aStart = CodestreamStart(theData);
    // SOC, SIZ, Lsiz, Rsiz, then eight 32-bit fields.
    if (aStart >= theData.size() || theData.size() - aStart < 8 + 32 ||
        memcmp(&theData[aStart], CODESTREAM_SIGNATURE, sizeof(CODESTREAM_SIGNATURE)) != 0)
        return 0;
    const uint8_t* aFields = &theData[aStart + 8];
    uint64_t aWidth = ReadBig32(aFields), aHeight = ReadBig32(aFields + 4);
    uint64_t aTileWidth = ReadBig32(aFields + 16), aTileHeight = ReadBig32(aFields + 20);
    uint64_t aTileX = ReadBig32(aFields + 24), aTileY = ReadBig32(aFields + 28);
    // A zero tile size, or a tile origin at or beyond the image edge, would divide by zero or
    // underflow, so those cases are left to the decoder.
    if (aTileWidth == 0 || aTileHeight == 0 || aWidth <= aTileX || aHeight <= aTileY)
        return 0;
    // Ceiling division per axis. Width 1000, origin 0, tile width 256 gives 4 columns; height 600
    // with tile height 256 gives 3 rows; 12 tiles in all.
    return ((aWidth - aTileX + aTileWidth - 1) / aTileWidth) * ((aHeight - aTileY + aTileHeight - 1) / aTileHeight);
}

// Sets up the decoder over the image's bytes and reads the header; null on failure.
J2KImage* OpenImage(std::vector<uint8_t>&& theData)
{
    // The tile count is checked on the raw bytes before any decoder object exists, so an oversized
    // request never reaches OpenJPEG.
    if (TileCount(theData) > MAX_TILES)
    {
        SetError(J2K_ERR_HEADER);
        return nullptr;
    }

    OPJ_CODEC_FORMAT aFormat;
    if (StartsWith(theData, CODESTREAM_SIGNATURE, sizeof(CODESTREAM_SIGNATURE)))
        aFormat = OPJ_CODEC_J2K;
    else if (StartsWith(theData, JP2_SIGNATURE, sizeof(JP2_SIGNATURE)))
        aFormat = OPJ_CODEC_JP2;
    else
    {
        SetError(J2K_ERR_FORMAT);
        return nullptr;
    }

    J2KImage* anImage = new J2KImage;
    // The bytes move into the heap object before the stream state points at them, so that pointer
    // stays valid as long as the handle lives.
    anImage->mData = std::move(theData);
    anImage->mStreamState.mData = &anImage->mData;
    anImage->mStream = opj_stream_create(READ_CHUNK, OPJ_TRUE);
    anImage->mCodec = opj_create_decompress(aFormat);
    if (!anImage->mStream || !anImage->mCodec)
    {
        delete anImage;
        SetError(J2K_ERR_MEMORY);
        return nullptr;
    }
    opj_stream_set_user_data(anImage->mStream, &anImage->mStreamState, nullptr);
    // Gives OpenJPEG the total byte count of the in-memory stream.
    opj_stream_set_user_data_length(anImage->mStream, anImage->mData.size());
    opj_stream_set_read_function(anImage->mStream, StreamRead);
    opj_stream_set_skip_function(anImage->mStream, StreamSkip);
    opj_stream_set_seek_function(anImage->mStream, StreamSeek);
    opj_set_info_handler(anImage->mCodec, QuietMessage, nullptr);
    opj_set_warning_handler(anImage->mCodec, QuietMessage, nullptr);
    opj_set_error_handler(anImage->mCodec, QuietMessage, nullptr);

    opj_dparameters_t aParameters;
    opj_set_default_decoder_parameters(&aParameters);
    // Rejects a header with no components or an empty area, and any width or height above INT_MAX,
    // so GetInfo's int casts hold. Decode also relies on a height of at least 1. Deleting the
    // handle frees whatever was made.
    if (!opj_setup_decoder(anImage->mCodec, &aParameters) ||
        !opj_read_header(anImage->mStream, anImage->mCodec, &anImage->mImage) || !anImage->mImage ||
        anImage->mImage->numcomps == 0 || anImage->mImage->x1 <= anImage->mImage->x0 ||
        anImage->mImage->y1 <= anImage->mImage->y0 || anImage->mImage->x1 - anImage->mImage->x0 > INT_MAX ||
        anImage->mImage->y1 - anImage->mImage->y0 > INT_MAX)
    {
        delete anImage;
        SetError(J2K_ERR_HEADER);
        return nullptr;
    }
    SetError(J2K_ERR_NONE);
    return anImage;
}

// Parses "key=value" pairs; only 32-bit output at full resolution is supported.
bool CheckOptions(const char* theOptions)
{
    // Null means the defaults, which are the only output supported.
    if (!theOptions)
        return true;
    std::string anOptions = theOptions;
    size_t aStart = 0;
    // Splits on commas and skips empty pieces, such as from "" or a trailing comma. Every other
    // piece must be exactly "bpp=4" or "rl=0": "bpp=4,rl=0" passes, but "bpp=3" or "bpp = 4"
    // fails.
    while (aStart <= anOptions.size())
    {
        size_t anEnd = anOptions.find(',', aStart);
        if (anEnd == std::string::npos)
            anEnd = anOptions.size();
        std::string anOption = anOptions.substr(aStart, anEnd - aStart);
        aStart = anEnd + 1;
        if (anOption.empty())
            continue;
        if (anOption != "bpp=4" && anOption != "rl=0")
            return false;
    }
    return true;
}

// One component's sample at an image pixel, scaled to 8 bits.
uint8_t Sample(const opj_image_comp_t& theComp, uint32_t theX, uint32_t theY)
{
    // Maps an image pixel to the component's grid by its subsampling factor, taking 0 as 1, and
    // clamps to the last sample. w and h are non-zero once DecodeOnce succeeds, so w - 1 cannot
    // wrap.
    uint32_t aX = std::min(theX / std::max<uint32_t>(theComp.dx, 1), theComp.w - 1);
    uint32_t aY = std::min(theY / std::max<uint32_t>(theComp.dy, 1), theComp.h - 1);
    int64_t aValue = theComp.data[static_cast<size_t>(aY) * theComp.w + aX];
    uint32_t aPrecision = std::clamp<uint32_t>(theComp.prec, 1, 31);
    // A signed sample is shifted up by half its range: an 8-bit -128 becomes 0.
    if (theComp.sgnd)
        aValue += int64_t(1) << (aPrecision - 1);
    // Wider samples drop low bits (12-bit 4095 becomes 255). Narrower ones are stretched to 0..255
    // (1-bit 1 becomes 255). The result is clamped.
    if (aPrecision > 8)
        aValue >>= aPrecision - 8;
    else if (aPrecision < 8)
        aValue = aValue * 255 / ((int64_t(1) << aPrecision) - 1);
    return static_cast<uint8_t>(std::clamp<int64_t>(aValue, 0, 255));
}

bool DecodeOnce(J2KImage* theImage)
{
    // Decodes only on the first call. A failure is remembered, and later calls return false
    // without retrying.
    if (!theImage->mDecoded && !theImage->mDecodeFailed)
    {
        theImage->mDecoded = opj_decode(theImage->mCodec, theImage->mStream, theImage->mImage) &&
                             opj_end_decompress(theImage->mCodec, theImage->mStream);
        // A component without data or with zero size counts as failure, since Sample indexes w - 1
        // and h - 1.
        for (uint32_t i = 0; theImage->mDecoded && i < theImage->mImage->numcomps; ++i)
        {
            const opj_image_comp_t& aComp = theImage->mImage->comps[i];
            if (!aComp.data || aComp.w == 0 || aComp.h == 0)
                theImage->mDecoded = false;
        }
        theImage->mDecodeFailed = !theImage->mDecoded;
    }
    return theImage->mDecoded;
}

int J2K_getVersion()
{
    return platform::J2K_CODEC_VERSION;
}

void* J2K_OpenCustom(void* theSource, J2K_Callbacks* theCallbacks)
{
    // Only mSeek and mRead are required; mClose is not called anywhere in this file.
    if (!theCallbacks || !theCallbacks->mSeek || !theCallbacks->mRead)
    {
        SetError(J2K_ERR_ARGUMENT);
        return nullptr;
    }
    // Rewinds the source so the stream is read from byte 0.
    if (theCallbacks->mSeek(theSource, 0) != 0)
    {
        SetError(J2K_ERR_IO);
        return nullptr;
    }
    std::vector<uint8_t> aData;
    for (;;)
    {
        size_t aSize = aData.size();
        // Checked before each chunk, so reading stops with an out-of-memory error once 256 MiB are
        // held, even for a source that never ends.
        if (aSize >= MAX_STREAM_SIZE)
        {
            SetError(J2K_ERR_MEMORY);
            return nullptr;
        }
        aData.resize(aSize + READ_CHUNK);
        int aRead = theCallbacks->mRead(aData.data() + aSize, static_cast<int>(READ_CHUNK), theSource);
        // The returned count is clamped to 0..READ_CHUNK before the buffer is trimmed, and any
        // count of 0 or less ends the stream.
        aData.resize(aSize + static_cast<size_t>(std::clamp<int>(aRead, 0, READ_CHUNK)));
        if (aRead <= 0)
            break;
    }
    return OpenImage(std::move(aData));
}

void* J2K_OpenFile(const char* theFileName)
{
    FILE* aFile = theFileName ? platform::OpenFile(theFileName, "rb") : nullptr;
    if (!aFile)
    {
        SetError(J2K_ERR_IO);
        return nullptr;
    }
    std::vector<uint8_t> aData;
    size_t aRead;
    // The same chunked read as OpenCustom. A zero count from fread ends it, whether at end of file
    // or on a read error.
    do
    {
        size_t aSize = aData.size();
        if (aSize >= MAX_STREAM_SIZE)
        {
            fclose(aFile);
            SetError(J2K_ERR_MEMORY);
            return nullptr;
        }
        aData.resize(aSize + READ_CHUNK);
        aRead = fread(aData.data() + aSize, 1, READ_CHUNK, aFile);
        aData.resize(aSize + aRead);
    } while (aRead > 0);
    fclose(aFile);
    return OpenImage(std::move(aData));
}

void J2K_Close(void* theImage)
{
    delete static_cast<J2KImage*>(theImage);
}

// Answers from the header read at open; no decoding happens here.
int J2K_GetInfo(void* theImage, int* theWidth, int* theHeight, int* theComponents)
{
    J2KImage* anImage = static_cast<J2KImage*>(theImage);
    if (!anImage || !theWidth || !theHeight || !theComponents)
    {
        SetError(J2K_ERR_ARGUMENT);
        return J2K_ERR_ARGUMENT;
    }
    *theWidth = static_cast<int>(anImage->mImage->x1 - anImage->mImage->x0);
    *theHeight = static_cast<int>(anImage->mImage->y1 - anImage->mImage->y0);
    *theComponents = static_cast<int>(anImage->mImage->numcomps);
    return J2K_ERR_NONE;
}

int J2K_GetResolutionDimensions(void* theImage, int theLevel, int* theWidth, int* theHeight)
{
    J2KImage* anImage = static_cast<J2KImage*>(theImage);
    if (!anImage || !theWidth || !theHeight || theLevel < 0 || theLevel > 31)
    {
        SetError(J2K_ERR_ARGUMENT);
        return J2K_ERR_ARGUMENT;
    }
    // A reduced level spans the grid from ceil(x0 / 2^level) to ceil(x1 / 2^level).
    auto aReduce = [theLevel](uint32_t theValue) {
        // Ceiling of value / 2^level, done in 64 bits so level 31 cannot overflow. With x0 5, x1
        // 1000 at level 1: 500 - 3 gives a width of 497.
        return static_cast<int>((static_cast<uint64_t>(theValue) + (uint64_t(1) << theLevel) - 1) >>
                                theLevel);
    };
    *theWidth = aReduce(anImage->mImage->x1) - aReduce(anImage->mImage->x0);
    *theHeight = aReduce(anImage->mImage->y1) - aReduce(anImage->mImage->y0);
    return J2K_ERR_NONE;
}

int J2K_Decode(void* theImage, unsigned char* theBuffer, int theBufferSize, const char* theOptions,
               int thePitch)
{
    J2KImage* anImage = static_cast<J2KImage*>(theImage);
    if (!anImage || !theBuffer)
    {
        SetError(J2K_ERR_ARGUMENT);
        return J2K_ERR_ARGUMENT;
    }
    // Options and buffer size are checked before decoding, so a bad call costs no decode.
    if (!CheckOptions(theOptions))
    {
        SetError(J2K_ERR_OPTIONS);
        return J2K_ERR_OPTIONS;
    }
    const opj_image_t* aHeader = anImage->mImage;
    uint32_t aWidth = aHeader->x1 - aHeader->x0;
    uint32_t aHeight = aHeader->y1 - aHeader->y0;
    int64_t aRowBytes = int64_t(aWidth) * 4;
    // Every row but the last needs thePitch bytes; the last needs only width * 4. Width 100,
    // height 50, pitch 400 needs 49 * 400 + 400 = 20000. OpenImage guarantees a height of at least
    // 1, so aHeight - 1 cannot wrap.
    if (thePitch < aRowBytes || theBufferSize < int64_t(thePitch) * (aHeight - 1) + aRowBytes)
    {
        SetError(J2K_ERR_BUFFER_TOO_SMALL);
        return J2K_ERR_BUFFER_TOO_SMALL;
    }
    if (!DecodeOnce(anImage))
    {
        SetError(J2K_ERR_DECODE);
        return J2K_ERR_DECODE;
    }

    const opj_image_t* aDecoded = anImage->mImage;
    uint32_t aCount = aDecoded->numcomps;
    const opj_image_comp_t* aComps = aDecoded->comps;
    for (uint32_t y = 0; y < aHeight; ++y)
    {
        unsigned char* aRow = theBuffer + static_cast<size_t>(thePitch) * y;
        for (uint32_t x = 0; x < aWidth; ++x)
        {
            // With fewer than three components, red is repeated into green and blue, giving grey,
            // and a second component goes unused. A fourth component becomes alpha; otherwise
            // alpha is 255.
            uint8_t aRed = Sample(aComps[0], x, y);
            uint8_t aGreen = aCount >= 3 ? Sample(aComps[1], x, y) : aRed;
            uint8_t aBlue = aCount >= 3 ? Sample(aComps[2], x, y) : aRed;
            aRow[x * 4 + 0] = aBlue;
            aRow[x * 4 + 1] = aGreen;
            aRow[x * 4 + 2] = aRed;
            aRow[x * 4 + 3] = aCount >= 4 ? Sample(aComps[3], x, y) : 255;
        }
    }
    SetError(J2K_ERR_NONE);
    return J2K_ERR_NONE;
}

int J2K_getLastError()
{
    return gLastError;
}

const char* J2K_getErrorStr(int theError)
{
    // Text for any code from getLastError or an entry's return value; unknown codes get a generic
    // message.
    switch (theError)
    {
    case J2K_ERR_NONE:
        return "No error";
    case J2K_ERR_ARGUMENT:
        return "Invalid argument";
    case J2K_ERR_IO:
        return "Cannot read the stream";
    case J2K_ERR_FORMAT:
        return "Not a JPEG 2000 file";
    case J2K_ERR_HEADER:
        return "Invalid JPEG 2000 header";
    case J2K_ERR_DECODE:
        return "Cannot decode the image";
    case J2K_ERR_BUFFER_TOO_SMALL:
        return "Buffer too small";
    case J2K_ERR_OPTIONS:
        return "Unsupported options";
    case J2K_ERR_MEMORY:
        return "Out of memory";
    default:
        return "Unknown error";
    }
}

template <typename F> FARPROC Entry(F theFunction)
{
    // Casts a function pointer to the FARPROC type stored in the module table.
    return reinterpret_cast<FARPROC>(theFunction);
}
} // namespace

namespace platform
{
ModuleEntries J2KCodecEntries()
{
    // These are the names GetProcAddress finds. Each has a leading underscore, then "@" and the
    // argument bytes: Decode's five 4-byte arguments give @20.
    return ModuleEntries{
        {"_J2K_getVersion@0", Entry(&J2K_getVersion)},
        {"_J2K_OpenCustom@8", Entry(&J2K_OpenCustom)},
        {"_J2K_OpenFile@4", Entry(&J2K_OpenFile)},
        {"_J2K_Close@4", Entry(&J2K_Close)},
        {"_J2K_GetInfo@16", Entry(&J2K_GetInfo)},
        {"_J2K_GetResolutionDimensions@16", Entry(&J2K_GetResolutionDimensions)},
        {"_J2K_Decode@20", Entry(&J2K_Decode)},
        {"_J2K_getLastError@0", Entry(&J2K_getLastError)},
        {"_J2K_getErrorStr@4", Entry(&J2K_getErrorStr)},
    };
}

void RegisterJ2KCodecModule()
{
    RegisterModule("j2k-codec.dll", J2KCodecEntries());
}
} // namespace platform
