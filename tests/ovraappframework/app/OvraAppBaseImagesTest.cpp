// The application's images: the set every software image joins and leaves, the walks over
// it and the lock they hold, image files loaded into display images, copies of a
// rectangle, and the derived buffers built ahead of the first draw.
#include "ImageTestApp.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/CelAnimation.h"
#include "ovraappframework/media/ImageLib.h"

#include <functional>
#include <memory>
#include <thread>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Whether a thread other than the caller finds the lock taken.
bool LockedElsewhere(CritSect& theLock)
{
    bool aTaken = false;
    std::thread(
        [&theLock, &aTaken]
        {
            aTaken = theLock.mCriticalSection.try_lock();
            if (aTaken)
                theLock.mCriticalSection.unlock();
        })
        .join();
    return !aTaken;
}

struct WalkCall
{
    std::string mOp;
    bool mLocked;
};

class ImagesApp : public ImageTestApp
{
public:
    std::vector<MemoryImage*> mRemoved3DData;
    std::vector<bool> mRemoved3DDataLocked;

    void Remove3DData(MemoryImage* theImage) override
    {
        mRemoved3DData.push_back(theImage);
        mRemoved3DDataLocked.push_back(mDDInterface != nullptr && LockedElsewhere(mDDInterface->mCritSect));
        OvraAppBase::Remove3DData(theImage);
    }
};

// A software image that records what the application's walks ask of it.
class WalkProbe : public MemoryImage
{
public:
    OvraAppBase* mOwner;
    std::vector<WalkCall> mCalls;

    explicit WalkProbe(OvraAppBase* theApp) : MemoryImage(theApp), mOwner(theApp) {}

    void DeleteNativeBuffers() override { Record("DeleteNativeBuffers"); }
    void DeleteDerivedBuffers() override { Record("DeleteDerivedBuffers"); }
    void Reinitialize() override { Record("Reinitialize"); }

private:
    void Record(const char* theOp)
    {
        DDInterface* aDisplay = mOwner->mDDInterface;
        mCalls.push_back({theOp, aDisplay != nullptr && LockedElsewhere(aDisplay->mCritSect)});
    }
};

class AppImagesTest : public AppTest, public ::testing::WithParamInterface<bool>
{
protected:
    std::unique_ptr<ImagesApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<ImagesApp>();
        if (GetParam())
            mApp->CreateDDInterface();
    }

    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }
};

TEST_P(AppImagesTest, ImagesJoinAndLeaveTheSetAndLoseTheirTextures)
{
    auto* anImage = new DDImage(mApp->mDDInterface);
    MemoryImage aSoftware(mApp.get());
    EXPECT_EQ(mApp->mMemoryImageSet.count(anImage), 1u);
    EXPECT_EQ(mApp->mMemoryImageSet.count(&aSoftware), 1u);

    delete anImage;
    EXPECT_EQ(mApp->mMemoryImageSet.count(anImage), 0u);
    EXPECT_EQ(mApp->mMemoryImageSet.count(&aSoftware), 1u);
    // Released though it was never drawn in 3-D, under the lock when there is a display.
    ASSERT_EQ(mApp->mRemoved3DData, std::vector<MemoryImage*>{anImage});
    EXPECT_EQ(mApp->mRemoved3DDataLocked[0], GetParam());

    // An image the set never held still has its texture data dropped.
    MemoryImage aStranger(nullptr);
    mApp->RemoveMemoryImage(&aStranger);
    EXPECT_EQ(mApp->mRemoved3DData.back(), &aStranger);
    EXPECT_EQ(mApp->mMemoryImageSet.count(&aSoftware), 1u);
}

TEST_P(AppImagesTest, WalksReachEveryImageUnderTheDisplayLock)
{
    struct Case
    {
        const char* mOp;
        std::function<void(OvraAppBase&)> mWalk;
    };
    const Case aCases[] = {
        {"DeleteNativeBuffers", [](OvraAppBase& theApp) { theApp.DeleteNativeImageData(); }},
        {"DeleteDerivedBuffers", [](OvraAppBase& theApp) { theApp.DeleteExtraImageData(); }},
        {"Reinitialize", [](OvraAppBase& theApp) { theApp.ReInitImages(); }},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mOp);
        WalkProbe aFirst(mApp.get());
        WalkProbe aSecond(mApp.get());
        aCase.mWalk(*mApp);
        for (WalkProbe* aProbe : {&aFirst, &aSecond})
        {
            ASSERT_EQ(aProbe->mCalls.size(), 1u);
            EXPECT_EQ(aProbe->mCalls[0].mOp, aCase.mOp);
            EXPECT_EQ(aProbe->mCalls[0].mLocked, GetParam());
        }
    }
}

