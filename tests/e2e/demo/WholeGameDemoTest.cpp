// The whole game recorded as a demo from a new player's first start, then played back in
// other processes with a fresh home and the fake clock at another tick and date. Each run logs,
// from the update at which loading completed, the frames drawn, the last frame's checksum and
// the random state every 100 updates, each sound and track with its update, and each file
// write's path and bytes; the runs are each other's oracle.
#include "tests/e2e/FirstRunSteps.h"

#include "brisklet/shell/ProfileStore.h"
#include "ovraappframework/app/FileWriteObserver.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/media/DSoundManager.h"
#include "ovraappframework/swtri/SWTri.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/DebugOutput.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

using namespace ovratest;

namespace
{
const std::string RUN_DIR = OVRA_DEMO_RUN_DIR;
const std::string DEMO = RUN_DIR + "/run.dmo";
const std::string RECORD_LOG = RUN_DIR + "/record.log";
const std::string RECORD_LENGTH = RUN_DIR + "/length.txt";
const std::string RECORD_PROFILE = RUN_DIR + "/player0.dat";
const std::string PLAYER = "Tess";
constexpr int LOG_EVERY = 100;
// OVRA_DEMO_LOG_EVERY=1 logs every update, for comparing two builds' runs by hand.
int LogEvery()
{
    const char* aText = std::getenv("OVRA_DEMO_LOG_EVERY");
    const int anEvery = aText ? std::atoi(aText) : 0;
    return anEvery > 0 ? anEvery : LOG_EVERY;
}
// Updates the last screen stays on before the window closes.
constexpr int LINGER_UPDATES = 100;

// Both the recording's start and another one for the replays.
constexpr uint32_t RECORD_TICK = 1000000;
constexpr int64_t RECORD_DATE = 1773482400; // 2026-03-14 10:00 UTC
constexpr uint32_t REPLAY_TICK = 77777777;
constexpr int64_t REPLAY_DATE = 1819924200; // 2027-09-02 22:30 UTC

typedef std::vector<uint8_t> Bytes;

Bytes ReadFile(const std::string& thePath)
{
    std::ifstream aFile(thePath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& thePath, const std::string& theText)
{
    std::ofstream aFile(thePath, std::ios::binary | std::ios::trunc);
    aFile << theText;
}

std::string Hex(const void* theData, size_t theLen)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string aText;
    const auto* aBytes = static_cast<const uint8_t*>(theData);
    for (size_t i = 0; i < theLen; ++i)
    {
        aText += DIGITS[aBytes[i] >> 4];
        aText += DIGITS[aBytes[i] & 15];
    }
    return aText;
}

bool EndsWith(const std::string& theText, const std::string& theEnd)
{
    return theText.size() >= theEnd.size() &&
           theText.compare(theText.size() - theEnd.size(), theEnd.size(), theEnd) == 0;
}

std::vector<std::string> ReadLines(const std::string& thePath)
{
    std::ifstream aFile(thePath);
    std::vector<std::string> aLines;
    for (std::string aLine; std::getline(aFile, aLine);)
        aLines.push_back(aLine);
    return aLines;
}

// The game with its run logged.
class LoggedGame : public StartedGame
{
public:
    std::vector<std::string> mLog;
    int mLoadedAt = -1;
    uint32_t mLoadedTick = 0;
    std::chrono::steady_clock::time_point mLoadedWall;
    int mFrames = 0;
    uint32_t mLastFrameCrc = 0;
    // A frame was presented whose checksum is not yet taken: the screen still holds it.
    bool mFrameUnhashed = false;
    Bytes mLastProfile;
    std::string mProfilePath;
    const int mLogEvery = LogEvery();

    explicit LoggedGame(const std::string& theHome) : mHome(theHome)
    {
        mRecordMusic = true;
        mProfilePath = ProfileStore::GetUserPath(0);
        Ovra::SetFileWriteObserver(
            [this](const std::string& theName, const void* theData, uint32_t theLen)
            {
                std::string aName = theName;
                if (aName.rfind(mHome, 0) == 0)
                    aName = "~" + aName.substr(mHome.size());
                Add("write " + aName + " " + Hex(theData, theLen));
                if (theName == mProfilePath || EndsWith(theName, "player0.dat"))
                    mLastProfile.assign(static_cast<const uint8_t*>(theData),
                                        static_cast<const uint8_t*>(theData) + theLen);
            });
    }
    ~LoggedGame() override { Ovra::SetFileWriteObserver({}); }

    void Add(const std::string& theText) { mLog.push_back(std::to_string(mUpdateCount) + " " + theText); }

