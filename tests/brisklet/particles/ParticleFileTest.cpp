// Reading and writing particle files: the block, every record, damaged and hostile files.
#include "brisklet/views/ParticleRandom.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "tests/brisklet/particles/ParticleTestSupport.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace ovratest
{
namespace
{
using ViewManagement::ParticleParams;
using ViewManagement::ParticleSystem;

// Each test gets a fresh temporary folder, a ParticleTestApp that records in mLoads every picture
// a system asks to load, and a 16x16 recording image that is handed to every system as the
// caller's image.
class ParticleFileTest : public AppTest
{
protected:
    TempDir mDir;
    std::unique_ptr<ParticleTestApp> mApp;
    // Tests compare mParams.mImage against this address to tell whether a record's picture
    // replaced the caller's image.
    RecordingImage mGiven{16, 16};

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<ParticleTestApp>();
        // The live-image counter is zeroed here so images left over from an earlier test cannot
        // change the counts this test checks.
        CountedImage::sLive = 0;
    }
    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }

    // Every call writes to the same test.psi, so a later Load overwrites the file an earlier one
    // read. The last argument decides whether the records after the block are read.
    std::unique_ptr<ParticleSystem> Load(const std::string& theBytes, bool theReadMetaTags = true)
    {
        const std::string aPath = mDir.Write("test.psi", theBytes);
        return std::make_unique<ParticleSystem>(aPath.c_str(), &mGiven, 0.0f, theReadMetaTags);
    }
};

// FullBlock gives word n the float 0.25 * n. Word 0 is filled with junk to show that the reader
// ignores it. In word 7 the low byte is 0 and the other three bytes are set, so mRelative must
// come out false.
TEST_F(ParticleFileTest, BlockFieldsComeFromTheirWords)
{
    PsiBytes aFile = FullBlock();
    aFile.mWords[0] = 0xDEADBEEF;
    aFile.mWords[7] = 0xFFFFFF00; // only the first byte is the flag
    auto aSystem = Load(aFile.Bytes());
    const ParticleParams& p = aSystem->mParams;
    EXPECT_EQ(p.mImage, &mGiven);
    EXPECT_EQ(p.mEmission, 200);
    EXPECT_FALSE(p.mRelative);
    // Words 0, 1 and 7 are not in this table: word 0 is ignored, word 1 is the integer emission
    // (200) and word 7 holds the flag. For example, word 22 must read 5.5 into mColorStart.r.
    const std::pair<int, float> aFields[] = {{2, p.mLifetime},
                                             {3, p.mParticleLifeMin},
                                             {4, p.mParticleLifeMax},
                                             {5, p.mDirection},
                                             {6, p.mSpread},
                                             {8, p.mSpeedMin},
                                             {9, p.mSpeedMax},
                                             {10, p.mGravityMin},
                                             {11, p.mGravityMax},
                                             {12, p.mRadialAccelMin},
                                             {13, p.mRadialAccelMax},
                                             {14, p.mTangentialAccelMin},
                                             {15, p.mTangentialAccelMax},
                                             {16, p.mSizeStart},
                                             {17, p.mSizeEnd},
                                             {18, p.mSizeVar},
                                             {19, p.mSpinStart},
                                             {20, p.mSpinEnd},
                                             {21, p.mSpinVar},
                                             {22, p.mColorStart.r},
                                             {23, p.mColorStart.g},
                                             {24, p.mColorStart.b},
                                             {25, p.mColorStart.a},
                                             {26, p.mColorEnd.r},
                                             {27, p.mColorEnd.g},
                                             {28, p.mColorEnd.b},
                                             {29, p.mColorEnd.a},
                                             {30, p.mColorVar},
                                             {31, p.mAlphaVar}};
    for (auto [aWord, aValue] : aFields)
        EXPECT_EQ(aValue, 0.25f * aWord) << "word " << aWord;

    // When only the low byte is 1, the flag turns on.
    aFile.mWords[7] = 0x00000001;
    EXPECT_TRUE(Load(aFile.Bytes())->mParams.mRelative);
}

