// The score view reached from the main menu on the sample data: its buttons, background and
// sound, and the ranked rows over profile files written by the game's own save code.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"

#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/ScoreView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ovratest;

namespace
{
// RGB that TextPixels matches; Near allows each channel to be off by up to 16.
const uint32_t TEXT_COLOUR = 0x603A16;

// A slot's save file: a profile saved with the score, cut to a length, or none.
struct Slot
{
    // A null name leaves the slot's player name empty and writes no file, whatever mScore and
    // mFileBytes hold.
    const char* mName; // null: no player
    int mScore;
    // -1 keeps the whole saved file. 0 deletes the file without saving. Any positive count cuts
    // the saved file to that many bytes through CutFile, which requires the file to be longer.
    int mFileBytes; // -1 whole, 0 no file
};

// One run of the score view: the five slots' files, and the order ScoreView::mPoints must take.
struct Ranking
{
    const char* mTitle;
    Slot mSlots[ProfileStore::NUM_SLOTS];
    // The whole list: default rows by index ("#0" .. "#5"), players by name.
    std::vector<std::pair<std::string, int>> mRows;
};

// An empty slot: no name, and its file is removed.
const Slot NONE = {nullptr, 0, 0};

// The test runs these cases in order. In the second case, 4001 beats the default 4000 and sorts
// above it, while the player's 4000 ties it and goes after it, so a default row stays ahead of an
// equal player score. In the third case, q (slot 1) comes before p (slot 3) at 9000. In the fourth
// case, the missing file, the 40-byte file and the 60-byte file all keep their names but read 0.
const Ranking RANKINGS[] = {
    {"no named slot",
     {NONE, NONE, NONE, NONE, NONE},
     {{"#0", 15000}, {"#1", 12000}, {"#2", 10000}, {"#3", 8000}, {"#4", 6000}, {"#5", 4000}}},
    {"4000 ranks seventh, 4001 sixth",
     {{"abc", 4000, -1}, {"def", 4001, -1}, NONE, NONE, NONE},
     {{"#0", 15000},
      {"#1", 12000},
      {"#2", 10000},
      {"#3", 8000},
      {"#4", 6000},
      {"def", 4001},
      {"#5", 4000},
      {"abc", 4000}}},
    {"equal scores keep the lower slot first",
     {NONE, {"q", 9000, -1}, NONE, {"p", 9000, -1}, {"top", 20000, -1}},
     {{"top", 20000},
      {"#0", 15000},
      {"#1", 12000},
      {"#2", 10000},
      {"q", 9000},
      {"p", 9000},
      {"#3", 8000},
      {"#4", 6000},
      {"#5", 4000}}},
    {"a missing, a 40-byte and a cut file score 0",
     {{"gone", 20000, 0}, {"short", 20000, 40}, {"cut", 20000, 60}, NONE, NONE},
     {{"#0", 15000},
      {"#1", 12000},
      {"#2", 10000},
      {"#3", 8000},
      {"#4", 6000},
      {"#5", 4000},
      {"gone", 0},
      {"short", 0},
      {"cut", 0}}},
    {"2^31 reads negative and ranks last",
     {{"big", INT_MIN, -1}, {"zero", 0, -1}, NONE, NONE, NONE},
     {{"#0", 15000},
      {"#1", 12000},
      {"#2", 10000},
      {"#3", 8000},
      {"#4", 6000},
      {"#5", 4000},
      {"zero", 0},
      {"big", INT_MIN}}},
};

// Rewrites thePath as its first theBytes bytes. A failed ASSERT_GT returns only from this helper,
// leaving the file whole while the test goes on marked failed.
void CutFile(const std::string& thePath, int theBytes)
{
    std::ifstream anIn(thePath, std::ios::binary);
    std::string aBytes((std::istreambuf_iterator<char>(anIn)), std::istreambuf_iterator<char>());
    anIn.close();
    ASSERT_GT(static_cast<int>(aBytes.size()), theBytes);
    // Truncation reopens the file and writes the kept prefix, e.g. 60 of the saved bytes for the
    // "cut" slot.
    std::ofstream(thePath, std::ios::binary | std::ios::trunc).write(aBytes.data(), theBytes);
}

// The slots' names and files as the case says, saved by the game.
void WriteSlots(StartedGame& g, const Ranking& theCase)
{
    // Each slot is handled the same way: set its name, clear any file an earlier case left, then
    // save and maybe cut.
    for (int s = 0; s < ProfileStore::NUM_SLOTS; ++s)
    {
        const Slot& aSlot = theCase.mSlots[s];
        g.mPlayerNames[s] = aSlot.mName != nullptr ? aSlot.mName : "";
        const std::string aPath = ProfileStore::GetUserPath(s);
        // Without this, a file from the previous case would survive into a slot this case leaves
        // empty or marks as missing.
        std::filesystem::remove(aPath);
        if (aSlot.mName == nullptr || aSlot.mFileBytes == 0)
            continue;
        // SaveUser writes the shared mUser, so its score is set to the slot's value first; mUser
        // keeps the last saved score afterwards.
        g.mUser->mScore = aSlot.mScore;
        // On failure this returns from WriteSlots, so the later slots keep the state the earlier
        // removal left them in.
        ASSERT_TRUE(g.SaveUser(s));
        if (aSlot.mFileBytes > 0)
            CutFile(aPath, aSlot.mFileBytes);
    }
}

class ScoreGame : public StartedGame
{
public:
    // True when each of the pixel's three low channels is within 16 of theRgb. For example, 0x70
    // against 0x60 passes, and 0x71 against 0x60 fails.
    bool Near(int x, int y, uint32_t theRgb)
    {
        Ovra::DDImage* aScreen = mDDInterface->GetScreenImage();
        // Row-major read of the screen image; the top byte is masked off so only RGB is compared.
        const uint32_t aPixel = aScreen->GetBits()[y * aScreen->GetWidth() + x] & 0xFFFFFF;
        for (int aShift = 0; aShift < 24; aShift += 8)
            if (std::abs(static_cast<int>((aPixel >> aShift) & 0xFF) -
                         static_cast<int>((theRgb >> aShift) & 0xFF)) > 16)
                return false;
        return true;
    }