TEST_P(AppImagesTest, CopyImageTakesTheRectangleAndTheCelGrid)
{
    DDImage aSource(mApp->mDDInterface);
    std::vector<uint32_t> aBits(50 * 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 50; ++x)
            aBits[y * 50 + x] = 0xFF000000u | static_cast<uint32_t>(x << 8) | static_cast<uint32_t>(y);
    aBits[20 * 50 + 11] = 0x80123456; // partial alpha
    aBits[20 * 50 + 12] = 0x00FFFFFF; // transparent, with a colour
    aSource.SetBits(aBits.data(), 50, 70, true);
    aSource.mFilePath = "images/source.png";
    aSource.mNumCols = 5;
    aSource.mNumRows = 7;
    aSource.mCelAnimation = new CelAnimation;
    aSource.mCelAnimation->mKind = CelAnimLoop;
    aSource.mCelAnimation->Compute(5, 0, 0);

    std::unique_ptr<DDImage> aCopy(mApp->CopyImage(&aSource, TRectangle<int>(10, 20, 30, 40)));

    ASSERT_NE(aCopy, nullptr);
    EXPECT_EQ(aCopy->GetWidth(), 30);
    EXPECT_EQ(aCopy->GetHeight(), 40);
    uint32_t* aCopied = aCopy->GetBits();
    // Exact, whatever the alpha.
    EXPECT_EQ(aCopied[0], aBits[20 * 50 + 10]);
    EXPECT_EQ(aCopied[1], aBits[20 * 50 + 11]);
    EXPECT_EQ(aCopied[2], aBits[20 * 50 + 12]);
    EXPECT_EQ(aCopied[39 * 30 + 29], aBits[59 * 50 + 39]);
    EXPECT_EQ(aCopy->mNumCols, 5);
    EXPECT_EQ(aCopy->mNumRows, 7);
    ASSERT_NE(aCopy->mCelAnimation, nullptr);
    EXPECT_NE(aCopy->mCelAnimation, aSource.mCelAnimation);
    EXPECT_EQ(aCopy->mCelAnimation->mKind, CelAnimLoop);
    EXPECT_TRUE(aCopy->mFilePath.empty());
    EXPECT_EQ(mApp->mMemoryImageSet.count(aCopy.get()), 1u);

    // A rectangle reaching past the source: the rest stays transparent black.
    std::unique_ptr<DDImage> anOver(mApp->CopyImage(&aSource, TRectangle<int>(45, 65, 10, 10)));
    EXPECT_EQ(anOver->GetBits()[0], aBits[65 * 50 + 45]);
    EXPECT_EQ(anOver->GetBits()[4 * 10 + 4], aBits[69 * 50 + 49]);
    EXPECT_EQ(anOver->GetBits()[5 * 10 + 5], 0u);
    EXPECT_EQ(anOver->GetBits()[4 * 10 + 5], 0u);

    std::unique_ptr<DDImage> aWhole(mApp->CopyImage(&aSource));
    EXPECT_EQ(aWhole->GetWidth(), 50);
    EXPECT_EQ(aWhole->GetHeight(), 70);
    EXPECT_EQ(aWhole->GetBits()[69 * 50 + 49], aBits[69 * 50 + 49]);
}

TEST_P(AppImagesTest, BuildOperationsLeaveTheBufferOnTheImage)
{
    MemoryImage anImage(mApp.get());
    std::vector<uint32_t> aBits{0xFF102030, 0x00000000, 0x80FFFFFF, 0xFF000000};
    anImage.SetBits(aBits.data(), 2, 2, true);

    mApp->BuildAlphaRunLengths(&anImage);
    EXPECT_NE(anImage.mRLAlphaData, nullptr);

    mApp->BuildPremultipliedAlphaData(&anImage);
    mApp->BuildAdditiveRunLengths(&anImage);
    // Premultiplied data is built for a display's pixel format; none without a display.
    EXPECT_EQ(anImage.mNativeAlphaData != nullptr, GetParam());
    EXPECT_EQ(anImage.mRLAdditiveData != nullptr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Display, AppImagesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theInfo)
                         { return theInfo.param ? "WithDisplay" : "NoDisplay"; });