// The three damaged words read as 0. Word 8 sits beside word 9 and still reads 0.25 * 8 = 2.0,
// which shows that only the damaged words were reset.
TEST_F(ParticleFileTest, NonFiniteBlockValuesReadAsZero)
{
    PsiBytes aFile = FullBlock();
    aFile.SetFloat(2, std::numeric_limits<float>::quiet_NaN());
    aFile.SetFloat(9, std::numeric_limits<float>::infinity());
    aFile.SetFloat(25, -std::numeric_limits<float>::infinity());
    auto aSystem = Load(aFile.Bytes());
    EXPECT_EQ(aSystem->mParams.mLifetime, 0.0f);
    EXPECT_EQ(aSystem->mParams.mSpeedMax, 0.0f);
    EXPECT_EQ(aSystem->mParams.mColorStart.a, 0.0f);
    EXPECT_EQ(aSystem->mParams.mSpeedMin, 2.0f);
}

// One file and the state expected after loading it. mLoads lists the picture paths the system
// requested through the app, in order.
struct ReaderCase
{
    const char* mName = "";
    PsiBytes mFile;
    bool mAdditive = false;
    float mX = 0, mY = 0;
    std::string mImageFile;
    std::string mLoadedImage; // empty: the caller's image stays
    size_t mClipPoints = 0;
    size_t mPathPoints = 0;
    float mPathTime = 0;
    int mPathMode = 0;
    std::vector<std::string> mLoads;
};

// Each case starts from FullBlock with records appended after it. A record is a tag byte and then
// its payload. Tag 0 is the additive byte, 1 is two location floats, 2 is a name, 3 and 4 are
// counted clip and path points, and 5 is the path time float followed by the mode word.
std::vector<ReaderCase> ReaderCases()
{
    const float aNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<ReaderCase> aCases;
    // The returned pointer points into aCases and is valid only until the next push_back, so c is
    // reassigned on every call before it is used again.
    auto anAdd = [&aCases](const char* theName)
    {
        ReaderCase aCase;
        aCase.mName = theName;
        aCase.mFile = FullBlock();
        aCases.push_back(aCase);
        return &aCases.back();
    };

    ReaderCase* c = anAdd("every tag");
    c->mFile.Byte(0).Byte(1).Byte(1).Float(3.5f).Float(-2.0f).Name("star.png");
    c->mFile.Points(3, {{0, 0}, {10, 0}, {10, 10}}).Points(4, {{1, 2}, {3, 4}}).Byte(5).Float(2.0f).Word(1);
    c->mAdditive = true;
    c->mX = 3.5f;
    c->mY = -2.0f;
    c->mImageFile = c->mLoadedImage = "star.png";
    c->mClipPoints = 3;
    c->mPathPoints = 2;
    c->mPathTime = 2.0f;
    c->mPathMode = 1;
    c->mLoads = {"star.png"};

    // The reader skips tag 7 and tag 200 one byte each. The bytes after each of them are read as
    // tag 0 with value 1, so the system is additive. If tag 7 had a payload, the following bytes
    // would not line up as shown.
    c = anAdd("a tag above 5 is one byte");
    c->mFile.Byte(7).Byte(0).Byte(1).Byte(200).Byte(0).Byte(1);
    c->mAdditive = true;

    c = anAdd("an empty name loads nothing");
    c->mFile.Name("");

    // The load is attempted and the name is stored, but the picture does not exist, so mImage
    // stays &mGiven and no CountedImage is alive.
    c = anAdd("a missing image keeps the caller's");
    c->mFile.Name("missing.png");
    c->mImageFile = "missing.png";
    c->mLoads = {"missing.png"};

    // The count says 2. Words 5 and 6 make one point and word 7 is half of a second point, so only
    // one point is kept.
    c = anAdd("a point cut short is dropped");
    c->mFile.Byte(3).Word(2).Word(5).Word(6).Word(7);
    c->mClipPoints = 1;

    // A 260-byte name is skipped and reading carries on: the additive record after it still
    // applies, and the earlier image is kept.
    c = anAdd("a long name is refused, later records read");
    c->mFile.Name("first.png").Name(std::string(260, 'x')).Byte(0).Byte(1);
    c->mAdditive = true;
    c->mImageFile = c->mLoadedImage = "first.png";
    c->mLoads = {"first.png"};

    // 259 bytes is the longest name that is accepted, one byte below the refused case above.
    c = anAdd("a name of 259 bytes is taken");
    c->mFile.Name(std::string(259, 'y'));
    c->mImageFile = c->mLoadedImage = std::string(259, 'y');
    c->mLoads = {std::string(259, 'y')};

    // A count of 0xFFFFFFFF does not make the reader fail. It reads points until the file runs
    // out, which here is the single point (8, 9).
    c = anAdd("a huge count ends with the file");
    c->mFile.Byte(4).Word(0xFFFFFFFF).Word(8).Word(9);
    c->mPathPoints = 1;

    // The length claims far more than the three bytes that remain, so no name is taken and nothing
    // is loaded.
    c = anAdd("a huge name length ends with the file");
    c->mFile.Byte(2).Word(0xFFFFFFFF).Text("abc");

    // The second, shorter name must not keep the tail of the first. Both pictures are loaded, and
    // only the second stays alive, so the first was freed.
    c = anAdd("two names: the second exactly, its image replaces the first");
    c->mFile.Name("longer-name.png").Name("b.png");
    c->mImageFile = c->mLoadedImage = "b.png";
    c->mLoads = {"longer-name.png", "b.png"};

    // The location becomes (0, 0) and the path time becomes 0. The mode word 2 is still read.
    c = anAdd("non-finite record values read as 0");
    c->mFile.Byte(1).Float(aNaN).Float(std::numeric_limits<float>::infinity()).Byte(5).Float(aNaN).Word(2);
    c->mPathMode = 2;

    // The location record has only one of its two floats before the file ends, so the location
    // stays (0, 0).
    c = anAdd("a record cut short is dropped");
    c->mFile.Byte(1).Float(4.0f);

    // The clip points from both records collect into one polygon: 2 + 1 = 3 points.
    c = anAdd("the points of two records add up");
    c->mFile.Points(3, {{0, 0}, {1, 1}}).Points(3, {{2, 2}});
    c->mClipPoints = 3;
    return aCases;
}

