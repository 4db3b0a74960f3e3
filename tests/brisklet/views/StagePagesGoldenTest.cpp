// The summary after its reveal and the blog after its typing, drawn in software on 32-bit pixels,
// against checked-in crops. Pictures and glyphs are made here, so nothing depends on the machine.
#include "tests/brisklet/views/GoldenCrop.h"
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/User.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/swtri/SWTri.h"
#include "platform/win32/CrtRand.h"

namespace ovratest
{
namespace
{
// Blocks of colour with a frame, fully opaque unless theAlpha says otherwise.
std::unique_ptr<Ovra::MemoryImage> Picture(int theWidth, int theHeight, uint32_t theColor,
                                           uint32_t theAlpha = 0xFF)
{
    auto anImage = std::make_unique<Ovra::MemoryImage>();
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight);
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < theWidth; ++x)
        {
            // The outer three pixels on each side are white, so a 600 x 500 picture has its frame
            // at x 0..2 and 597..599.
            const bool aFrame = x < 3 || y < 3 || x >= theWidth - 3 || y >= theHeight - 3;
            // Alternate 16 x 16 squares add 0x202020 to the colour: at (20, 5) (1 + 0) % 2 is 1
            // and the band is added, at (20, 20) it is 0 and it is not.
            const uint32_t aBand = ((x / 16 + y / 16) % 2) * 0x202020u;
            // Alpha goes in the top byte and the colour is masked to 24 bits, so a carry out of
            // the top colour byte when the band is added never reaches the alpha byte.
            aBits[static_cast<size_t>(y) * theWidth + x] =
                theAlpha << 24 | (aFrame ? 0xFFFFFFu : (theColor + aBand) & 0xFFFFFFu);
        }
    anImage->SetBits(aBits.data(), theWidth, theHeight, true);
    return anImage;
}

// Digits, '-' and the letters a..f as 8 x 12 glyphs of stripes that differ per character.
class GlyphFont
{
public:
    static constexpr const char* CHARS = "0123456789-abcdef";
    Ovra::MemoryImage mStrip;
    std::unique_ptr<Ovra::ImageFont> mFont;

    GlyphFont()
    {
        // Seventeen characters, so the strip is 136 x 12 and starts fully transparent.
        const int aCount = static_cast<int>(std::string(CHARS).size());
        std::vector<uint32_t> aBits(static_cast<size_t>(8 * aCount) * 12, 0);
        // Each 8 x 12 cell keeps a one-pixel empty edge; inside it, pixel (x, y) of character i is
        // opaque white unless x + y * (i + 1) is a multiple of 3, so row 1 of '0' (i = 0) leaves x
        // 2 and 5 dark while row 1 of '1' leaves x 1 and 4 dark.
        for (int i = 0; i < aCount; ++i)
            for (int y = 1; y < 11; ++y)
                for (int x = 1; x < 7; ++x)
                    if ((x + y * (i + 1)) % 3 != 0)
                        aBits[static_cast<size_t>(y) * 8 * aCount + i * 8 + x] = 0xFFFFFFFFu;
        mStrip.SetBits(aBits.data(), 8 * aCount, 12, true);
        // The font is given the strip's address, so mStrip is declared before mFont and is
        // destroyed after it.
        mFont = std::make_unique<Ovra::ImageFont>(&mStrip);
        // The first layer's per-character data is edited in place after the font is built.
        Ovra::FontLayer& aLayer = mFont->mFontData->mFontLayerList.front();
        for (int i = 0; i < aCount; ++i)
        {
            Ovra::FontCharData& aChar = aLayer.mCharData[static_cast<unsigned char>(CHARS[i])];
            // Character i takes the i-th 8 x 12 cel of the strip and advances 9 pixels; a space
            // has no picture and advances 6.
            aChar.mImageRect = Ovra::TRectangle<int>(i * 8, 0, 8, 12);
            aChar.mWidth = 9;
        }
        aLayer.mCharData[static_cast<unsigned char>(' ')].mWidth = 6;
        mFont->mActiveListValid = false;
    }
};

class StagePagesGoldenTest : public StageScreenTest
{
protected:
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mPictures;

    // The fixture keeps ownership until TearDown; the view only gets the raw pointer, which stays
    // valid for the whole test.
    Ovra::Image* Keep(std::unique_ptr<Ovra::MemoryImage> thePicture)
    {
        mPictures.push_back(std::move(thePicture));
        return mPictures.back().get();
    }

    void SetUp() override
    {
        // The base SetUp runs first, as it creates the stage; then the software triangle functions
        // are registered and the C runtime's generator is seeded with 3, so any random choice made
        // while drawing repeats from run to run.
        StageScreenTest::SetUp();
        SWTri_AddAllDrawTriFuncs();
        platform::CrtSRand(3);
    }