    // Text pixels in the band of a row starting at (x, y), theWidth wide.
    int TextPixels(int x, int y, int theWidth)
    {
        // Scans 40 rows, y-20 to y+19, across theWidth columns; a width of 150 examines 6000
        // pixels.
        int aCount = 0;
        for (int yy = y - 20; yy < y + 20; ++yy)
            for (int xx = x; xx < x + theWidth; ++xx)
                aCount += Near(xx, yy, TEXT_COLOUR);
        return aCount;
    }
};

class ScoreViewTest : public GameDriverTest
{
};

TEST_F(ScoreViewTest, RanksTheSavedScoresUnderTheDefaultRows)
{
    ScoreGame aGame;
    size_t aCase = 0;
    int aStep = 0;
    ViewManagement::ScoreView* aView = nullptr;
    // Each call of the script runs one step. Steps 1 to 4 repeat once per ranking case.
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<ScoreGame&>(theGame);
        switch (aStep++)
        {
        case 0:
        {
            g.mUser->mName = "me"; // no name entry over the menu
            g.ClickTitleLink();
            break;
        }
        case 1:
            // Slots are written from the main menu before the click, so the files are in place
            // when the score view opens.
            WriteSlots(g, RANKINGS[aCase]);
            // Clicks 5 pixels inside the corner of the scores button at (636, 420).
            g.Click(636 + 5, 420 + 5); // scores
            break;
        case 2:
        {
            aView = dynamic_cast<ViewManagement::ScoreView*>(g.mBoard->mCurrentView);
            ASSERT_NE(aView, nullptr);
            const Ranking& r = RANKINGS[aCase];
            SCOPED_TRACE(r.mTitle);
            // A fatal check, so the row loop below never indexes past either vector.
            ASSERT_EQ(aView->mPoints.size(), r.mRows.size());
            for (size_t i = 0; i < r.mRows.size(); ++i)
            {
                const std::string& aName = r.mRows[i].first;
                // A "#n" row expects DefaultPoints()[n]'s name; for example, "#3" reads index 3.
                // Only a single digit is taken, which covers 0 to 5.
                EXPECT_EQ(aView->mPoints[i].mName,
                          aName[0] == '#' ? ViewManagement::ScoreView::DefaultPoints()[aName[1] - '0'].mName
                                          : aName)
                    << i;
                EXPECT_EQ(aView->mPoints[i].mScore, r.mRows[i].second) << i;
            }
            break;
        }
        case 3:
        {
            // Drawn: six rows, each rank and its score, and nothing below.
            for (int i = 0; i < 6; ++i)
            {
                // Rows sit 30 pixels apart from y 300 to 450. Names are read in columns 200 to 349
                // and scores in columns 530 to 589.
                EXPECT_GT(g.TextPixels(200, 300 + 30 * i, 150), 0) << i;
                EXPECT_GT(g.TextPixels(530, 300 + 30 * i, 60), 0) << i;
            }
            // A seventh row at y 480 stays blank even when mPoints holds eight or nine entries.
            EXPECT_EQ(g.TextPixels(200, 300 + 30 * 6, 150), 0);
            g.Click(372 + 5, 480 + 5); // OK
            break;
        }
        case 4:
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            EXPECT_NE(dynamic_cast<ViewManagement::MainMenuView*>(g.mBoard->mCurrentView), nullptr);
            // The next case restarts at step 1, writing its slots from the menu the OK click
            // returned to.
            if (++aCase < std::size(RANKINGS))
                aStep = 1;
            else
                g.Quit();
            break;
        }
    };
    aGame.Init();
    aGame.Start();
    EXPECT_EQ(aCase, std::size(RANKINGS));
    // aCase equal to the case count shows every case reached step 4.
    EXPECT_TRUE(aGame.mImageMisses.empty()) << aGame.mImageMisses.front();
}

