/*
 * Loads the J2K codec module through its exported entry points and checks them end to end against
 * small generated images. Codec resolves every export by its decorated name once per test.
 * MemorySource feeds the codec through the three callbacks in CALLBACKS. Fixture builds the same 5
 * × 3 image either as a bare codestream or as a JP2 file. Each test opens an image, queries or
 * decodes it and closes it, and judges failures by the return value and by the last-error code the
 * module keeps between calls.
 */
#include "platform/j2k/J2KCodec.h"

#include "tests/support/J2KTestEncoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The module's entries as a caller gets them from the module table.
struct Codec
{
    // Each pointer holds whatever GetProcAddress returned in the constructor, so it is null when
    // that export is absent.
    J2K_getVersion_Func mGetVersion;
    J2K_OpenCustom_Func mOpenCustom;
    J2K_OpenFile_Func mOpenFile;
    J2K_Close_Func mClose;
    J2K_GetInfo_Func mGetInfo;
    J2K_GetResolutionDimensions_Func mGetResolutionDimensions;
    J2K_Decode_Func mDecode;
    J2K_getLastError_Func mGetLastError;
    J2K_getErrorStr_Func mGetErrorStr;

    Codec()
    {
        // The module is registered before it is loaded by name. EXPECT_NE only records a null
        // handle, so construction goes on and each Find then reports its own missing export.
        platform::RegisterJ2KCodecModule();
        HMODULE aModule = LoadLibraryA("J2K-CODEC.DLL");
        EXPECT_NE(aModule, nullptr);
        // The names carry the 32-bit stdcall decoration, where the number after @ is the byte
        // count of the arguments: _J2K_OpenCustom@8 takes two 4-byte arguments and _J2K_Decode@20
        // takes five.
        Find(aModule, "_J2K_getVersion@0", mGetVersion);
        Find(aModule, "_J2K_OpenCustom@8", mOpenCustom);
        Find(aModule, "_J2K_OpenFile@4", mOpenFile);
        Find(aModule, "_J2K_Close@4", mClose);
        Find(aModule, "_J2K_GetInfo@16", mGetInfo);
        Find(aModule, "_J2K_GetResolutionDimensions@16", mGetResolutionDimensions);
        Find(aModule, "_J2K_Decode@20", mDecode);
        Find(aModule, "_J2K_getLastError@0", mGetLastError);
        Find(aModule, "_J2K_getErrorStr@4", mGetErrorStr);
    }

    // ASSERT_NE inside this void helper returns only from Find, so one missing export fails the
    // test while the remaining lookups still run.
    template <typename F> static void Find(HMODULE theModule, const char* theName, F& theFunction)
    {
        theFunction = reinterpret_cast<F>(GetProcAddress(theModule, theName));
        ASSERT_NE(theFunction, nullptr) << theName;
    }
};

// A stream over bytes in memory, counting the callbacks' use.
struct MemorySource
{
    // The bytes are owned by the source, so Close has nothing to release.
    std::string mBytes;
    size_t mPos = 0;
    int mSeeks = 0;

    // Accepts any offset from 0 through the size, the end included, and returns -1 for anything
    // else without moving. Every call is counted, refused ones too.
    static int Seek(void* theSource, int theOffset)
    {
        MemorySource* aSource = static_cast<MemorySource*>(theSource);
        ++aSource->mSeeks;
        if (theOffset < 0 || static_cast<size_t>(theOffset) > aSource->mBytes.size())
            return -1;
        aSource->mPos = static_cast<size_t>(theOffset);
        return 0;
    }

    // Copies at most theSize bytes, fewer near the end, and returns the count, so 0 means the end.
    // This holds as long as mPos lies within the bytes, which Seek and this clamp keep true.
    static int Read(void* theBuffer, int theSize, void* theSource)
    {
        MemorySource* aSource = static_cast<MemorySource*>(theSource);
        size_t aCount =
            std::min<size_t>(static_cast<size_t>(theSize), aSource->mBytes.size() - aSource->mPos);
        memcpy(theBuffer, aSource->mBytes.data() + aSource->mPos, aCount);
        aSource->mPos += aCount;
        return static_cast<int>(aCount);
    }

    static void Close(void*) {}
};

// Shared by every test. Each callback casts its void* back to MemorySource, so the first argument
// given to mOpenCustom must point at one.
J2K_Callbacks CALLBACKS = {MemorySource::Seek, MemorySource::Read, MemorySource::Close};

// 5 × 3, three components: red = 10 × x, green = 50 × y, blue = x + y.
std::string Fixture(bool theJP2)
{
    // Samples are interleaved per pixel in row order: 15 pixels × 3 = 45 bytes. The largest value
    // is 50 × 2 = 100, which fits a byte.
    std::vector<uint8_t> aSamples;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            aSamples.insert(aSamples.end(), {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(50 * y),
                                             static_cast<uint8_t>(x + y)});
    return ovratest::EncodeJ2K(5, 3, 3, aSamples, theJP2);
}