// The inner scope destroys the system before the final count, so the test shows that every image
// the system loaded is freed once it is gone. mPrevLocation starts equal to the loaded location.
TEST_F(ParticleFileTest, ReadsRecords)
{
    for (const ReaderCase& aCase : ReaderCases())
    {
        SCOPED_TRACE(aCase.mName);
        mApp->mLoads.clear();
        {
            auto aSystem = Load(aCase.mFile.Bytes());
            EXPECT_EQ(aSystem->mAdditive, aCase.mAdditive);
            EXPECT_EQ(aSystem->mLocation.x, aCase.mX);
            EXPECT_EQ(aSystem->mLocation.y, aCase.mY);
            EXPECT_EQ(aSystem->mPrevLocation.x, aCase.mX);
            EXPECT_EQ(aSystem->mImageFile, aCase.mImageFile);
            EXPECT_EQ(aSystem->mClipPolygon.size(), aCase.mClipPoints);
            EXPECT_EQ(aSystem->mPath.size(), aCase.mPathPoints);
            EXPECT_EQ(aSystem->mPathTime, aCase.mPathTime);
            EXPECT_EQ(aSystem->mPathMode, aCase.mPathMode);
            EXPECT_EQ(mApp->mLoads, aCase.mLoads);
            if (aCase.mLoadedImage.empty())
                EXPECT_EQ(aSystem->mParams.mImage, &mGiven);
            else
            {
                auto* anImage = dynamic_cast<CountedImage*>(aSystem->mParams.mImage);
                ASSERT_NE(anImage, nullptr);
                EXPECT_EQ(anImage->mFilePath, aCase.mLoadedImage);
            }
            // Exactly one image is alive when a picture was loaded, even in the two-name case
            // where two loads happened.
            EXPECT_EQ(CountedImage::sLive, aCase.mLoadedImage.empty() ? 0 : 1);
        }
        EXPECT_EQ(CountedImage::sLive, 0) << "the system deletes the images it loaded";
    }
}

