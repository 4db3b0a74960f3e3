// The change-player dialog driven through the real game on the sample data, with "abc" in slot
// 0 (current) and "xyz" in slot 2: row presses, the marker, the row texts, OK, a new player,
// delete and rename.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"

#include "brisklet/shell/ChangeUserDialog.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/YesNoDlg.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

using namespace ovratest;

namespace
{
typedef std::vector<uint8_t> Bytes;

// A fresh player's save file.
const Bytes NEW_PROFILE = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// RowText begins an ordinary row with this colour and the row passed true with the hover one, as
// the HitTableAndTexts expectations show; the row checks look for screen pixels near these values.
const uint32_t ROW_COLOUR = 0xAC4062;
const uint32_t HOVER_COLOUR = 0xFF0000;

// Reads the whole file as raw bytes, so saved files can be compared byte for byte with NEW_PROFILE
// or with an earlier snapshot.
Bytes ReadFile(const std::string& thePath)
{
    std::ifstream aFile(thePath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
}

// The current slot and the names of the player list file as saved.
struct SavedList
{
    int mCurPlayer = -1;
    std::string mNames[ProfileStore::NUM_SLOTS];
};

SavedList ReadList()
{
    SavedList aList;
    // The bytes are copied one at a time into an Ovra::Buffer because ReadPlayerList parses from a
    // Buffer, not from a file.
    const Bytes aBytes = ReadFile(ProfileStore::GetPlayerListPath());
    Ovra::Buffer aBuffer;
    for (uint8_t aByte : aBytes)
        aBuffer.WriteByte(aByte);
    // EXPECT rather than ASSERT, so a failed parse is reported and the partly filled list is still
    // returned to the caller's checks.
    EXPECT_TRUE(ProfileStore::ReadPlayerList(&aBuffer, &aList.mCurPlayer, aList.mNames));
    return aList;
}

class ChangePlayerGame : public StartedGame
{
public:
    uint32_t Pixel(int x, int y)
    {
        Ovra::DDImage* aScreen = mDDInterface->GetScreenImage();
        // Bits are row-major 32-bit pixels, so (x, y) sits at y * width + x; the mask keeps only
        // the low 24 RGB bits for comparison with the colour constants.
        return aScreen->GetBits()[y * aScreen->GetWidth() + x] & 0xFFFFFF;
    }

    bool Near(int x, int y, uint32_t theRgb)
    {
        const uint32_t aPixel = Pixel(x, y);
        // Each of the three 8-bit channels must lie within 16 of the wanted one: 0xB04062 is near
        // ROW_COLOUR (red differs by 4), 0xAC4082 is not (blue differs by 32).
        for (int aShift = 0; aShift < 24; aShift += 8)
            if (std::abs(static_cast<int>((aPixel >> aShift) & 0xFF) -
                         static_cast<int>((theRgb >> aShift) & 0xFF)) > 16)
                return false;
        return true;
    }

    // The columns of row theRow's box holding a pixel near theRgb: first and last, -1 for none.
    std::pair<int, int> RowExtent(int theRow, uint32_t theRgb)
    {
        std::pair<int, int> anExtent(-1, -1);
        // Rows are 40 pixels apart from y 175; the band scanned runs 8 above the row's top to 29
        // below it, so row 3 (top 295) is scanned over y 287 to 324.
        const int aTop = 175 + 40 * theRow;
        // x 289 to 517 is the span RowAt accepts, per the hit table in HitTableAndTexts.
        for (int x = 289; x < 518; ++x)
            for (int y = aTop - 8; y < aTop + 30; ++y)
                if (Near(x, y, theRgb))
                {
                    // Only the first match counts, so this is the leftmost matching column.
                    if (anExtent.first < 0)
                        anExtent.first = x;
                    anExtent.second = x;
                    // One matching pixel is enough to mark a column, so the rest of it is skipped;
                    // the width of the text is then second - first + 1.
                    break;
                }
        return anExtent;
    }

    bool HasRowText(int theRow, uint32_t theRgb) { return RowExtent(theRow, theRgb).first >= 0; }

    ViewManagement::MainMenuView* Menu()
    {
        // Null whenever the current view is not the main menu, and Dialog then returns null too.
        return dynamic_cast<ViewManagement::MainMenuView*>(mBoard->mCurrentView);
    }

    Ovra::ChangeUserDialog* Dialog() { return Menu() != nullptr ? Menu()->mChangeUserDialog : nullptr; }

    // The widget at the back of the manager's list is treated as the one in front.
    bool InFront(Ovra::Widget* theWidget) { return mWidgetManager->mWidgets.back() == theWidget; }
};

class ChangePlayerTest : public GameDriverTest
{
protected:
    const Bytes* mSavedList = nullptr;

    // "abc" in slot 0 (current) and "xyz" in slot 2, each with its own score, written by the game.
    void MakePlayers()
    {
        // A separate game run that writes the save files before the game under test starts, so
        // that game reads them from disk.
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [&](StartedGame& theGame)
        {
            const char* const NAMES[] = {"abc", "xyz"};
            const int SLOTS[] = {0, 2};
            for (int i = 0; i < 2; ++i)
            {
                theGame.mUser->mName = NAMES[i];
                theGame.mUser->mIsNewUser = 0;
                // Gives "abc" a score of 100 and "xyz" 101; the OK test checks 101 to prove slot
                // 2's own file was loaded.
                theGame.mUser->mScore = 100 + i;
                theGame.mPlayerNames[SLOTS[i]] = NAMES[i];
                EXPECT_TRUE(theGame.SaveUser(SLOTS[i]));
            }
            theGame.mCurPlayer = 0;
            EXPECT_TRUE(theGame.SavePlayerList());
            // The script quits on its first update, so it runs once and Start returns.
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
    }

    // The menu shown, then theSteps one per update from the change-player button on; each
    // returns false to wait another update.
    void Drive(ChangePlayerGame& theGame, std::vector<std::function<bool(ChangePlayerGame&)>> theSteps)
    {
        size_t aStep = 0;
        int anUpdate = 0;
        // Called once per update: update 1 leaves the title, update 2 presses the change-player
        // button at (623, 555), and each later update runs the current step, moving on only when
        // it returns true.
        theGame.mScript = [&](StartedGame& theStarted)
        {
            auto& g = static_cast<ChangePlayerGame&>(theStarted);
            ++anUpdate;
            if (anUpdate == 1)
            {
                g.ClickTitleLink();
                return;
            }
            if (anUpdate == 2)
            {
                g.Click(618 + 5, 550 + 5); // change player
                return;
            }
            if (aStep == theSteps.size())
            {
                g.Quit();
                return;
            }
            if (theSteps[aStep](g))
                ++aStep;
            else
                ASSERT_LT(anUpdate, 500) << "step " << aStep << " waits for ever";
        };
        theGame.Init();
        theGame.Start();
        // Every step must have run before the game quit.
        EXPECT_EQ(aStep, theSteps.size());
        // The message is built only when the check fails, so front() is read only when the list
        // has an entry.
        EXPECT_TRUE(theGame.mImageMisses.empty()) << theGame.mImageMisses.front();
    }

    // A scale of 1 or more means the opening growth has ended; pixel checks made before that would
    // see the dialog partly drawn.
    static bool Grown(ChangePlayerGame& g) { return g.Dialog()->mScale >= 1.0f; }
};

TEST(ChangeUserDialogRows, HitTableAndTexts)
{
    struct Hit
    {
        int x, y, mRow;
    };
    // Rows are 22 pixels tall (row 0 spans y 175 to 196) and 40 apart, so y 197 falls in the gap
    // and y 357 lies just past row 4's 335 to 356; x 288 and 518 lie outside the row span.
    const Hit HITS[] = {{289, 175, 0},  {517, 196, 0}, {518, 175, -1}, {300, 197, -1}, {288, 180, -1},
                        {300, 174, -1}, {300, 215, 1}, {300, 255, 2},  {300, 335, 4},  {300, 357, -1}};
    for (const Hit& h : HITS)
        EXPECT_EQ(Ovra::ChangeUserDialog::RowAt(h.x, h.y), h.mRow) << h.x << ", " << h.y;
    // An empty slot reads "<Add Player>".
    EXPECT_EQ(Ovra::ChangeUserDialog::RowText("", false), "^AC4062^<Add Player>");
    // Each caret in the name is doubled, so "A^B" becomes "A^^B" after the colour prefix; the
    // drawn-width check later relies on this.
    EXPECT_EQ(Ovra::ChangeUserDialog::RowText("A^B", true), "^FF0000^A^^B");
    EXPECT_EQ(Ovra::ChangeUserDialog::RowText("^^x", false), "^AC4062^^^^^x");
}

TEST_F(ChangePlayerTest, RowPressMovesTheMarkerAndOkLoadsThePlayer)
{
    MakePlayers();
    ChangePlayerGame aGame;
    uint32_t aMarkRow0 = 0, aFreeRow1 = 0;
    Drive(aGame,
          {
              [&](ChangePlayerGame& g)
              {
                  Ovra::ChangeUserDialog* d = g.Dialog();
                  EXPECT_TRUE(d != nullptr && g.InFront(d));
                  EXPECT_EQ(d->mX, 0);
                  EXPECT_EQ(d->mY, 0);
                  // The dialog covers the full width from the origin.
                  EXPECT_EQ(d->mWidth, 800);
                  EXPECT_LT(d->mScale, 1.0f);
                  // The press lands while mScale is still below 1, so rows take presses during the
                  // growth.
                  g.Click(300, 255); // row 2, before the dialog has grown
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  // A row press changes only the in-memory choice: the saved list still names slot
                  // 0 and the loaded user is still "abc" until OK.
                  EXPECT_EQ(g.mCurPlayer, 2);
                  const SavedList aList = ReadList();
                  EXPECT_EQ(aList.mCurPlayer, 0);
                  EXPECT_EQ(aList.mNames[2], "xyz");
                  EXPECT_EQ(g.mUser->mName, "abc");
                  EXPECT_EQ(ViewManagement::MainMenuView::Greeting(g.mUser->mName), "Hello abc!");
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  if (!Grown(g))
                      return false;
                  // The band now lies behind row 2 only.
                  aMarkRow0 = g.Pixel(245, 160);
                  // Row 0's pixel equals the unmarked row 1's, so the marker band no longer lies
                  // behind row 0.
                  aFreeRow1 = g.Pixel(245, 200);
                  EXPECT_EQ(aMarkRow0, aFreeRow1);
                  // The band starts at y 235; drawn at a scale a hair above 1 it may reach a pixel
                  // further.
                  EXPECT_EQ(g.Pixel(245, 232), aFreeRow1);
                  // Pixels at y 237 and 272 differ from the unmarked colour while 232 and 277
                  // match it, placing the band from about y 235 to 274 behind row 2 (top 255).
                  EXPECT_NE(g.Pixel(245, 237), aFreeRow1);
                  EXPECT_NE(g.Pixel(245, 272), aFreeRow1);
                  EXPECT_EQ(g.Pixel(245, 277), aFreeRow1);
                  // Puts the pointer on row 1 so the next draw shows it in the hover colour.
                  g.MoveTo(300, 215);
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  // Slot 3 is renamed directly so the next draw shows a name that holds a caret.
                  g.mPlayerNames[3] = "A^B";
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_TRUE(g.HasRowText(1, HOVER_COLOUR));
                  // Row 1 is empty, so "<Add Player>" must be drawn in the hover colour only.
                  EXPECT_FALSE(g.HasRowText(1, ROW_COLOUR));
                  for (int aRow : {0, 2, 3, 4})
                  {
                      EXPECT_TRUE(g.HasRowText(aRow, ROW_COLOUR)) << aRow;
                      EXPECT_FALSE(g.HasRowText(aRow, HOVER_COLOUR)) << aRow;
                  }
                  // "A^B" whole: as wide as those three characters, not cut at the caret.
                  const std::pair<int, int> anExtent = g.RowExtent(3, ROW_COLOUR);
                  const int aWidth = g.mScriptFont->StringWidth("A^B");
                  EXPECT_NEAR(anExtent.second - anExtent.first + 1, aWidth, 4);
                  // The "A" plus 6 pixels bound means a draw cut at the caret would fail the width
                  // check above.
                  EXPECT_GT(aWidth, g.mScriptFont->StringWidth("A") + 6);
                  // The empty rows read "<Add Player>".
                  const std::pair<int, int> anEmpty = g.RowExtent(4, ROW_COLOUR);
                  // The allowed slack is 8 pixels here against 4 for "A^B".
                  EXPECT_NEAR(anEmpty.second - anEmpty.first + 1, g.mScriptFont->StringWidth("<Add Player>"),
                              8);
                  g.mPlayerNames[3].clear();
                  g.Click(375, 435); // OK
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_EQ(g.mCurPlayer, 2);
                  EXPECT_EQ(g.mUserSlot, 2);
                  EXPECT_EQ(g.mUser->mName, "xyz");
                  // The score of 101 comes from MakePlayers, proving slot 2's file was read.
                  EXPECT_EQ(g.mUser->mScore, 101);
                  EXPECT_EQ(ReadList().mCurPlayer, 2);
                  // OK detaches the dialog and puts the board back in front.
                  EXPECT_EQ(g.Dialog()->mParent, nullptr);
                  EXPECT_TRUE(g.InFront(g.mBoard));
                  return true;
              },
          });
}

TEST_F(ChangePlayerTest, EmptyRowMakesANewPlayer)
{
    MakePlayers();
    ChangePlayerGame aGame;
    Drive(aGame,
          {
              [&](ChangePlayerGame& g)
              {
                  // Row 1 has no name, so this press opens the name dialog instead of choosing the
                  // row.
                  g.Click(300, 215); // empty row 1
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  Ovra::InputNameDialog* n = g.mInputNameDialog;
                  EXPECT_TRUE(n != nullptr && g.InFront(n));
                  EXPECT_EQ(n->mNewPlayer, 1);
                  // The name dialog is set up for a new player in the slot that was pressed.
                  EXPECT_EQ(n->mSlot, 1);
                  EXPECT_EQ(n->mX + n->mOkButton->mX, 381);
                  EXPECT_EQ(n->mY + n->mOkButton->mY, 342);
                  // For a new player the Cancel button sits at y 600 or below, so it cannot be
                  // clicked; the rename test below finds Cancel in reach.
                  EXPECT_GE(n->mY + n->mCancelButton->mY, 600); // out of reach
                  // The current player stays 0 until a name is confirmed.
                  EXPECT_EQ(g.mCurPlayer, 0);
                  // Typed at once, while the dialog still grows: the field has the keys.
                  g.Type("pqr");
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  // Waits for the name dialog's growth to end before checking the field and
                  // clicking.
                  if (g.mInputNameDialog->mScale < 1.0f)
                      return false;
                  EXPECT_EQ(g.mInputNameDialog->mNameEdit->mText, "pqr");
                  // 5 pixels inside the OK button found at (381, 342).
                  g.Click(386, 347);
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_EQ(g.mPlayerNames[1], "pqr");
                  EXPECT_EQ(g.mCurPlayer, 1);
                  EXPECT_EQ(g.mUserSlot, 1);
                  EXPECT_EQ(g.mUser->mName, "pqr");
                  // The new player's profile must match the fresh save file byte for byte.
                  EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(1)), NEW_PROFILE);
                  const SavedList aList = ReadList();
                  EXPECT_EQ(aList.mCurPlayer, 1);
                  EXPECT_EQ(aList.mNames[1], "pqr");
                  // Confirming the name returns to the change-player dialog rather than closing
                  // it.
                  EXPECT_TRUE(g.InFront(g.Dialog()));
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  if (!Grown(g))
                      return false;
                  // Row 1 reads the new name: narrower than "<Add Player>".
                  const std::pair<int, int> anExtent = g.RowExtent(1, ROW_COLOUR);
                  // The row's drawn width is compared with the width of "pqr" to show it no longer
                  // reads "<Add Player>".
                  EXPECT_NEAR(anExtent.second - anExtent.first + 1, g.mScriptFont->StringWidth("pqr"), 8);
                  return true;
              },
          });
}

TEST_F(ChangePlayerTest, RenameCancelsAndDeleteEmptiesTheCurrentSlot)
{
    MakePlayers();
    const Bytes aList = ReadFile(ProfileStore::GetPlayerListPath());
    const Bytes aProfile = ReadFile(ProfileStore::GetUserPath(0));
    // 86 bytes is the size of NEW_PROFILE; unequal contents mean the later match with it proves
    // that delete rewrote the file.
    ASSERT_EQ(aProfile.size(), 86u);
    ASSERT_NE(aProfile, NEW_PROFILE);
    ChangePlayerGame aGame;
    Drive(aGame,
          {
              [&](ChangePlayerGame& g)
              {
                  g.Click(245, 385); // rename
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  Ovra::InputNameDialog* n = g.mInputNameDialog;
                  EXPECT_TRUE(n != nullptr && g.InFront(n));
                  // Rename opens the same dialog but not as a new player, with the current name
                  // already in the field.
                  EXPECT_EQ(n->mNewPlayer, 0);
                  EXPECT_EQ(n->mNameEdit->mText, "abc");
                  // Dialog origin (40, 89) plus the Cancel button's offset (380, 253), 5 pixels
                  // inside.
                  g.Click(40 + 380 + 5, 89 + 253 + 5); // Cancel
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_TRUE(g.InFront(g.Dialog()));
                  // Cancel must leave both saved files untouched.
                  EXPECT_EQ(ReadFile(ProfileStore::GetPlayerListPath()), aList);
                  EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(0)), aProfile);
                  g.Click(435, 385); // delete
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_TRUE(g.mYesNoDlg != nullptr && g.InFront(g.mYesNoDlg));
                  EXPECT_EQ(g.mYesNoDlg->mMessage, "Are you sure you want to delete this player ?");
                  // No must change nothing, checked in the next step.
                  g.Click(420, 322); // No
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_TRUE(g.InFront(g.Dialog()));
                  EXPECT_EQ(g.mPlayerNames[0], "abc");
                  EXPECT_EQ(g.mUser->mName, "abc");
                  EXPECT_EQ(ReadFile(ProfileStore::GetPlayerListPath()), aList);
                  EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(0)), aProfile);
                  g.Click(435, 385); // delete
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  g.Click(301, 322); // Yes
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  EXPECT_TRUE(g.InFront(g.Dialog()));
                  // Delete empties slot 0 but keeps it current, so the loaded user now has an
                  // empty name.
                  EXPECT_EQ(g.mPlayerNames[0], "");
                  EXPECT_EQ(g.mCurPlayer, 0);
                  EXPECT_EQ(g.mUserSlot, 0);
                  EXPECT_EQ(g.mUser->mName, "");
                  const SavedList aSaved = ReadList();
                  EXPECT_EQ(aSaved.mCurPlayer, 0);
                  EXPECT_EQ(aSaved.mNames[0], "");
                  // Slot 2's player survives the delete.
                  EXPECT_EQ(aSaved.mNames[2], "xyz");
                  // The deleted slot's file is reset to the fresh profile.
                  EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(0)), NEW_PROFILE);
                  return true;
              },
              [&](ChangePlayerGame& g)
              {
                  if (!Grown(g))
                      return false;
                  // Row 0 reads "<Add Player>" once the dialog has regrown.
                  const std::pair<int, int> anExtent = g.RowExtent(0, ROW_COLOUR);
                  EXPECT_NEAR(anExtent.second - anExtent.first + 1,
                              g.mScriptFont->StringWidth("<Add Player>"), 8);
                  return true;
              },
          });
}
} // namespace