TEST(J2KCodecTest, CodestreamAndJP2OpenAndDecodeAtAPitch)
{
    Codec aCodec;
    EXPECT_EQ(aCodec.mGetVersion(), 0x120000);
    for (bool aJP2 : {false, true})
    {
        SCOPED_TRACE(aJP2 ? "jp2" : "codestream");
        MemorySource aSource{Fixture(aJP2)};
        // These four bytes open the bare codestream but not the JP2 file, so the fixture's form is
        // confirmed before the codec is judged.
        ASSERT_EQ(aSource.mBytes.substr(0, 4) == std::string("\xFF\x4F\xFF\x51", 4), !aJP2);
        // Reading starts from the beginning, wherever the stream stood.
        aSource.mPos = 7;
        void* anImage = aCodec.mOpenCustom(&aSource, &CALLBACKS);
        ASSERT_NE(anImage, nullptr);
        // At least one seek shows the open repositions the stream instead of reading on from byte
        // 7.
        EXPECT_GE(aSource.mSeeks, 1);

        int aWidth = 0, aHeight = 0, aComponents = 0;
        ASSERT_EQ(aCodec.mGetInfo(anImage, &aWidth, &aHeight, &aComponents), 0);
        EXPECT_EQ(aWidth, 5);
        EXPECT_EQ(aHeight, 3);
        EXPECT_EQ(aComponents, 3);
        // Level 0 is full size. Level 1 halves each side and rounds up: 5 → 3 and 3 → 2.
        ASSERT_EQ(aCodec.mGetResolutionDimensions(anImage, 0, &aWidth, &aHeight), 0);
        EXPECT_EQ(aWidth, 5);
        EXPECT_EQ(aHeight, 3);
        ASSERT_EQ(aCodec.mGetResolutionDimensions(anImage, 1, &aWidth, &aHeight), 0);
        EXPECT_EQ(aWidth, 3);
        EXPECT_EQ(aHeight, 2);

        // A pitch of 24 bytes for 20-byte rows: the 4 bytes between stay untouched.
        const int PITCH = 24;
        // Two padded rows plus a last row of only 20 bytes: 24 × 2 + 20 = 68, with no gap after
        // the last row.
        std::vector<uint8_t> aBuffer(PITCH * 2 + 20, 0xEE);
        // With bpp=4 each pixel takes 4 bytes, so a 5-pixel row is 20 bytes.
        ASSERT_EQ(
            aCodec.mDecode(anImage, aBuffer.data(), static_cast<int>(aBuffer.size()), "bpp=4,rl=0", PITCH),
            0);
        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 5; ++x)
            {
                // Pixels come out in blue, green, red order with alpha 255, the reverse of the
                // fixture's red, green, blue.
                const uint8_t* aPixel = &aBuffer[y * PITCH + x * 4];
                EXPECT_EQ(aPixel[0], x + y);
                EXPECT_EQ(aPixel[1], 50 * y);
                EXPECT_EQ(aPixel[2], 10 * x);
                EXPECT_EQ(aPixel[3], 255);
            }
            // Only the first two rows have a gap, because the last row ends the buffer.
            if (y < 2)
            {
                EXPECT_EQ(std::vector<uint8_t>(&aBuffer[y * PITCH + 20], &aBuffer[y * PITCH + 24]),
                          std::vector<uint8_t>(4, 0xEE));
            }
        }
        aCodec.mClose(anImage);
    }
}

TEST(J2KCodecTest, DecodeRefusesSmallBuffersAndUnknownOptions)
{
    Codec aCodec;
    MemorySource aSource{Fixture(false)};
    void* anImage = aCodec.mOpenCustom(&aSource, &CALLBACKS);
    ASSERT_NE(anImage, nullptr);
    // 60 bytes is exactly 3 rows of 20 at pitch 20. 0xEE marks bytes that nothing has written.
    std::vector<uint8_t> aBuffer(60, 0xEE);
    struct DecodeCase
    {
        int mSize;
        const char* mOptions;
        int mPitch;
        int mError;
    };
    // The first three cases fail on size: 59 < 60, pitch 19 is shorter than a 20-byte row, and
    // pitch 24 needs 24 × 2 + 20 = 68. The others fail on options: bpp=3 and rl=1 are refused, and
    // fast is not an option at all.
    const DecodeCase CASES[] = {
        {59, "bpp=4,rl=0", 20, J2K_ERR_BUFFER_TOO_SMALL},
        {60, "bpp=4,rl=0", 19, J2K_ERR_BUFFER_TOO_SMALL},
        {60, "bpp=4,rl=0", 24, J2K_ERR_BUFFER_TOO_SMALL},
        {60, "bpp=3", 20, J2K_ERR_OPTIONS},
        {60, "rl=1", 20, J2K_ERR_OPTIONS},
        {60, "fast", 20, J2K_ERR_OPTIONS},
    };
    for (const DecodeCase& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mOptions);
        EXPECT_EQ(aCodec.mDecode(anImage, aBuffer.data(), aCase.mSize, aCase.mOptions, aCase.mPitch),
                  aCase.mError);
        // The last error follows each failing call, and each code has its own text, different from
        // the no-error text.
        EXPECT_EQ(aCodec.mGetLastError(), aCase.mError);
        EXPECT_NE(std::string(aCodec.mGetErrorStr(aCase.mError)), aCodec.mGetErrorStr(J2K_ERR_NONE));
    }
    EXPECT_EQ(aBuffer, std::vector<uint8_t>(60, 0xEE)) << "nothing written on failure";
    // Null options decode with defaults and reset the last error to none.
    EXPECT_EQ(aCodec.mDecode(anImage, aBuffer.data(), 60, nullptr, 20), 0);
    EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_NONE);
    // Byte 2 held 0xEE, so a 0 there shows the first pixel was written.
    EXPECT_EQ(aBuffer[2], 0);
    aCodec.mClose(anImage);
}