    // Called at loading completion, before the game goes on.
    std::function<void()> mOnLoaded;

    void LoadingThreadCompleted() override
    {
        if (mOnLoaded)
            mOnLoaded();
        StartedGame::LoadingThreadCompleted();
        mLoadedAt = mUpdateCount;
        mLoadedTick = timeGetTime();
        mLoadedWall = std::chrono::steady_clock::now();
        Add("loaded");
    }

    bool UpdateStep() override
    {
        bool anUpdated = StartedGame::UpdateStep();
        // Tracks asked for since the last update (a click starts one before the update).
        for (; mMusicSeen < mMusic->mCalls.size(); ++mMusicSeen)
            Add("music " + mMusic->mCalls[mMusicSeen]);
        if (anUpdated && mLoadedAt >= 0 && (mUpdateCount - mLoadedAt) % mLogEvery == 0)
        {
            HashFrame();
            char aLine[96];
            std::snprintf(aLine, sizeof(aLine), "frames %d crc %08x rand %08x", mFrames, mLastFrameCrc,
                          platform::CrtRandState());
            Add(aLine);
        }
        return anUpdated;
    }

    // The checksum of the screen's pixels as the surface holds them: converting the whole
    // screen to 32-bit pixels each frame would cost more than the game's own drawing.
    static uint32_t ScreenCrc(Ovra::DDImage& theScreen)
    {
        uLong aCrc = crc32(0L, Z_NULL, 0);
        if (theScreen.GetSurface() != nullptr && theScreen.LockSurface())
        {
            const DDSURFACEDESC& aDesc = theScreen.mLockedSurfaceDesc;
            const auto* aRows = static_cast<const Bytef*>(aDesc.lpSurface);
            const uInt aRowBytes = static_cast<uInt>(theScreen.GetWidth()) * aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
            for (int y = 0; aRows != nullptr && y < theScreen.GetHeight(); ++y)
                aCrc = crc32(aCrc, aRows + static_cast<ptrdiff_t>(y) * aDesc.lPitch, aRowBytes);
            theScreen.UnlockSurface();
            return static_cast<uint32_t>(aCrc);
        }
        const size_t aSize = static_cast<size_t>(theScreen.GetWidth()) * theScreen.GetHeight() * sizeof(uint32_t);
        return static_cast<uint32_t>(
            crc32(aCrc, reinterpret_cast<const Bytef*>(theScreen.GetBits()), static_cast<uInt>(aSize)));
    }

    // The last presented frame's checksum, taken only when something needs it: a check that
    // logs it, or a draw that could change the screen without presenting it.
    void HashFrame()
    {
        if (!mFrameUnhashed || mDDInterface == nullptr || mDDInterface->GetScreenImage() == nullptr)
            return;
        mLastFrameCrc = ScreenCrc(*mDDInterface->GetScreenImage());
        mFrameUnhashed = false;
    }

    // A draw whose present is not due yet would leave another picture on the screen than the
    // one last presented.
    bool DrawFrame() override
    {
        if (mShowOverlay || static_cast<int32_t>(timeGetTime() - mNextDrawTick) < 0)
            HashFrame();
        return StartedGame::DrawFrame();
    }

    // The frame as the game drew it, before the software cursor goes over it.
    void PresentFrame(Ovra::TRectangle<int>* theClipRect) override
    {
        if (mLoadedAt >= 0 && mDDInterface != nullptr && mDDInterface->GetScreenImage() != nullptr)
        {
            mFrameUnhashed = true;
            ++mFrames;
        }
        StartedGame::PresentFrame(theClipRect);
    }

    void PlaySample(int theSoundId) override
    {
        Add("sample " + std::to_string(theSoundId));
        // A sample played from an id that holds no loaded sound is a missing sound file.
        auto* aSounds = dynamic_cast<Ovra::DSoundManager*>(mSoundManager);
        if (aSounds != nullptr && (theSoundId < 0 || theSoundId >= Ovra::DSoundManager::MAX_SOURCE_SOUNDS ||
                                   aSounds->mSoundBuffers[theSoundId].load() == nullptr))
            mSoundMisses.push_back(theSoundId);
        StartedGame::PlaySample(theSoundId);
    }

    std::vector<int> mSoundMisses;

private:
    std::string mHome;
    size_t mMusicSeen = 0;
};

// Debug output kept for the checks and still shown.
class DebugText
{
public:
    DebugText()
    {
        mPrevious = platform::SetDebugOutputSink(
            [this](const char* theText)
            {
                std::lock_guard<std::mutex> aLock(mMutex);
                mText += theText;
                std::fputs(theText, stderr);
            });
    }
    ~DebugText() { platform::SetDebugOutputSink(mPrevious); }
    std::string Text()
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        return mText;
    }

private:
    std::mutex mMutex;
    std::string mText;
    platform::DebugSink mPrevious;
};

