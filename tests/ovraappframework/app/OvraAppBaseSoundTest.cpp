// Sound and music controls against recording players: what each mute, unmute and volume
// change hands to the sound manager and the music interface, samples with and without pan,
// and the volumes and the user's mute through the registry.
#include "TestApp.h"

#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/SoundInstance.h"
#include "ovraappframework/media/SoundManager.h"

#include <cstdio>
#include <memory>

using namespace Ovra;
using namespace ovratest;

namespace
{
using Log = std::vector<std::string>;

// Formats "name(value)" with %g, so 0.6 gives "music(0.6)" and 0 gives "music(0)". Longer text is
// cut at the 64-byte buffer.
std::string Call(const char* theName, double theValue)
{
    char aText[64];
    snprintf(aText, sizeof(aText), "%s(%g)", theName, theValue);
    return aText;
}

// Logs only SetPan and Play. Play is written as "Play(once, auto)" for a non-looping,
// auto-released start.
class RecordingInstance : public SoundInstance
{
public:
    explicit RecordingInstance(Log* theLog) : mLog(theLog) {}
    void Release() override {}
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int thePan) override { mLog->push_back("SetPan(" + std::to_string(thePan) + ")"); }
    bool Play(bool looping, bool autoRelease) override
    {
        mLog->push_back(std::string("Play(") + (looping ? "loop" : "once") + (autoRelease ? ", auto)" : ")"));
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return 1.0; }

private:
    Log* mLog;
};

// Only sound 7 is loaded.
class RecordingSoundManager : public SoundManager
{
public:
    static constexpr unsigned int LOADED_SOUND = 7;

    // Logs SetVolume as "sfx(v)" and SetMasterVolume as "master(v)". Sound 7 always yields the
    // same instance, any other id yields nullptr, and the master volume starts at 0.5, the value
    // the app reports before any change.
    explicit RecordingSoundManager(Log* theLog) : mLog(theLog), mInstance(theLog) {}
    bool Initialized() override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    bool LoadSoundIntoId(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(unsigned int) override {}
    void SetVolume(double theVolume) override { mLog->push_back(Call("sfx", theVolume)); }
    bool SetBaseVolume(unsigned int, double) override { return false; }
    bool SetBasePan(unsigned int, int) override { return false; }
    SoundInstance* GetSoundInstance(unsigned int theSfxId) override
    {
        return theSfxId == LOADED_SOUND ? &mInstance : nullptr;
    }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return mMaster; }
    void SetMasterVolume(double theVolume) override
    {
        mMaster = theVolume;
        mLog->push_back(Call("master", theVolume));
    }
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return 0; }
    int GetNumSounds() override { return 1; }

private:
    Log* mLog;
    RecordingInstance mInstance;
    double mMaster = 0.5;
};

// Records each music volume as "music(v)" in the shared log, so the order of music and effect
// calls can be checked.
class RecordingMusic : public MusicInterface
{
public:
    explicit RecordingMusic(Log* theLog) : mLog(theLog) {}
    void SetVolume(double theVolume) override { mLog->push_back(Call("music", theVolume)); }

private:
    Log* mLog;
};

class AppSoundTest : public AppTest
{
protected:
    Log mLog;
    std::unique_ptr<TestApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        NewApp();
    }

    // The old app is destroyed before the new one is built. The log is cleared after the recorders
    // are installed, so a test sees only its own calls.
    void NewApp()
    {
        mApp.reset();
        mApp = std::make_unique<TestApp>();
        mApp->mSoundManager = new RecordingSoundManager(&mLog);
        mApp->mMusicInterface = new RecordingMusic(&mLog);
        mLog.clear();
    }

    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }

    // Swapping hands back everything logged since the last take and leaves mLog empty for the next
    // check.
    Log TakeLog()
    {
        Log aLog;
        aLog.swap(mLog);
        return aLog;
    }
};
} // namespace