// With record reading off, the additive and name records are ignored, but the block is still read
// in full.
TEST_F(ParticleFileTest, RecordsAreReadOnlyWhenAsked)
{
    PsiBytes aFile = FullBlock();
    aFile.Byte(0).Byte(1).Name("star.png");
    auto aSystem = Load(aFile.Bytes(), false);
    EXPECT_FALSE(aSystem->mAdditive);
    EXPECT_TRUE(mApp->mLoads.empty());
    EXPECT_EQ(aSystem->mParams.mEmission, 200);
}

// The block is 32 four-byte words, 128 bytes, so 100 bytes cuts it short. Word 1 lies within those
// 100 bytes, yet emission reads 0, so a partial block is thrown away whole rather than read in
// part.
TEST_F(ParticleFileTest, ShortOrMissingFileLeavesAZeroedBlockWithTheGivenImage)
{
    PsiBytes aFile = FullBlock();
    aFile.Byte(0).Byte(1);
    const std::string aShort = aFile.Bytes().substr(0, 100);
    auto aCut = Load(aShort);
    auto aMissing = std::make_unique<ParticleSystem>((mDir / "none.psi").c_str(), &mGiven, 0.0f, true);
    for (ParticleSystem* aSystem : {aCut.get(), aMissing.get()})
    {
        EXPECT_EQ(aSystem->mParams.mImage, &mGiven);
        EXPECT_EQ(aSystem->mParams.mEmission, 0);
        EXPECT_EQ(aSystem->mParams.mSpeedMax, 0.0f);
        EXPECT_EQ(aSystem->mParams.mColorStart.r, 0.0f);
        EXPECT_FALSE(aSystem->mAdditive);
        // It fires and steps without emitting.
        aSystem->FireAt(5, 5);
        aSystem->Update(0.01f);
        EXPECT_EQ(aSystem->GetParticlesAlive(), 0);
    }
}

// Saving reproduces the input exactly, down to every record and a coordinate as large as
// 2000000000.
TEST_F(ParticleFileTest, WriterRoundTripsByteForByte)
{
    PsiBytes aFile = FullBlock();
    aFile.Byte(0).Byte(1).Byte(1).Float(12.5f).Float(-7.25f).Name("star.png");
    aFile.Points(3, {{0, 0}, {100, 0}, {-5, 2000000000}}).Points(4, {{1, 2}, {3, 4}, {5, 6}});
    aFile.Byte(5).Float(1.5f).Word(2);
    auto aSystem = Load(aFile.Bytes());
    ASSERT_TRUE(aSystem->SaveToFile((mDir / "out.psi").c_str()));
    EXPECT_EQ(mDir.Read("out.psi"), aFile.Bytes());

    // Word 0 is written as zeros, and so are the three bytes after the flag.
    PsiBytes aDirty = aFile;
    // The low byte 01 is the flag and is kept. The junk in word 0 and in the upper three bytes of
    // word 7 is not carried into the saved file.
    aDirty.mWords[0] = 0xDEADBEEF;
    aDirty.mWords[7] = 0xABCDEF01;
    ASSERT_TRUE(Load(aDirty.Bytes())->SaveToFile((mDir / "out2.psi").c_str()));
    EXPECT_EQ(mDir.Read("out2.psi"), aFile.Bytes());
}

// A folder that does not exist makes SaveToFile report false.
TEST_F(ParticleFileTest, WriterFailsOnAnUnwritablePath)
{
    auto aSystem = Load(FullBlock().Bytes());
    EXPECT_FALSE(aSystem->SaveToFile((mDir / "no-such-folder/out.psi").c_str()));
}