TEST_F(ScoreViewTest, ButtonsBackgroundAndSound)
{
    ScoreGame aGame;
    int aStep = 0;
    aGame.mScript = [&](StartedGame& g)
    {
        switch (aStep++)
        {
        case 0:
        {
            g.mUser->mName = "me"; // no name entry over the menu
            g.ClickTitleLink();
            break;
        }
        case 1:
            g.Click(636 + 5, 420 + 5);
            break;
        case 2:
        {
            auto* aView = dynamic_cast<ViewManagement::ScoreView*>(g.mBoard->mCurrentView);
            ASSERT_NE(aView, nullptr);
            struct Expected
            {
                int mId, x, y;
                const char* mImage;
            };
            // mId and the button's top-left corner; mImage is matched as a prefix of the loaded
            // file path.
            const Expected BUTTONS[] = {{40, 75, 65, "Artwork/score/singleplay"},
                                        {52, 372, 480, "Artwork/btn_ok"}};
            for (const Expected& e : BUTTONS)
            {
                // Buttons are stored at mId - 40, so ids 40 and 52 sit at indexes 0 and 12.
                Ovra::ButtonWidget* b = aView->mButtons[e.mId - 40];
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->mId, e.mId);
                EXPECT_EQ(b->mParent, g.mBoard);
                EXPECT_EQ(b->mX, e.x);
                EXPECT_EQ(b->mY, e.y);
                EXPECT_EQ(b->mButtonImage->mFilePath.rfind(e.mImage, 0), 0u) << b->mButtonImage->mFilePath;
            }
            // The background is cached under id 25 from bg_g.png, and id 4 is not loaded.
            ASSERT_TRUE(g.mImageCache.Contains(25));
            EXPECT_EQ(g.mImageCache.mIdMap[25]->mFilePath.rfind("Artwork/score/bg_g.png", 0), 0u);
            EXPECT_FALSE(g.mImageCache.Contains(4));
            EXPECT_EQ(aView->mBackImage, g.mImageCache.mIdMap[25]);
            // Cleared so the next steps count only the samples the hovers play.
            g.mSamples.clear();
            g.MoveTo(75 + 5, 65 + 5);
            break;
        }
        case 3:
            // Hovering the single-play button played sample 10 exactly once.
            EXPECT_EQ(g.mSamples, std::vector<int>{10});
            g.MoveTo(372 + 5, 480 + 5);
            break;
        case 4:
            // Hovering OK added one more sample 10.
            EXPECT_EQ(g.mSamples, (std::vector<int>{10, 10}));
            g.Click(372 + 5, 480 + 5);
            break;
        case 5:
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            g.Quit();
            break;
        }
    };
    aGame.Init();
    aGame.Start();
    // 6 shows the script got through step 5, past the OK click back to the menu.
    EXPECT_EQ(aStep, 6);
    EXPECT_TRUE(aGame.mImageMisses.empty()) << aGame.mImageMisses.front();
}
} // namespace