    void TearDown() override
    {
        // Memory images leave the application that knows them before it goes.
        mPictures.clear();
        StageScreenTest::TearDown();
    }
};

TEST_F(StagePagesGoldenTest, SummaryAfterItsRevealMatchesItsGoldenCrop)
{
    // The application's own font is put back before it deletes it; this one is the test's.
    GlyphFont aGlyphs;
    ViewManagement::TodaySummaryView* aView = mStage->mTodaySummaryView;
    Ovra::ImageFont* aShared = mApp->mSummaryFont;
    // The summary is drawn with this glyph font for the length of the test.
    mApp->mSummaryFont = aGlyphs.mFont.get();
    mStage->mMoney = 2100;
    mStage->mMission->PassLine = 2000;
    mStage->mDayIncome = 1234;
    mStage->mDaySupplyCost = 56;
    mStage->mDaySupplyBalance = -56;
    mStage->mDayPetsSold = 7;
    mStage->mDayCustomersServed = 12;
    TheUser().mMoney = 2150;
    aView->Activate();
    aView->mBackdropImage = Keep(Picture(800, 600, 0x203040));
    aView->mBackgroundImage = Keep(Picture(600, 500, 0x604020));
    auto aScreen = BlackScreen();
    {
        Ovra::Graphics g(aScreen.get());
        aView->Draw(&g);
        // One Draw before and twenty after a 7000-unit clock advance give the reveal time to reach
        // its last step, which the assertion below requires to be 14 before the crop is compared.
        mClock.Advance(7000);
        for (int i = 0; i < 20; ++i)
            aView->Draw(&g);
    }
    aView->Deactivate();
    mApp->mSummaryFont = aShared;
    ASSERT_EQ(aView->mRevealStep, 14.0f);
    EXPECT_TRUE(MatchesGoldenCrop(*aScreen, 160, 100, 480, 460, "summary-crop"));
}

TEST_F(StagePagesGoldenTest, BlogAfterItsTypingMatchesItsGoldenCrop)
{
    GlyphFont aGlyphs;
    // FONT_RESULT_16 is a global, so it is saved here and put back after Deactivate.
    Ovra::Font* aPrevious = Ovra::FONT_RESULT_16;
    Ovra::FONT_RESULT_16 = aGlyphs.mFont.get();
    ViewManagement::StageBlogView* aView = mStage->mBlogView;
    TheUser().mMissionStates[1] = 0;
    TheUser().mTutorialShown[2] = 1;
    mStage->mMission->mSection = 2;
    // The view owns these two.
    delete aView->mDecorImages[0];
    // release hands the new picture to the view, which deletes it as it would the one just
    // removed.
    aView->mDecorImages[0] = Picture(90, 120, 0x40A040).release();
    delete aView->mMessageBoardImage;
    aView->mMessageBoardImage = Picture(260, 40, 0x804080, 0x80).release();
    // These two stay owned by the fixture through Keep.
    aView->mBlogBarImage = Keep(Picture(800, 87, 0x202080));
    aView->mInteriorGreyImage = Keep(Picture(160, 60, 0x808080));
    // The cache takes these two over; the background it held stays in it under another key.
    ImageCache& aCache = mApp->mImageCache;
    if (aCache.Contains(65))
        aCache.mPathMap[static_cast<int>(aCache.mPathMap.size())] = aCache.mIdMap[65];
    // The entry under id 65 becomes a released picture that the cache now owns.
    aCache.mIdMap[65] = Picture(800, 600, 0x305030).release();
    std::unique_ptr<Ovra::MemoryImage> anEntry = Picture(380, 60, 0xA06020);
    // The file path is what the cache's path map knows this picture by; it is stored under a key
    // equal to the map's size.
    anEntry->mFilePath = "Artwork/Travel Blog UI/text7";
    aCache.mPathMap[static_cast<int>(aCache.mPathMap.size())] = anEntry.release();
    aView->Activate();
    // Only digits, '-', a..f and spaces, the characters the glyph font gives pictures or widths.
    aView->mEntryTexts[0] = "0123456789 abcdef 0123456789 abc";
    aView->mEntryTexts[1] = "-42 dead beef";
    auto aScreen = BlackScreen();
    {
        Ovra::Graphics g(aScreen.get());
        for (int i = 0; i < 60; ++i)
            aView->Draw(&g);
    }
    aView->Deactivate();
    Ovra::FONT_RESULT_16 = aPrevious;
    EXPECT_TRUE(MatchesGoldenCrop(*aScreen, 100, 20, 600, 440, "blog-crop"));
}
} // namespace
} // namespace ovratest