// The sample burst's block as the sample-data writer makes it (no records, so drawn rotated
// in software), with one field changed.
PsiBytes SampleBurst()
{
    // Word 6 is 2π, so particles spread in every direction. The block has no records.
    PsiBytes aFile;
    aFile.SetInt(1, 200);
    const std::pair<int, float> FIELDS[] = {{2, 0.5f},  {3, 0.3f},  {4, 0.6f},  {6, 6.2831853f}, {8, 1.0f},
                                            {9, 3.0f},  {16, 0.8f}, {17, 0.2f}, {20, 4.0f},      {22, 1.0f},
                                            {23, 0.9f}, {24, 0.4f}, {25, 1.0f}, {26, 1.0f},      {27, 0.5f},
                                            {28, 0.1f}, {30, 0.2f}};
    for (auto [aWord, aValue] : FIELDS)
        aFile.SetFloat(aWord, aValue);
    return aFile;
}

// Sizes, speeds and positions past any screen are held at load, and what such a file draws
// stays inside the clip rectangle. A size end of 1e7 once drew a quad whose clipped corners
// fell a row outside the image.
TEST_F(ParticleFileTest, ValuesPastAnyScreenAreHeldAndDrawInsideTheClip)
{
    // mField points to the block field to check after loading. mHeld is the value that field must
    // be limited to. mRecords, when not empty, replaces the file's records.
    struct Case
    {
        const char* mName;
        int mWord;
        float mValue;
        std::string mRecords;
        float ParticleParams::*mField;
        float mHeld;
    };
    // Only the record bytes of a fresh PsiBytes are used, so the location is placed at (-3e9,
    // 5e8).
    const std::string FAR_LOCATION = PsiBytes().Byte(1).Float(-3e9f).Float(5e8f).mRecords;
    // Sizes are limited to ±1024 and speeds to ±16384. The size variation must come out at the v
    // for which 0.8 + v * (0.2 - 0.8) = -1024, which is about 1708.
    const Case CASES[] = {
        {"size end 1e7", 17, 1e7f, "", &ParticleParams::mSizeEnd, 1024.0f},
        {"size start -1e9", 16, -1e9f, "", &ParticleParams::mSizeStart, -1024.0f},
        {"size variation 1e30", 18, 1e30f, "", &ParticleParams::mSizeVar, (-1024.0f - 0.8f) / (0.2f - 0.8f)},
        {"speed max 1e8", 9, 1e8f, "", &ParticleParams::mSpeedMax, 16384.0f},
        {"speed min -1e8", 8, -1e8f, "", &ParticleParams::mSpeedMin, -16384.0f},
        {"location far away", 16, 0.8f, FAR_LOCATION, &ParticleParams::mSizeStart, 0.8f},
    };
    Ovra::MemoryImage aSprite;
    aSprite.Create(8, 8);
    std::fill_n(aSprite.GetBits(), 64, 0xC0FFD040u);
    aSprite.MarkBitsChanged();
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        PsiBytes aFile = SampleBurst();
        aFile.SetFloat(aCase.mWord, aCase.mValue);
        aFile.mRecords = aCase.mRecords;
        const std::string aPath = mDir.Write("far.psi", aFile.Bytes());
        ParticleSystem aSystem(aPath.c_str(), &aSprite, 0.0f, true);
        EXPECT_FLOAT_EQ(aSystem.mParams.*aCase.mField, aCase.mHeld);
        EXPECT_LE(std::fabs(aSystem.mLocation.x), 16384.0f);
        EXPECT_LE(std::fabs(aSystem.mLocation.y), 16384.0f);

        // The screen is filled with a marker colour and clipped so that a 2-pixel frame lies
        // outside the clip. The random seed is fixed so each run fires the same particles. After
        // six steps of 0.1 s, every pixel in the frame must still hold the marker.
        constexpr int W = 64, H = 48;
        constexpr uint32_t BORDER = 0x5A3C1E0F;
        Ovra::MemoryImage aScreen;
        aScreen.Create(W, H);
        std::fill_n(aScreen.GetBits(), W * H, BORDER);
        aScreen.MarkBitsChanged();
        ViewManagement::ParticleRandomSeed(65);
        aSystem.FireAt(W / 2.0f, H / 2.0f);
        {
            Ovra::Graphics g(&aScreen);
            g.SetClipRect(2, 2, W - 4, H - 4);
            for (int aFrame = 0; aFrame < 6; ++aFrame)
            {
                aSystem.Update(0.1f);
                aSystem.Render(&g);
            }
        }
        const uint32_t* aPixels = aScreen.GetBits();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                if (x < 2 || y < 2 || x >= W - 2 || y >= H - 2)
                {
                    ASSERT_EQ(aPixels[y * W + x], BORDER) << x << "," << y;
                }
            }
    }
}