// Each row gives an action and the mMuteDepth and mAutoMuteDepth expected after it. A user unmute
// lowers the depth only while a user mute is in force: the second one finds depth 1, auto 1 and
// leaves both. An automatic unmute with an auto depth of 0 changes nothing, even with the user's
// mute still on.
TEST_F(AppSoundTest, NestedMutesReachBothPlayersOncePerCallAndKeepAutomaticMutesApart)
{
    mApp->SetMusicVolume(0.6);
    mApp->SetSfxVolume(0.4);
    EXPECT_EQ(TakeLog(), (Log{"music(0.6)", "sfx(0.4)"}));

    enum Action
    {
        MUTE_USER,
        MUTE_AUTO,
        UNMUTE_USER,
        UNMUTE_AUTO,
    };
    struct Step
    {
        const char* mName;
        Action mAction;
        int mDepth;
        int mAutoDepth;
    };
    const Step aSteps[] = {
        {"user mute", MUTE_USER, 1, 0},
        {"focus lost", MUTE_AUTO, 2, 1},
        {"user unmute, focus still lost", UNMUTE_USER, 1, 1},
        {"second user unmute finds no user mute", UNMUTE_USER, 1, 1},
        {"focus back", UNMUTE_AUTO, 0, 0},
        {"unmute with nothing muted", UNMUTE_AUTO, 0, 0},
        {"user mute again", MUTE_USER, 1, 0},
        {"an automatic unmute leaves the user's mute", UNMUTE_AUTO, 1, 0},
        {"two seeks nest", MUTE_AUTO, 2, 1},
        {"second seek", MUTE_AUTO, 3, 2},
        {"first seek ends", UNMUTE_AUTO, 2, 1},
        {"second seek ends", UNMUTE_AUTO, 1, 0},
        {"user unmute", UNMUTE_USER, 0, 0},
    };
    for (const Step& aStep : aSteps)
    {
        SCOPED_TRACE(aStep.mName);
        switch (aStep.mAction)
        {
        case MUTE_USER: mApp->Mute(false); break;
        case MUTE_AUTO: mApp->Mute(true); break;
        case UNMUTE_USER: mApp->Unmute(false); break;
        case UNMUTE_AUTO: mApp->Unmute(true); break;
        }
        EXPECT_EQ(mApp->mMuteDepth, aStep.mDepth);
        EXPECT_EQ(mApp->mAutoMuteDepth, aStep.mAutoDepth);
        EXPECT_EQ(mApp->IsMuted(), aStep.mDepth > 0);
        // Every call hands each player its volume once, music first; muting never touches
        // the stored volumes.
        EXPECT_EQ(TakeLog(), aStep.mDepth > 0 ? (Log{"music(0)", "sfx(0)"}) : (Log{"music(0.6)", "sfx(0.4)"}));
        EXPECT_EQ(mApp->GetMusicVolume(), 0.6);
        EXPECT_EQ(mApp->GetSfxVolume(), 0.4);
    }
}

// While muted, new volumes go out as 0 but the getters already return them; the last unmute sends
// 0.5 and 0.25.
TEST_F(AppSoundTest, VolumesChangedWhileMutedWaitForTheLastUnmute)
{
    mApp->Mute(false);
    TakeLog();
    mApp->SetMusicVolume(0.5);
    mApp->SetSfxVolume(0.25);
    EXPECT_EQ(TakeLog(), (Log{"music(0)", "sfx(0)"}));
    EXPECT_EQ(mApp->GetMusicVolume(), 0.5);
    mApp->Unmute(false);
    EXPECT_EQ(TakeLog(), (Log{"music(0.5)", "sfx(0.25)"}));

    // The master volume also becomes the effect volume, which the players hear of only at
    // the next change.
    EXPECT_EQ(mApp->GetMasterVolume(), 0.5);
    // Only the manager hears of the new master; the stored effect volume becomes 0.3 without an
    // "sfx" call. The Mute/Unmute pair below is what pushes 0.3 out.
    mApp->SetMasterVolume(0.3);
    EXPECT_EQ(TakeLog(), (Log{"master(0.3)"}));
    EXPECT_EQ(mApp->GetMasterVolume(), 0.3);
    EXPECT_EQ(mApp->GetSfxVolume(), 0.3);
    mApp->Mute(true);
    mApp->Unmute(true);
    EXPECT_EQ(TakeLog(), (Log{"music(0)", "sfx(0)", "music(0.5)", "sfx(0.3)"}));
}