// The base GetImage over real files, through the image library.
class AppGetImageTest : public AppTest
{
};

TEST_F(AppGetImageTest, LoadsAFileIntoANewDisplayImage)
{
    TempDir aDir;
    ImageLib::Image aFile;
    uint32_t aPixels[6] = {0xFF0000FF, 0x00000000, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF123456};
    aFile.mWidth = 3;
    aFile.mHeight = 2;
    aFile.mBits = new uint32_t[6];
    std::copy(aPixels, aPixels + 6, aFile.mBits);
    std::string aPath = aDir.Path() + "/pet.png";
    ASSERT_TRUE(ImageLib::WritePNGImage(aPath, &aFile));

    OvraAppBase anApp;
    std::unique_ptr<DDImage> aCommitted(anApp.GetImage(aPath, true));
    ASSERT_NE(aCommitted, nullptr);
    EXPECT_EQ(aCommitted->GetWidth(), 3);
    EXPECT_EQ(aCommitted->GetHeight(), 2);
    EXPECT_EQ(aCommitted->mFilePath, aPath);
    EXPECT_TRUE(std::equal(aPixels, aPixels + 6, aCommitted->GetBits()));
    // The decoded array became the image's, with room for the check word past the pixels.
    EXPECT_EQ(aCommitted->mBits[6], MEMORYCHECK_ID);
    // Committed: the transparency scan has run.
    EXPECT_FALSE(aCommitted->mBitsChanged);
    EXPECT_TRUE(aCommitted->mHasTrans);

    std::unique_ptr<DDImage> anUncommitted(anApp.GetImage(aPath, false));
    ASSERT_NE(anUncommitted, nullptr);
    EXPECT_TRUE(anUncommitted->mBitsChanged);
    EXPECT_NE(anUncommitted.get(), aCommitted.get());

    EXPECT_EQ(anApp.GetImage(aDir.Path() + "/missing.png", true), nullptr);
}

// A picture decoded ahead is what the first GetImage of its name gives, read from the file as it
// was then; later requests, other names and other alpha settings read the file again.
TEST_F(AppGetImageTest, APredecodedPictureIsTakenOnceByItsExactName)
{
    TempDir aDir;
    auto aWrite = [&](const std::string& thePath, uint32_t thePixel)
    {
        ImageLib::Image aFile;
        aFile.mWidth = 2;
        aFile.mHeight = 1;
        aFile.mBits = new uint32_t[2]{thePixel, 0xFF000000 | thePixel};
        return ImageLib::WritePNGImage(thePath, &aFile);
    };
    const std::string aPath = aDir.Path() + "/pet.png";
    ASSERT_TRUE(aWrite(aPath, 0xFF102030));

    OvraAppBase anApp;
    EXPECT_TRUE(anApp.PredecodeImage(aPath));
    EXPECT_FALSE(anApp.PredecodeImage(aPath)) << "already waiting";
    EXPECT_FALSE(anApp.PredecodeImage(aDir.Path() + "/missing.png"));
    EXPECT_EQ(anApp.GetPredecodedImageCount(), 1u);
    // The file changes after the decode: the first request shows the decode, the second the file.
    ASSERT_TRUE(aWrite(aPath, 0xFF405060));
    std::unique_ptr<DDImage> aFirst(anApp.GetImage(aPath, true));
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(aFirst->mFilePath, aPath);
    EXPECT_EQ(aFirst->GetBits()[0], 0xFF102030u);
    EXPECT_EQ(anApp.GetPredecodedImageCount(), 0u);
    std::unique_ptr<DDImage> aSecond(anApp.GetImage(aPath, true));
    ASSERT_NE(aSecond, nullptr);
    EXPECT_EQ(aSecond->GetBits()[0], 0xFF405060u);

    // Decoded under another compose colour, the picture is not taken.
    ASSERT_TRUE(anApp.PredecodeImage(aPath));
    ASSERT_TRUE(aWrite(aPath, 0xFF708090));
    const int aColour = ImageLib::gAlphaComposeColor;
    ImageLib::gAlphaComposeColor = aColour ^ 0x010101;
    std::unique_ptr<DDImage> aThird(anApp.GetImage(aPath, true));
    ImageLib::gAlphaComposeColor = aColour;
    ASSERT_NE(aThird, nullptr);
    EXPECT_EQ(aThird->GetBits()[0], 0xFF708090u);
    EXPECT_EQ(anApp.GetPredecodedImageCount(), 0u);
}
} // namespace