// Damaged copies of a full file: every one reads, runs, draws and saves sanitizer-clean.
TEST_F(ParticleFileTest, MutatedFilesAreHandledSafely)
{
    // Particles live 0.02 to 0.05 s, so some die during the four steps taken below. The file has
    // every record type.
    PsiBytes aFile = FullBlock();
    aFile.SetFloat(3, 0.02f);
    aFile.SetFloat(4, 0.05f);
    aFile.Byte(0).Byte(1).Byte(1).Float(12.5f).Float(-7.25f).Name("star.png");
    aFile.Points(3, {{0, 0}, {100, 0}, {50, 80}}).Points(4, {{1, 2}, {3, 4}});
    aFile.Byte(5).Float(1.5f).Word(2);
    const std::string anOriginal = aFile.Bytes();

    // A fixed seed makes the 600 damaged files the same on every run, so a failing iteration can
    // be repeated.
    std::mt19937 aRandom(36);
    RecordingImage aScreen(800, 600);
    for (int anIteration = 0; anIteration < 600; anIteration++)
    {
        std::string aBytes = anOriginal;
        // Each damaged file gets 1 to 8 edits. An edit overwrites a byte with a random value or
        // with 0xFF, cuts the file at a position, or inserts a byte from 0 to 7, which often lands
        // on a real tag. The empty() check stops the edits once a cut has removed everything,
        // since a modulo by zero size is not allowed.
        const int aChanges = 1 + static_cast<int>(aRandom() % 8);
        for (int i = 0; i < aChanges && !aBytes.empty(); i++)
        {
            const size_t aPos = aRandom() % aBytes.size();
            switch (aRandom() % 4)
            {
            case 0:
                aBytes[aPos] = static_cast<char>(aRandom());
                break;
            case 1:
                aBytes[aPos] = static_cast<char>(0xFF);
                break;
            case 2:
                aBytes.resize(aPos);
                break;
            default:
                aBytes.insert(aPos, 1, static_cast<char>(aRandom() % 8));
                break;
            }
        }
        SCOPED_TRACE(anIteration);
        // Even iterations run with the app's accelerated flag set and odd iterations without it.
        mApp->mAccelerated = anIteration % 2 == 0;
        {
            auto aSystem = Load(aBytes);
            aSystem->FireAt(400, 300);
            aSystem->StartPath(3);
            Ovra::Graphics g(&aScreen);
            for (int aStep = 0; aStep < 4; aStep++)
            {
                aSystem->Update(0.01f);
                aSystem->Render(&g);
            }
            // However the counts were damaged, the system never holds more than MAX_PARTICLES
            // particles.
            ASSERT_LE(aSystem->GetParticlesAlive(), ParticleSystem::MAX_PARTICLES);
            // Whether the save succeeds is not checked. It only has to run without error on
            // whatever was read.
            aSystem->SaveToFile((mDir / "mutated-out.psi").c_str());
            // The recorded draw calls are cleared so the recording does not keep growing over 600
            // iterations.
            aScreen.mCalls.clear();
        }
        ASSERT_EQ(CountedImage::sLive, 0);
    }
}
} // namespace
} // namespace ovratest