// With a pan the instance gets SetPan before Play; without one, no SetPan is logged. Sound 8 has
// no instance, so nothing at all is logged for it.
TEST_F(AppSoundTest, SamplesPlayOnceWithTheirPanAndMissingOnesAreSkipped)
{
    const int LOADED = static_cast<int>(RecordingSoundManager::LOADED_SOUND);
    mApp->PlaySample(LOADED, -2500);
    EXPECT_EQ(TakeLog(), (Log{"SetPan(-2500)", "Play(once, auto)"}));
    mApp->PlaySample(LOADED);
    EXPECT_EQ(TakeLog(), (Log{"Play(once, auto)"}));
    mApp->PlaySample(8, 100);
    mApp->PlaySample(8);
    EXPECT_TRUE(mLog.empty());

    // Without players only the values are kept.
    TestApp aSilent;
    aSilent.PlaySample(LOADED, 10);
    aSilent.PlaySample(LOADED);
    aSilent.SetMusicVolume(0.2);
    aSilent.Mute(false);
    aSilent.SetMasterVolume(0.7);
    EXPECT_EQ(aSilent.GetMusicVolume(), 0.2);
    EXPECT_EQ(aSilent.GetSfxVolume(), 0.7);
    EXPECT_EQ(aSilent.GetMasterVolume(), 0.0);
    EXPECT_TRUE(aSilent.IsMuted());
}

TEST_F(AppSoundTest, VolumesAndTheUsersMuteGoThroughTheRegistryAsStoredValues)
{
    const char* const KEY = "Ostrel\\OvraAppFramework\\Brisklet";
    struct Case
    {
        bool mUserMute;
        bool mAutoMute;
        int mStoredMuted;
    };
    // The stored Muted value follows the user's mute only. An automatic mute, alone or on top of
    // the user's, is not written.
    for (const Case& aCase : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 1}, Case{false, false, 0}})
    {
        SCOPED_TRACE(std::to_string(aCase.mUserMute) + std::to_string(aCase.mAutoMute));
        mApp->mRegistryKey = KEY;
        mApp->SetMusicVolume(0.85);
        mApp->SetSfxVolume(0.29);
        if (aCase.mUserMute)
            mApp->Mute(false);
        if (aCase.mAutoMute)
            mApp->Mute(true);
        // The qualified call runs OvraAppBase's own WriteToRegistry, bypassing any TestApp
        // override. The same holds for ReadFromRegistry below.
        mApp->OvraAppBase::WriteToRegistry();
        // Volumes are stored as whole percentages. aMuted starts at -1 so that a value never
        // written would show.
        int aMusic = 0, aSfx = 0, aMuted = -1;
        ASSERT_TRUE(mApp->RegistryReadInteger("MusicVolume", &aMusic));
        ASSERT_TRUE(mApp->RegistryReadInteger("SfxVolume", &aSfx));
        ASSERT_TRUE(mApp->RegistryReadInteger("Muted", &aMuted));
        EXPECT_EQ(aMusic, 85);
        EXPECT_EQ(aSfx, 28); // 0.29 * 100 is just below 29 and is truncated
        EXPECT_EQ(aMuted, aCase.mStoredMuted);

        TestApp aNext;
        aNext.mRegistryKey = KEY;
        aNext.OvraAppBase::ReadFromRegistry();
        EXPECT_DOUBLE_EQ(aNext.GetMusicVolume(), 0.85);
        // The stored 28 reads back as 0.28, so the truncation survives the round trip.
        EXPECT_DOUBLE_EQ(aNext.GetSfxVolume(), 0.28);
        EXPECT_EQ(aNext.IsMuted(), aCase.mUserMute);
        // A restored mute is the user's: the user's unmute lifts it.
        aNext.Unmute(false);
        EXPECT_FALSE(aNext.IsMuted());

        // A fresh app per case keeps mute depths from carrying over, which is why the key is set
        // again at the top of each pass.
        NewApp();
    }
}