class WholeGameDemo : public GameDriverTest
{
protected:
    void SetUp() override
    {
        GameDriverTest::SetUp();
        // The whole-game data set: one short day per mission.
        for (const auto& anEntry : std::filesystem::directory_iterator(mData.Path()))
            std::filesystem::remove_all(anEntry.path());
        std::filesystem::copy(OVRA_SAMPLE_DATA_E2E, mData.Path(), std::filesystem::copy_options::recursive);
        // The blog's entries draw through the matrix route.
        SWTri_AddAllDrawTriFuncs();
    }

    // Runs the game from Init to its end on the clock started at theTick and theDate; records
    // its game time (the fake clock's advance) over its wall time, both from loading completed
    // (before it the clock moves as the loop waits for the loading thread).
    void Run(LoggedGame& theGame, uint32_t theTick, int64_t theDate)
    {
        mClock.SetTick(theTick);
        mClock.SetCalendarSeconds(theDate);
        // The loop sleeps, and the fake clock moves, at the loading thread's pace: the date the
        // game reseeds from is set again where the logs begin, so the recording repeats.
        theGame.mOnLoaded = [this, theDate] { mClock.SetCalendarSeconds(theDate); };
        theGame.Init();
        theGame.Start();
        ASSERT_GE(theGame.mLoadedAt, 0) << "loading never completed";
        const double aWallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - theGame.mLoadedWall)
                .count();
        const uint32_t aGameMs = mClock.TickCount() - theGame.mLoadedTick;
        RecordProperty("game_ms", std::to_string(aGameMs));
        RecordProperty("wall_ms", std::to_string(static_cast<int>(aWallMs)));
        std::printf("game time %u ms over wall time %.0f ms: %.2f\n", aGameMs, aWallMs,
                    aWallMs > 0 ? aGameMs / aWallMs : 0.0);
    }

    // No picture, sound or music the run asked for was missing.
    void CheckAssets(LoggedGame& theGame)
    {
        EXPECT_TRUE(theGame.mImageMisses.empty()) << "missing picture " << theGame.mImageMisses.front();
        ASSERT_NE(dynamic_cast<Ovra::DSoundManager*>(theGame.mSoundManager), nullptr) << "no sound device";
        EXPECT_TRUE(theGame.mSoundMisses.empty()) << "missing sound " << theGame.mSoundMisses.front();
        for (const std::string& aCall : theGame.mMusic->mCalls)
        {
            // "load <channel> <file>"
            if (aCall.rfind("load ", 0) != 0)
                continue;
            const std::string aFile = aCall.substr(aCall.find(' ', 5) + 1);
            EXPECT_TRUE(std::filesystem::exists(mData / aFile)) << "missing track " << aFile;
        }
    }

    // Plays theDemo back to the recorded length; the log, the last profile write and whether
    // playback was still on at that length.
    struct Replay
    {
        std::vector<std::string> mLog;
        Bytes mLastProfile;
        bool mPlayingAtEnd = false;
        int mEndUpdate = 0;
        int mRecordedLength = 0;
        std::string mDebug;
    };
    Replay Play(const std::string& theDemo, const std::string& theLengthFile = RECORD_LENGTH)
    {
        const std::vector<std::string> aLength = ReadLines(theLengthFile);
        EXPECT_EQ(aLength.size(), 1u);
        const int aRecordedLength = aLength.empty() ? 0 : std::stoi(aLength[0]);
        SetOptions({"-play", "-demofile=" + theDemo});
        DebugText aDebug;
        Replay aReplay;
        aReplay.mRecordedLength = aRecordedLength;
        auto aGame = std::make_unique<LoggedGame>(mHome.Path());
        bool anEnded = false;
        // No input: the demo drives the game. A run that left its demo goes on live, so the
        // harness ends it at the recorded length.
        aGame->mScript = [&](StartedGame& g)
        {
            if (g.mUpdateCount < aRecordedLength || anEnded)
                return;
            anEnded = true;
            aReplay.mPlayingAtEnd = g.mDemoPlaying;
            if (!g.mDemoPlaying)
                g.Shutdown();
        };
        aGame->mMaxUpdates = aRecordedLength + LINGER_UPDATES;
        Run(*aGame, REPLAY_TICK, REPLAY_DATE);
        CheckAssets(*aGame);
        aReplay.mLog = aGame->mLog;
        aReplay.mLastProfile = aGame->mLastProfile;
        aReplay.mEndUpdate = aGame->mUpdateCount;
        aGame.reset();
        aReplay.mDebug = aDebug.Text();
        // Playback writes nothing.
        EXPECT_FALSE(std::filesystem::exists(ProfileStore::GetUserPath(0)));
        return aReplay;
    }

    static std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        {
            const std::string aLeft = i < a.size() ? a[i] : "(none)";
            const std::string aRight = i < b.size() ? b[i] : "(none)";
            if (aLeft != aRight)
                return "line " + std::to_string(i) + ": recorded '" + aLeft + "', played '" + aRight + "'";
        }
        return "none";
    }
};

