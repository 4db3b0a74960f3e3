// A game application on the test clock with in-memory images unless asked otherwise (4 x 3, the path
// recorded, a chosen path failing), and recording sound and music back ends in place of the real ones.
#pragma once

#include "brisklet/shell/GameApp.h"
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/SoundManager.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovratest
{
// What the back ends were asked, kept by the test after the application deleted them.
struct MediaLog
{
    std::vector<std::string> mCalls;
};

class RecordingSoundManager : public Ovra::SoundManager
{
public:
    explicit RecordingSoundManager(std::shared_ptr<MediaLog> theLog) : mLog(theLog) {}
    bool Initialized() override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    bool LoadSoundIntoId(unsigned int theSfxId, const std::string& theFilename) override
    {
        mLog->mCalls.push_back("load " + std::to_string(theSfxId) + " " + theFilename);
        return true;
    }
    void ReleaseSound(unsigned int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int, double) override { return false; }
    bool SetBasePan(unsigned int, int) override { return false; }
    Ovra::SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override { mLog->mCalls.push_back("release sounds"); }
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return -1; }
    int GetNumSounds() override { return 0; }

private:
    std::shared_ptr<MediaLog> mLog;
};

class RecordingMusic : public Ovra::MusicInterface
{
public:
    explicit RecordingMusic(std::shared_ptr<MediaLog> theLog) : mLog(theLog) {}
    bool LoadMusic(int theSongId, const std::string& theFileName) override
    {
        mLog->mCalls.push_back("load " + std::to_string(theSongId) + " " + theFileName);
        return true;
    }
    void FadeIn(int theSongId, int theOffset, double theSpeed, bool noLoop) override
    {
        char aText[96];
        snprintf(aText, sizeof(aText), "fade in %d %d %g %d", theSongId, theOffset, theSpeed, noLoop ? 1 : 0);
        mLog->mCalls.push_back(aText);
    }
    void UnloadAllMusic() override { mLog->mCalls.push_back("unload all"); }

private:
    std::shared_ptr<MediaLog> mLog;
};

class TestGameApp : public Ovra::GameApp
{
public:
    std::mutex mLoadMutex;
    std::vector<std::string> mLoads;
    std::vector<uint32_t> mLoadTicks; // the clock's tick at each load, beside mLoads
    std::string mFailingPath;
    bool mInMemoryImages = true; // false: files are read as usual

    Ovra::DDImage* GetImage(const std::string& theFileName, bool commitBits) override
    {
        {
            std::lock_guard<std::mutex> aLock(mLoadMutex);
            mLoads.push_back(theFileName);
            mLoadTicks.push_back(timeGetTime());
        }
        if (!mInMemoryImages)
            return GameApp::GetImage(theFileName, commitBits);
        if (theFileName == mFailingPath)
            return nullptr;
        std::vector<uint32_t> aBits(12, 0xFF336699);
        auto* anImage = new Ovra::DDImage(mDDInterface);
        anImage->mFilePath = theFileName;
        anImage->SetBits(aBits.data(), 4, 3, commitBits);
        return anImage;
    }
};
} // namespace ovratest
