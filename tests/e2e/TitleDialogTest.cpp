// The slide-in player select dialog, driven directly inside the running game on the sample data:
// its slide, its controls by mode, its buttons, the name field's characters, the player list
// it writes and its child dialogs.
#include "tests/e2e/GameDriver.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/TitleDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/Slider.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ovratest;
using Ovra::TitleDialog;

namespace
{
typedef std::vector<uint8_t> Bytes;

// Reads the whole file as bytes; a missing file gives an empty vector, because the failed stream's
// iterators are equal from the start.
Bytes ReadFile(const std::string& thePath)
{
    std::ifstream aFile(thePath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
}

// A dialog that counts its destructions.
struct CountedDialog : public TitleDialog
{
    // Counter owned by the test, which must outlive the dialog, since the destructor writes
    // through it.
    int* mCount;
    CountedDialog(Ovra::GameApp* theApp, int theMode, int* theCount)
        : TitleDialog(theApp, nullptr, theMode), mCount(theCount)
    {
    }
    // Lets the test see the exact update on which the widget manager deletes the dialog.
    ~CountedDialog() override { ++*mCount; }
};

// A dialog made and slid in without the widget manager.
std::unique_ptr<TitleDialog> Shown(Ovra::GameApp* theApp, int theMode)
{
    auto aDialog = std::make_unique<TitleDialog>(theApp, nullptr, theMode);
    // Resizing at HIDDEN_Y starts the slide in; the loop updates until the slide is over, 30
    // updates by the slide test below, so callers get a dialog at rest.
    aDialog->Resize(0, TitleDialog::HIDDEN_Y, 800, 600);
    while (aDialog->mSlideState == TitleDialog::SLIDING_IN)
        aDialog->Update();
    return aDialog;
}

class TitleDialogTest : public GameDriverTest
{
protected:
    // theSteps run one per update once the game is loaded; the game closes after the last.
    void Run(std::vector<std::function<void(StartedGame&)>> theSteps)
    {
        StartedGame aGame;
        size_t aStep = 0;
        bool aShown = false;
        aGame.mScript = [&](StartedGame& g)
        {
            if (!aShown)
            {
                // The Board in place, with no name entry over it.
                g.mUser->mName = "me";
                g.ClickTitleLink();
                aShown = true;
                return;
            }
            // The game quits on the update after the last step, so the check after Start shows
            // every step ran before the game ended.
            if (aStep == theSteps.size())
            {
                g.Quit();
                return;
            }
            theSteps[aStep++](g);
        };
        aGame.Init();
        aGame.Start();
        EXPECT_EQ(aStep, theSteps.size());
    }
};

TEST_F(TitleDialogTest, SlidesInTwentyPixelsAnUpdateAndOutUntilHidden)
{
    Run({[](StartedGame& g)
         {
             TitleDialog d(&g, nullptr, 3);
             d.Resize(0, TitleDialog::HIDDEN_Y, 800, 600);
             // A dialog resized at HIDDEN_Y sits one screen height above the top.
             EXPECT_EQ(d.mSlideY, -600);
             // 600 pixels at 20 per update take 30 updates, so the 30th leaves the dialog at 0 and
             // SHOWN. mDirty is cleared before each update, so each step must mark it again.
             for (int i = 1; i <= 30; ++i)
             {
                 d.mDirty = false;
                 d.Update();
                 EXPECT_EQ(d.mSlideY, -600 + 20 * i) << i;
                 EXPECT_EQ(d.mY, d.mSlideY) << i;
                 EXPECT_EQ(d.mSlideState, i < 30 ? TitleDialog::SLIDING_IN : TitleDialog::SHOWN) << i;
                 EXPECT_TRUE(d.mDirty) << i;
             }
             // An extra update once SHOWN leaves the dialog where it is.
             d.Update();
             EXPECT_EQ(d.mSlideY, 0);
             // In mode 3, button 0 starts the slide out, which also takes 30 updates. The dialog
             // stays visible at -600 with state GONE, and only the following update hides it.
             d.ButtonClicked(0);
             EXPECT_EQ(d.mSlideState, TitleDialog::SLIDING_OUT);
             for (int i = 1; i <= 30; ++i)
             {
                 d.mDirty = false;
                 d.Update();
                 EXPECT_EQ(d.mSlideY, -20 * i) << i;
                 EXPECT_EQ(d.mSlideState, i < 30 ? TitleDialog::SLIDING_OUT : TitleDialog::GONE) << i;
                 EXPECT_TRUE(d.mVisible) << i;
                 EXPECT_TRUE(d.mDirty) << i;
             }
             d.Update();
             EXPECT_FALSE(d.mVisible);
             EXPECT_EQ(d.mY, -600);
         }});
}

TEST_F(TitleDialogTest, NameFieldTakesLettersDigitsAndSomeSigns)
{
    Run({[](StartedGame& g)
         {
             TitleDialog d(&g, nullptr, 2);
             struct Case
             {
                 int mCode;
                 bool mTaken;
             };
             // Codes taken and codes refused on both sides of the punctuation ranges; each is
             // tried on the name field, on the id after it and on id 0, and only the name field
             // takes any.
             const Case CASES[] = {{32, true},  {48, true},   {61, true},  {65, true},  {95, true},
                                   {127, true}, {233, true},  {33, false}, {47, false}, {58, false},
                                   {60, false}, {62, false},  {64, false}, {91, false}, {94, false},
                                   {96, false}, {123, false}, {126, false}};
             for (const Case& c : CASES)
             {
                 const char aChar = static_cast<char>(c.mCode);
                 EXPECT_EQ(d.AllowChar(TitleDialog::NAME_EDIT, aChar), c.mTaken) << c.mCode;
                 EXPECT_FALSE(d.AllowChar(TitleDialog::NAME_EDIT + 1, aChar)) << c.mCode;
                 EXPECT_FALSE(d.AllowChar(0, aChar)) << c.mCode;
             }
             // The name field holds at most 16 characters.
             EXPECT_EQ(d.mNameEdit->mMaxChars, 16);
         }});
}

TEST_F(TitleDialogTest, EachModePlacesOnlyItsControls)
{
    Run({[](StartedGame& g)
         {
             struct Expected
             {
                 int mMode;
                 std::vector<std::array<int, 3>> mPlaces; // id, x, y
             };
             // For each mode: the id, x and y of every control the dialog parents. A control
             // missing from a mode's list must not be parented by the dialog at all, so mode 11
             // parents none.
             const Expected MODES[] = {
                 {0, {{6, 409, 261}, {7, 409, 331}, {8, 401, 189}, {0, 271, 403}, {1, 408, 402}}},
                 {1, {{0, 271, 432}, {2, 246, 382}, {3, 417, 382}}},
                 {2, {{5, 255, 289}, {0, 271, 360}, {1, 408, 359}}},
                 {3, {{0, 355, 357}}},
                 {5, {{0, 316, 357}, {1, 431, 356}}},
                 {13, {{0, 271, 432}}},
                 {15, {{0, 316, 357}, {1, 431, 356}}},
                 {11, {}},
             };
             for (const Expected& e : MODES)
             {
                 TitleDialog d(&g, nullptr, e.mMode);
                 // A control's position in this array is its id in MODES: 0 to 3 are the buttons,
                 // 4 has no control and is skipped, 5 is the name field, 6 and 7 the sliders, 8
                 // the checkbox.
                 Ovra::Widget* const CONTROLS[] = {d.mButtons[0],  d.mButtons[1],  d.mButtons[2],
                                                   d.mButtons[3],  nullptr,        d.mNameEdit,
                                                   d.mMusicSlider, d.mSoundSlider, d.mWindowedCheckbox};
                 for (int anId = 0; anId < 9; ++anId)
                 {
                     if (CONTROLS[anId] == nullptr)
                         continue;
                     const std::array<int, 3>* aPlace = nullptr;
                     for (const auto& p : e.mPlaces)
                         if (p[0] == anId)
                             aPlace = &p;
                     // Being parented by the dialog is the test of being placed in this mode.
                     EXPECT_EQ(CONTROLS[anId]->mParent == &d, aPlace != nullptr)
                         << "mode " << e.mMode << " id " << anId;
                     if (aPlace == nullptr)
                         continue;
                     EXPECT_EQ(CONTROLS[anId]->mX, (*aPlace)[1]) << "mode " << e.mMode << " id " << anId;
                     EXPECT_EQ(CONTROLS[anId]->mY, (*aPlace)[2]) << "mode " << e.mMode << " id " << anId;
                 }
             }
             TitleDialog aNameEntry(&g, nullptr, 2);
             EXPECT_EQ(aNameEntry.mNameEdit->mWidth, 274);
             EXPECT_EQ(aNameEntry.mNameEdit->mHeight, 26);
             // No picture in this game: the buttons are empty.
             EXPECT_EQ(aNameEntry.mButtons[0]->mWidth, 0);
         }});
}

TEST_F(TitleDialogTest, ButtonsActByMode)
{
    Run({[](StartedGame& g)
         {
             // Known volumes before the dialog opens, so cancelling can be checked to restore
             // exactly these.
             g.SetMusicVolume(0.25);
             g.SetSfxVolume(0.5);
             auto d = Shown(&g, 0);
             const size_t aSounds = g.mSamples.size();
             // The music slider changes the volume without a sound. The sound slider plays one
             // sample as a preview, but not while its thumb is being dragged.
             d->SliderValueChanged(TitleDialog::MUSIC_SLIDER, 0.75);
             EXPECT_DOUBLE_EQ(g.GetMusicVolume(), 0.75);
             EXPECT_EQ(g.mSamples.size(), aSounds);
             d->SliderValueChanged(TitleDialog::SOUND_SLIDER, 0.125);
             EXPECT_DOUBLE_EQ(g.GetSfxVolume(), 0.125);
             EXPECT_EQ(g.mSamples.size(), aSounds + 1);
             d->mSoundSlider->mDragging = true;
             d->SliderValueChanged(TitleDialog::SOUND_SLIDER, 0.25);
             EXPECT_EQ(g.mSamples.size(), aSounds + 1); // quiet while dragged
             // In mode 0, button 1 plays a sound, puts back the volumes from before the dialog
             // (0.25 and 0.5) and slides the dialog out.
             d->ButtonClicked(1);
             EXPECT_EQ(g.mSamples.size(), aSounds + 2);
             EXPECT_DOUBLE_EQ(g.GetMusicVolume(), 0.25);
             EXPECT_DOUBLE_EQ(g.GetSfxVolume(), 0.5);
             EXPECT_EQ(d->mSlideState, TitleDialog::SLIDING_OUT);

             // First the opposite of the current windowed setting, then the original one, so the
             // game ends in its starting mode; button 0 applies the checkbox.
             for (bool aWindowed : {!g.mWindowed, g.mWindowed})
             {
                 auto o = Shown(&g, 0);
                 o->mWindowedCheckbox->mChecked = aWindowed;
                 o->ButtonClicked(0);
                 EXPECT_EQ(g.mWindowed, aWindowed);
                 EXPECT_EQ(o->mSlideState, TitleDialog::SLIDING_OUT);
             }

             // In mode 13, button 0 takes the Board out of the widget manager; it is added back
             // afterwards so the later checks and the rest of the run still have it.
             ASSERT_EQ(g.mBoard->mParent, g.mWidgetManager);
             auto s = Shown(&g, 13);
             s->ButtonClicked(0);
             EXPECT_EQ(g.mBoard->mParent, nullptr);
             EXPECT_EQ(s->mSlideState, TitleDialog::SLIDING_OUT);
             g.mWidgetManager->AddWidget(g.mBoard);

             // In mode 15, button 0 turns the same dialog into mode 16 without sliding out and
             // leaves the Board in the manager.
             auto r = Shown(&g, 15);
             r->ButtonClicked(0);
             EXPECT_EQ(r->mMode, 16);
             EXPECT_EQ(r->mSlideState, TitleDialog::SHOWN);
             EXPECT_EQ(g.mBoard->mParent, g.mWidgetManager);

             // Mode 7 hides at once, and only once shown.
             TitleDialog aSliding(&g, nullptr, 7);
             aSliding.ButtonClicked(0);
             EXPECT_TRUE(aSliding.mVisible);
             auto h = Shown(&g, 7);
             h->ButtonClicked(1);
             EXPECT_FALSE(h->mVisible);
             // Mode 7 hides without a slide, so the state stays SHOWN.
             EXPECT_EQ(h->mSlideState, TitleDialog::SHOWN);
         }});
}

TEST_F(TitleDialogTest, RowPressWritesItsOwnListAndAddPlayerOpensANameEntry)
{
    Bytes aGameList;
    const std::string aList = TitleDialog::GetPlayerListPath();
    int aCounted = 0;
    TitleDialog* aParent = nullptr;
    TitleDialog* aChild = nullptr;
    Run({[&](StartedGame& g)
         {
             // Five slots: one empty, and the last named "<Add Player>".
             const std::string NAMES[] = {"abc", "", "xyz", "def", "<Add Player>"};
             for (int i = 0; i < 5; ++i)
                 g.mPlayerNames[i] = NAMES[i];
             ASSERT_TRUE(g.SavePlayerList());
             // Snapshot of the game's own player list, to show below that a row press leaves it
             // untouched.
             aGameList = ReadFile(ProfileStore::GetPlayerListPath());
             auto d = Shown(&g, 1);
             // Rows start at y 175 and are 40 apart, so 175 + 3 * 40 + 5 lands 5 pixels into row
             // 3. Neither a right press nor a double click writes the dialog's list.
             d->MouseDown(300, 175 + 3 * 40 + 5, 1, 1); // right button
             d->MouseDown(300, 175 + 3 * 40 + 5, 0, 2); // double click
             EXPECT_FALSE(std::filesystem::exists(aList));
             // A single left press selects row 3 and writes the dialog's own list file.
             d->MouseDown(300, 175 + 3 * 40 + 5, 0, 1);
             EXPECT_EQ(d->mSelectedRow, 3);
             Ovra::Buffer aBuffer;
             // The file goes into a Buffer so that ProfileStore's reader can parse it, which means
             // it uses the same format as the game's list.
             for (uint8_t aByte : ReadFile(aList))
                 aBuffer.WriteByte(aByte);
             int aCur = -1;
             std::string aNames[5];
             ASSERT_TRUE(ProfileStore::ReadPlayerList(&aBuffer, &aCur, aNames));
             EXPECT_EQ(aCur, 3);
             for (int i = 0; i < 5; ++i)
                 EXPECT_EQ(aNames[i], NAMES[i]) << i;
             EXPECT_EQ(ReadFile(ProfileStore::GetPlayerListPath()), aGameList);
             // The game's current player stays 0 after the dialog selects row 3.
             EXPECT_EQ(g.mCurPlayer, 0);

             // The slot named "<Add Player>" asks for a name, focused once in the manager.
             d->MouseDown(300, 175 + 4 * 40 + 5, 0, 1);
             ASSERT_NE(d->mChildDialog, nullptr);
             EXPECT_EQ(d->mChildDialog->mMode, 2);
             EXPECT_EQ(d->mChildDialog->mParent, g.mWidgetManager);
             EXPECT_EQ(g.mWidgetManager->mFocusWidget, d->mChildDialog->mNameEdit);
             EXPECT_EQ(d->mSelectedRow, 3);
             // Button 3 replaces it with the delete question.
             d->ButtonClicked(3);
             ASSERT_NE(d->mChildDialog, nullptr);
             EXPECT_EQ(d->mChildDialog->mMode, 5);
             d.reset();

             // A hidden child leaves the manager at the next update and is deleted after it.
             aParent = TitleDialog::Open(&g, nullptr, 1);
             while (aParent->mSlideState != TitleDialog::SHOWN)
                 aParent->Update();
             aChild = new CountedDialog(&g, 3, &aCounted);
             g.mWidgetManager->AddWidget(aChild);
             aParent->mChildDialog = aChild;
             aChild->SetVisible(false);
         },
         [&](StartedGame&)
         {
             // Out of the manager during the update walk, queued rather than deleted there.
             EXPECT_EQ(aParent->mChildDialog, nullptr);
             EXPECT_EQ(aCounted, 0);
             // At this point the dialog has no parent and the counter is still 0, so it has not
             // been deleted yet.
             EXPECT_EQ(aChild->mParent, nullptr);
         },
         [&](StartedGame& g)
         {
             // Deleted once the update is over; the parent is taken out of the manager before
             // deleting it, because Open had put it there.
             EXPECT_EQ(aCounted, 1);
             g.mWidgetManager->RemoveWidget(aParent);
             delete aParent;
         }});
}
} // namespace
