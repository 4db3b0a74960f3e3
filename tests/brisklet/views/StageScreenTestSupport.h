// The England stage with all its screens, on an application that records the samples played,
// a shared summary font that records what it is asked to draw, and particle systems a test can
// swap for endless ones so that every fire and stop stays visible after a Draw.
#pragma once

#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/stage/CountryStage.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/graphics/ImageFont.h"

#include <memory>
#include <string>
#include <vector>

namespace ovratest
{
class SampleApp : public TestGameApp
{
public:
    std::vector<int> mPlayed;
    using TestGameApp::PlaySample;
    void PlaySample(int theSoundId) override { mPlayed.push_back(theSoundId); }
};

// Ten pixels a character; records each text with where and at what scale it was drawn.
class RecordingImageFont : public Ovra::ImageFont
{
public:
    struct Text
    {
        std::string mText;
        int mX, mY;
        double mScale;       // the font's own
        float mContextScale; // the drawing context's
    };
    std::vector<Text> mDrawn;

    explicit RecordingImageFont(Ovra::OvraAppBase* theApp) : Ovra::ImageFont(theApp, "no-such-font.txt") {}
    int CharWidth(char) override { return 10; }
    int CharWidthKern(char, char) override { return 10; }
    int StringWidth(const std::string& theString) override { return 10 * static_cast<int>(theString.size()); }
    void DrawString(Ovra::Graphics* g, int x, int y, const std::string& theString, const Ovra::Color&,
                    const Ovra::TRectangle<int>&) override
    {
        mDrawn.push_back({theString, x, y, mScale, g->mScaleX});
    }
};

class StageScreenTest : public ViewTest
{
protected:
    std::unique_ptr<StageManagement::EnglandStage> mStage;
    RecordingImageFont* mSummaryFont = nullptr; // the application's

    std::unique_ptr<TestGameApp> MakeApp() override { return std::make_unique<SampleApp>(); }
    SampleApp& App() { return static_cast<SampleApp&>(*mApp); }
    User& TheUser() { return *mApp->mUser; }

    void SetUp() override
    {
        ViewTest::SetUp();
        // The Board's own screens, so that its state changes show them.
        mBoard->mViewCache = new BoardViewCache(mApp.get(), mBoard.get());
        mSummaryFont = new RecordingImageFont(mApp.get());
        mApp->mSummaryFont = mSummaryFont;
        mStage = std::make_unique<StageManagement::EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        mStage->StartMission(0);
    }

    void TearDown() override
    {
        if (mBoard->mCurrentView)
            mBoard->SetCurrentView(nullptr);
        mStage.reset();
        ViewTest::TearDown();
    }

    // An endless emitter that never stops by itself; the old one is deleted.
    static void MakeEndless(ViewManagement::ParticleSystem*& theSystem)
    {
        ViewManagement::ParticleParams aParams;
        aParams.mLifetime = -1.0f;
        delete theSystem;
        theSystem = new ViewManagement::ParticleSystem(&aParams, 0.0f);
        theSystem->Stop(true);
    }

    // What a Draw did to a system marked by Mark: fired somewhere, stopped, or nothing.
    struct Burst
    {
        char mWhat; // 'f' fired, 's' stopped, '-' untouched
        int mX, mY;
        bool operator==(const Burst&) const = default;
    };
    static void Mark(ViewManagement::ParticleSystem* theSystem)
    {
        theSystem->Fire();
        theSystem->MoveTo(-1.0f, -1.0f, false);
    }
    static Burst Seen(const ViewManagement::ParticleSystem* theSystem)
    {
        const int x = static_cast<int>(theSystem->mLocation.x);
        const int y = static_cast<int>(theSystem->mLocation.y);
        if (x != -1 || y != -1)
            return {'f', x, y};
        return {theSystem->GetAge() == -2.0f ? 's' : '-', 0, 0};
    }
};
// The Board's own stage set, England's first mission selected: for screens that lead to other
// stages and missions.
class StageSetScreenTest : public StageScreenTest
{
protected:
    StageManagement::StageSet* mSet = nullptr; // the Board's
    StageManagement::Stage* mEngland = nullptr;

    void SetUp() override
    {
        StageScreenTest::SetUp();
        mSet = new StageManagement::StageSet(mApp.get(), mBoard.get());
        mBoard->mStageSet = mSet;
        mSet->SelectCountry(0, 1);
        mEngland = mSet->GetCurrentStage();
    }
};
} // namespace ovratest
