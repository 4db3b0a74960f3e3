/*
 * Builds test inputs in memory and renders the mixed audio so tests can check it. MakeWav and
 * MakeModule lay out little-endian WAV and MOD byte images through the Put helpers. Ramp supplies
 * sample values that tell each frame apart, and WriteFile puts any of these images on disk.
 * RenderDevice switches the sound layer to its render-only driver before creating a device, so
 * Render pulls frames of the mix directly. Left, IsSilent and Rms then reduce a render to what a
 * test asserts.
 */
#include "tests/support/MusicTestFiles.h"

#include "platform/dsound/MixerDevice.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/win32/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace testmusic
{
namespace
{
// Little-endian, low byte first: 0x12345678 appends 78 56 34 12.
void Put32(std::vector<uint8_t>& theOut, uint32_t theValue)
{
    for (int i = 0; i < 4; ++i)
        theOut.push_back(static_cast<uint8_t>(theValue >> (8 * i)));
}

void Put16(std::vector<uint8_t>& theOut, uint32_t theValue)
{
    theOut.push_back(static_cast<uint8_t>(theValue));
    theOut.push_back(static_cast<uint8_t>(theValue >> 8));
}

void PutText(std::vector<uint8_t>& theOut, const char* theText)
{
    // The terminating zero is not copied, so "RIFF" adds exactly four bytes.
    theOut.insert(theOut.end(), theText, theText + strlen(theText));
}
} // namespace

std::vector<uint8_t> MakeWav(uint16_t theChannels, uint32_t theRate, uint16_t theBits,
                             const std::vector<int16_t>& theSamples, bool withExtraChunk)
{
    std::vector<uint8_t> aData;
    // An 8-bit sample keeps only its low byte, so values 0..255 pass through unchanged; other
    // sizes become two little-endian bytes.
    for (int16_t aSample : theSamples)
        if (theBits == 8)
            aData.push_back(static_cast<uint8_t>(aSample));
        else
            Put16(aData, static_cast<uint16_t>(aSample));
    std::vector<uint8_t> aFile;
    PutText(aFile, "RIFF");
    Put32(aFile, 0); // filled below
    PutText(aFile, "WAVEfmt ");
    Put32(aFile, 16);
    Put16(aFile, 1);
    Put16(aFile, theChannels);
    Put32(aFile, theRate);
    // Byte rate and block align; for 2 channels of 16 bits at 44100 Hz these are 176400 and 4.
    Put32(aFile, theRate * theChannels * theBits / 8);
    Put16(aFile, theChannels * theBits / 8);
    Put16(aFile, theBits);
    // Three bytes of content plus one pad byte keep "data" on an even offset, so a reader must
    // skip the unknown chunk by its size rounded up to even.
    if (withExtraChunk)
    {
        PutText(aFile, "LIST");
        Put32(aFile, 3);
        PutText(aFile, "abc");
        aFile.push_back(0); // pad to even
    }
    PutText(aFile, "data");
    Put32(aFile, static_cast<uint32_t>(aData.size()));
    aFile.insert(aFile.end(), aData.begin(), aData.end());
    // The RIFF size counts everything after its own 8-byte header; a plain file of four 16-bit
    // mono samples is 44 + 8 bytes long and gets size 44.
    uint32_t aRiffSize = static_cast<uint32_t>(aFile.size() - 8);
    memcpy(&aFile[4], &aRiffSize, 4);
    return aFile;
}

std::vector<int16_t> Ramp(uint32_t theFrames, uint16_t theChannels, int16_t theStart)
{
    std::vector<int16_t> aSamples;
    for (uint32_t i = 0; i < theFrames; ++i)
    {
        // The modulo restarts the values every 20000 frames, so with theStart 100 they stay within
        // 100..20099; in stereo three frames give 100,-100,101,-101,102,-102.
        int16_t aValue = static_cast<int16_t>(theStart + static_cast<int32_t>(i % 20000));
        aSamples.push_back(aValue);
        if (theChannels == 2)
            aSamples.push_back(static_cast<int16_t>(-aValue));
    }
    return aSamples;
}

std::vector<uint8_t> MakeModule(int theOrders)
{
    // MOD layout: a 20-byte title, 31 sample headers of 30 bytes, the song length, a 127 byte, 128
    // order entries, then "M.K." at offset 1080 and one 1024-byte pattern per order.
    std::vector<uint8_t> aFile(20, 0); // title
    for (int s = 0; s < 31; ++s)
    {
        aFile.insert(aFile.end(), 22, 0);
        // Only sample 1 has data, 16 words, which are the 32 bytes appended at the end; unused
        // samples keep a repeat length of 1 word.
        bool aUsed = s == 0;
        aFile.push_back(0);
        aFile.push_back(aUsed ? 16 : 0); // length in words, big-endian
        aFile.push_back(0);              // finetune
        aFile.push_back(aUsed ? 64 : 0); // volume
        aFile.push_back(0);
        aFile.push_back(0); // repeat start
        aFile.push_back(0);
        aFile.push_back(aUsed ? 16 : 1); // repeat length: the whole sample loops
    }
    aFile.push_back(static_cast<uint8_t>(theOrders));
    aFile.push_back(127);
    for (int i = 0; i < 128; ++i)
        aFile.push_back(static_cast<uint8_t>(i < theOrders ? i : 0));
    PutText(aFile, "M.K.");
    for (int p = 0; p < theOrders; ++p)
        for (int aRow = 0; aRow < 64; ++aRow)
            for (int aChannel = 0; aChannel < 4; ++aChannel)
            {
                uint8_t aCell[4] = {0, 0, 0, 0};
                if (aRow == 0 && aChannel == 0)
                {
                    // Sample 1, a period that rises with the pattern, speed 1.
                    uint16_t aPeriod = static_cast<uint16_t>(428 - 40 * p);
                    // The period fills bytes 0-1. In byte 2 the high nibble 1 selects sample 1,
                    // and the low nibble F with byte 3 = 1 sets speed 1. The period is 428 at
                    // order 0, 388 at order 1, and so on.
                    aCell[0] = static_cast<uint8_t>(aPeriod >> 8);
                    aCell[1] = static_cast<uint8_t>(aPeriod);
                    aCell[2] = 0x1F;
                    aCell[3] = 0x01;
                }
                // The break at row 7 makes each order last 8 rows, which ORDER_FRAMES assumes.
                if (aRow == 7 && aChannel == 1)
                    aCell[2] = 0x0D; // pattern break to row 0 of the next order
                aFile.insert(aFile.end(), aCell, aCell + 4);
            }
    // Sixteen high bytes and sixteen low ones form the single square-wave cycle that sample 1
    // loops.
    for (int i = 0; i < 32; ++i)
        aFile.push_back(static_cast<uint8_t>(i < 16 ? 64 : -64));
    return aFile;
}

void WriteFile(const std::string& thePath, const std::vector<uint8_t>& theBytes)
{
    FILE* aFile = platform::OpenFile(thePath, "wb");
    // On a failed open or a short write, the ASSERT fails the test and returns from this function
    // at once.
    ASSERT_NE(aFile, nullptr) << thePath;
    if (!theBytes.empty())
    {
        ASSERT_EQ(fwrite(theBytes.data(), 1, theBytes.size(), aFile), theBytes.size());
    }
    fclose(aFile);
}

RenderDevice::RenderDevice()
{
    // Driver and gain are set before DirectSoundCreate, so the device made is the render-only one
    // and plays at full gain; the destructor sets the gain back.
    platform::SetAudioOutputDriver("render");
    platform::SetMasterGain(65535);
    EXPECT_EQ(DirectSoundCreate(nullptr, &mDevice, nullptr), DS_OK);
}

RenderDevice::~RenderDevice()
{
    if (mDevice != nullptr)
        mDevice->Release();
    platform::SetMasterGain(65535);
}

std::vector<int16_t> RenderDevice::Render(uint32_t theFrames)
{
    // Interleaved stereo, two samples per frame; the buffer stays all zeros when no device was
    // created.
    std::vector<int16_t> anOut(static_cast<size_t>(theFrames) * 2);
    if (mDevice != nullptr)
        static_cast<platform::MixerDevice*>(mDevice)->Render(anOut.data(), theFrames);
    return anOut;
}

std::vector<int16_t> Left(const std::vector<int16_t>& theStereo)
{
    std::vector<int16_t> aLeft;
    // Even indices hold the left channel of each frame.
    for (size_t i = 0; i < theStereo.size(); i += 2)
        aLeft.push_back(theStereo[i]);
    return aLeft;
}

bool IsSilent(const std::vector<int16_t>& theSamples)
{
    for (int16_t aSample : theSamples)
        if (aSample != 0)
            return false;
    return true;
}

double Rms(const std::vector<int16_t>& theSamples)
{
    double aSum = 0;
    for (int16_t aSample : theSamples)
        aSum += static_cast<double>(aSample) * aSample;
    // Root mean square: {3, -4} gives sqrt(12.5), about 3.54. An empty vector gives 0 rather than
    // dividing by zero.
    return theSamples.empty() ? 0 : std::sqrt(aSum / theSamples.size());
}
} // namespace testmusic