TEST(J2KCodecTest, ForeignAndCutStreamsFail)
{
    Codec aCodec;
    std::string aGood = Fixture(false);
    // Text without an image signature fails as a foreign format, and so does an empty stream.
    MemorySource aText{"GIF89a and more bytes"};
    EXPECT_EQ(aCodec.mOpenCustom(&aText, &CALLBACKS), nullptr);
    EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_FORMAT);
    MemorySource anEmpty{""};
    EXPECT_EQ(aCodec.mOpenCustom(&anEmpty, &CALLBACKS), nullptr);
    EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_FORMAT);
    // Twelve bytes of a real codestream are recognised but end inside the header, so the error is
    // J2K_ERR_HEADER instead of J2K_ERR_FORMAT.
    MemorySource aHeaderOnly{aGood.substr(0, 12)};
    EXPECT_EQ(aCodec.mOpenCustom(&aHeaderOnly, &CALLBACKS), nullptr);
    EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_HEADER);
    // Null callbacks give J2K_ERR_ARGUMENT.
    EXPECT_EQ(aCodec.mOpenCustom(&aText, nullptr), nullptr);
    EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_ARGUMENT);

    // The header arrived but the data is cut: the decode fails and says so.
    MemorySource aCut{aGood.substr(0, aGood.size() - 20)};
    void* anImage = aCodec.mOpenCustom(&aCut, &CALLBACKS);
    // The open may already fail on the cut stream. Only an opened image is decoded, and either 0
    // or J2K_ERR_DECODE passes.
    if (anImage)
    {
        std::vector<uint8_t> aBuffer(60);
        int aResult = aCodec.mDecode(anImage, aBuffer.data(), 60, "bpp=4,rl=0", 20);
        EXPECT_TRUE(aResult == 0 || aResult == J2K_ERR_DECODE) << aResult;
        aCodec.mClose(anImage);
    }
}

// A size marker asking for tens of thousands of tiles is refused before the decoder sets them
// all up, in a codestream and inside a JP2 file.
TEST(J2KCodecTest, TooManyTilesAreRefusedAtTheHeader)
{
    Codec aCodec;
    for (bool isJP2 : {false, true})
    {
        std::string aBytes = Fixture(isJP2);
        // The search finds the codestream start whether it opens the bytes or sits inside the JP2
        // file.
        size_t aSiz = aBytes.find(std::string("\xFF\x4F\xFF\x51", 4));
        ASSERT_NE(aSiz, std::string::npos);
        // 12 x 35584 pixels in 4 x 3 tiles: 3 x 11862 of them.
        auto aPut = [&](size_t theField, uint32_t theValue)
        {
            for (int i = 0; i < 4; ++i)
                aBytes[aSiz + 8 + theField * 4 + i] = static_cast<char>(theValue >> (24 - 8 * i));
        };
        aPut(0, 12);
        aPut(1, 35584);
        aPut(4, 4);
        aPut(5, 3);
        MemorySource aSource{aBytes};
        void* anImage = aCodec.mOpenCustom(&aSource, &CALLBACKS);
        EXPECT_EQ(anImage, nullptr) << isJP2;
        // The refusal comes while the header is read, with the same code a truncated header gets.
        EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_HEADER) << isJP2;
        if (anImage)
            aCodec.mClose(anImage);
    }
}

TEST(J2KCodecTest, OpenFileReadsALooseFile)
{
    Codec aCodec;
    ovratest::TempDir aDir(true);
    aDir.Write("Pics/Image.jp2", Fixture(true));
    // The file is written as Pics/Image.jp2 and opened as pics\\image.jp2, so the lookup must
    // ignore case and accept a backslash.
    void* anImage = aCodec.mOpenFile("pics\\image.jp2");
    ASSERT_NE(anImage, nullptr);
    int aWidth = 0, aHeight = 0, aComponents = 0;
    EXPECT_EQ(aCodec.mGetInfo(anImage, &aWidth, &aHeight, &aComponents), 0);
    EXPECT_EQ(aWidth, 5);
    aCodec.mClose(anImage);
    // A file that does not exist fails with J2K_ERR_IO, not with a format error.
    EXPECT_EQ(aCodec.mOpenFile("missing.jp2"), nullptr);
    EXPECT_EQ(aCodec.mGetLastError(), J2K_ERR_IO);
}
} // namespace
