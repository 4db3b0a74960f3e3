// Sound manager tests run on the render-only mixer with a fake clock; sounds are PCM made
// by the test, loaded through the manager's buffer-making step.
#pragma once

#include "ovraappframework/media/DSoundInstance.h"
#include "ovraappframework/media/DSoundManager.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerBuffer.h"
#include "platform/dsound/MixerDevice.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovratest
{
inline const HWND TEST_WINDOW = reinterpret_cast<HWND>(0x5000);

// 16-bit PCM sounds by name, read by a manager whose reader chain is this table.
struct TestSound
{
    int mChannels;
    int mRate;
    std::vector<int16_t> mSamples;
};

// Replaces the file reader chain with lookups in mFiles, so the tests feed sounds as in-memory
// PCM.
class TestSoundManager : public Ovra::DSoundManager
{
public:
    TestSoundManager(HWND theWindow, bool useFModDevice = false) : DSoundManager(theWindow, useFModDevice) {}

    // Keyed by the exact name passed to LoadSoundFiles.
    std::map<std::string, TestSound> mFiles;
    // Every name asked for, in order, whether it was found or not.
    std::vector<std::string> mReads;

    bool LoadPcm(unsigned int theSfxId, const TestSound& theSound)
    {
        // Two bytes per 16-bit sample; an empty sample list gives size 0.
        uint32_t aSize = static_cast<uint32_t>(theSound.mSamples.size() * 2);
        // MakeSoundBuffer fills mSoundBuffers[theSfxId], and the samples are then copied in with
        // one Lock and Unlock.
        if (!MakeSoundBuffer(theSfxId, theSound.mChannels, theSound.mRate, 16, aSize))
            return false;
        void* aBytes = nullptr;
        DWORD aLength = 0;
        LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId];
        if (aBuffer->Lock(0, aSize, &aBytes, &aLength, nullptr, nullptr, 0) != DS_OK)
            return false;
        memcpy(aBytes, theSound.mSamples.data(), aSize);
        return aBuffer->Unlock(aBytes, aLength, nullptr, 0) == DS_OK;
    }

protected:
    bool LoadSoundFiles(unsigned int theSfxId, const std::string& theFilename) override
    {
        mReads.push_back(theFilename);
        auto anItr = mFiles.find(theFilename);
        // A name that is not in mFiles fails without creating a buffer, though mReads still
        // records it.
        return anItr != mFiles.end() && LoadPcm(theSfxId, anItr->second);
    }
};

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::SetAudioOutputDriver("render"));
        platform::RegisterDSoundModule();
        platform::ClearDSoundFailures();
        platform::SetMasterGain(65535);
        platform::SetClock(&mClock);
    }

    void TearDown() override
    {
        mManager.reset();
        platform::SetClock(nullptr);
        platform::ClearDSoundFailures();
        platform::SetMasterGain(65535);
        platform::SetAudioOutputDriver("sdl");
    }

    TestSoundManager& MakeManager(HWND theWindow = TEST_WINDOW)
    {
        mManager = std::make_unique<TestSoundManager>(theWindow);
        return *mManager;
    }

    // Gives null if the manager's device is not the mixer.
    platform::MixerDevice* Device() { return dynamic_cast<platform::MixerDevice*>(mManager->mDirectSound); }

    static platform::MixerBuffer* BufferOf(Ovra::SoundInstance* theInstance)
    {
        // theInstance must really be a DSoundInstance: the static_cast does no check, and only the
        // cast of its buffer is checked.
        return dynamic_cast<platform::MixerBuffer*>(static_cast<Ovra::DSoundInstance*>(theInstance)->mBuffer);
    }

    // Mixes whatever is playing now, without releasing channels, into theFrames interleaved stereo
    // frames.
    std::vector<int16_t> Render(uint32_t theFrames)
    {
        std::vector<int16_t> aMix(theFrames * 2);
        Device()->Render(aMix.data(), theFrames);
        return aMix;
    }

    int OccupiedChannels() const
    {
        int aCount = 0;
        // Counts the non-null slots in the manager's channel table.
        for (Ovra::SoundInstance* anInstance : mManager->mChannels)
            aCount += anInstance != nullptr;
        return aCount;
    }

    platform::FakeClock mClock{500};
    std::unique_ptr<TestSoundManager> mManager;
};
} // namespace ovratest