// A played demo always shows in a window, so the recording runs in one too (a full screen has
// its own pixel format); the setting is the player's, in the registry.
void ChooseWindowed()
{
    HKEY aKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet", 0, nullptr,
                              0, KEY_WRITE, nullptr, &aKey, nullptr),
              ERROR_SUCCESS);
    const uint32_t aWindowed = 0;
    EXPECT_EQ(RegSetValueExA(aKey, "ScreenMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&aWindowed),
                             sizeof(aWindowed)),
              ERROR_SUCCESS);
    RegCloseKey(aKey);
}

TEST_F(WholeGameDemo, Record)
{
    ChooseWindowed();
    std::filesystem::remove_all(RUN_DIR);
    std::filesystem::create_directories(RUN_DIR);
    SetOptions({"-record", "-demofile=" + DEMO});
    auto aGame = std::make_unique<LoggedGame>(mHome.Path());
    FirstRun aRun;
    aRun.mPlayerName = PLAYER;
    aRun.mSuppliesPerRow = 2;
    FirstRunner aSteps(aRun, FirstRunSteps());
    int anEndAt = -1;
    aGame->mScript = [&](StartedGame& g)
    {
        aSteps.Update(g);
        if (aSteps.Done() && anEndAt < 0)
            anEndAt = g.mUpdateCount + LINGER_UPDATES;
        if (anEndAt >= 0 && g.mUpdateCount >= anEndAt)
            g.Quit();
    };
    Run(*aGame, RECORD_TICK, RECORD_DATE);

    ASSERT_TRUE(aSteps.Done()) << "stopped at: " << aSteps.NextName();
    CheckAssets(*aGame);
    ASSERT_GT(anEndAt, 0);
    EXPECT_EQ(aGame->mUpdateCount, anEndAt);
    EXPECT_GT(aRun.mPetKindPlaced, 0);

    // The saved profile and list, read back as the game reads them.
    int aCur = -1;
    std::string aNames[5];
    ASSERT_TRUE(aGame->mProfiles.LoadPlayerList(&aCur, aNames));
    EXPECT_EQ(aNames[0], PLAYER);
    User* aLoaded = nullptr;
    ASSERT_TRUE(aGame->mProfiles.LoadUser(0, aNames, &aLoaded));
    std::unique_ptr<User> aSaved(aLoaded);
    EXPECT_EQ(aSaved->mMissionNumber, 1);
    EXPECT_EQ(aSaved->mMissionStates[1], 1);
    EXPECT_EQ(aSaved->mNewlyUnlockedMission, -1);
    EXPECT_EQ(aSaved->mIsNewUser, 0);
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(aSaved->mTutorialShown[i], 1) << "hint flag " << i;
    EXPECT_EQ(aSaved->mTutorialShown[3], 0);
    EXPECT_EQ(aSaved->mBonusDays, 0);
    const int aStock[6] = {aSaved->mSupplyStock1, aSaved->mSupplyStock2, aSaved->mSupplyStock3,
                           aSaved->mSupplyStock4, aSaved->mSupplyStock5, aSaved->mSupplyStock6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(aStock[i], aRun.mStationStock[i]) << "station " << i;
    EXPECT_GE(aRun.mDayCustomersServed, 1);
    EXPECT_GT(aRun.mDaySupplyCost, 0);
    EXPECT_EQ(aSaved->mScore, aRun.mDayIncome - aRun.mDaySupplyCost + 500);

    const Bytes aProfile = ReadFile(ProfileStore::GetUserPath(0));
    EXPECT_FALSE(aProfile.empty());
    EXPECT_EQ(aGame->mLastProfile, aProfile);
    const std::vector<std::string> aLines = aGame->mLog;
    // The demo is written as the game goes.
    aGame.reset();
    ASSERT_TRUE(std::filesystem::exists(DEMO));

    std::ostringstream aLog;
    for (const std::string& aLine : aLines)
        aLog << aLine << "\n";
    WriteFile(RECORD_LOG, aLog.str());
    WriteFile(RECORD_LENGTH, std::to_string(anEndAt) + "\n");
    WriteFile(RECORD_PROFILE, std::string(aProfile.begin(), aProfile.end()));
}

TEST_F(WholeGameDemo, Replay)
{
    const std::vector<std::string> aRecorded = ReadLines(RECORD_LOG);
    ASSERT_FALSE(aRecorded.empty()) << "no recording in " << RUN_DIR;
    Replay aReplay = Play(DEMO);

    EXPECT_TRUE(aReplay.mLog == aRecorded) << FirstDifference(aRecorded, aReplay.mLog);
    EXPECT_TRUE(aReplay.mPlayingAtEnd);
    // The demo's own close ended it, at the length the recording had.
    EXPECT_EQ(aReplay.mEndUpdate, aReplay.mRecordedLength);
    EXPECT_EQ(aReplay.mDebug.find("Demo playback diverged"), std::string::npos) << aReplay.mDebug;
    EXPECT_EQ(aReplay.mLastProfile, ReadFile(RECORD_PROFILE));
}

// A recording made by an earlier build, whose drawing differed, plays the same game: the same
// sounds, tracks, file writes, frame counts and random state at each check; only the frames'
// checksums may differ.
TEST_F(WholeGameDemo, EarlierRecordingPlaysTheSameGame)
{
    const std::string aDir = std::string(OVRA_TEST_FIXTURES) + "/demo";
    auto WithoutChecksums = [](std::vector<std::string> theLog)
    {
        for (std::string& aLine : theLog)
            if (const size_t anAt = aLine.find(" crc "); anAt != std::string::npos)
                aLine.erase(anAt, 13);
        return theLog;
    };
    const std::vector<std::string> aRecorded = WithoutChecksums(ReadLines(aDir + "/earlier-record.log"));
    ASSERT_GT(aRecorded.size(), 100u);
    Replay aReplay = Play(aDir + "/earlier-run.dmo", aDir + "/earlier-length.txt");

    const std::vector<std::string> aPlayed = WithoutChecksums(aReplay.mLog);
    EXPECT_TRUE(aPlayed == aRecorded) << FirstDifference(aRecorded, aPlayed);
    EXPECT_TRUE(aReplay.mPlayingAtEnd);
    EXPECT_EQ(aReplay.mEndUpdate, aReplay.mRecordedLength);
    EXPECT_EQ(aReplay.mDebug.find("Demo playback diverged"), std::string::npos) << aReplay.mDebug;
    EXPECT_EQ(aReplay.mLastProfile, ReadFile(aDir + "/earlier-player0.dat"));
}

// The comparison can fail: another seed in the demo's header (bytes 8-11) plays to other frames.
TEST_F(WholeGameDemo, OtherSeedDiverges)
{
    const std::vector<std::string> aRecorded = ReadLines(RECORD_LOG);
    ASSERT_FALSE(aRecorded.empty()) << "no recording in " << RUN_DIR;
    Bytes aDemo = ReadFile(DEMO);
    ASSERT_GT(aDemo.size(), 12u);
    for (int i = 8; i < 12; ++i)
        aDemo[i] ^= 0x5A;
    const std::string anOtherSeed = mHome / "other-seed.dmo";
    WriteFile(anOtherSeed, std::string(aDemo.begin(), aDemo.end()));
    Replay aReplay = Play(anOtherSeed);

    // The last frame's checksum at each periodic check, by update.
    auto aChecksums = [](const std::vector<std::string>& theLog)
    {
        std::map<int, std::string> aCrcs;
        for (const std::string& aLine : theLog)
            if (const size_t anAt = aLine.find(" crc "); anAt != std::string::npos)
                aCrcs[std::stoi(aLine)] = aLine.substr(anAt + 5, 8);
        return aCrcs;
    };
    const std::map<int, std::string> aRecordedCrcs = aChecksums(aRecorded);
    const std::map<int, std::string> aPlayedCrcs = aChecksums(aReplay.mLog);
    ASSERT_FALSE(aRecordedCrcs.empty());
    // The shop day draws what the generator gives (customers, their looks and wishes).
    int anOther = 0;
    for (const auto& [anUpdate, aCrc] : aRecordedCrcs)
        if (auto aPlayed = aPlayedCrcs.find(anUpdate);
            aPlayed != aPlayedCrcs.end() && aPlayed->second != aCrc)
            ++anOther;
    EXPECT_GT(anOther, 0) << "no frame changed with the seed";
}
} // namespace
