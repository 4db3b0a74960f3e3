// The image cache: the caller-id side and the path side, each loading a file once, kept
// apart from each other, failed loads never found again, and the images freed with it.
#include "brisklet/shell/ImageCache.h"

#include "tests/ovraappframework/app/ImageTestApp.h"

#include "ovraappframework/graphics/Image.h"

#include <algorithm>
#include <memory>

using namespace ovratest;

namespace
{
class ImageCacheTest : public AppTest
{
protected:
    std::unique_ptr<ImageTestApp> mApp;
    std::unique_ptr<ImageCache> mCache;

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<ImageTestApp>();
        mCache = std::make_unique<ImageCache>();
        mCache->Init(mApp.get());
    }

    void TearDown() override
    {
        mCache.reset();
        mApp.reset();
        AppTest::TearDown();
    }

    size_t LoadsOf(const std::string& thePath)
    {
        auto aLoads = mApp->Loads();
        return static_cast<size_t>(std::count(aLoads.begin(), aLoads.end(), thePath));
    }
};

TEST_F(ImageCacheTest, IdSideLoadsOncePerIdAndKeepsTheFirstImage)
{
    Ovra::Image* aFirst = mCache->GetImage(42000, "Artwork/ui/box.png");
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(aFirst->mFilePath, "Artwork/ui/box.png");
    EXPECT_EQ(mCache->GetImage(42000, "Artwork/ui/box.png"), aFirst);
    // An id that holds an image answers with it whatever path is asked for.
    EXPECT_EQ(mCache->GetImage(42000, "Artwork/ui/other.png"), aFirst);
    EXPECT_EQ(LoadsOf("Artwork/ui/box.png"), 1u);
    EXPECT_EQ(LoadsOf("Artwork/ui/other.png"), 0u);

    // The same file under another id is an image of its own.
    Ovra::Image* aSecond = mCache->GetImage(40000, "Artwork/ui/box.png");
    ASSERT_NE(aSecond, nullptr);
    EXPECT_NE(aSecond, aFirst);
    EXPECT_EQ(LoadsOf("Artwork/ui/box.png"), 2u);
}

TEST_F(ImageCacheTest, ContainsOnlyIdsHoldingALoadedImage)
{
    EXPECT_FALSE(mCache->Contains(5));
    mCache->GetImage(5, "Artwork/help/bg_help.png");
    EXPECT_TRUE(mCache->Contains(5));

    EXPECT_EQ(mCache->GetImage(6, "missing/bg.png"), nullptr);
    EXPECT_FALSE(mCache->Contains(6));
    // A failed id is not stuck: the next request loads again and keeps what it gets.
    EXPECT_EQ(mCache->GetImage(6, "missing/bg.png"), nullptr);
    EXPECT_EQ(LoadsOf("missing/bg.png"), 2u);
    Ovra::Image* aLoaded = mCache->GetImage(6, "Artwork/help/bg_help1.png");
    ASSERT_NE(aLoaded, nullptr);
    EXPECT_TRUE(mCache->Contains(6));
    EXPECT_EQ(mCache->GetImage(6, "missing/bg.png"), aLoaded);
}

TEST_F(ImageCacheTest, PathSideFindsAPathAgainAndHandsOutKeysInOrder)
{
    int anId = 99;
    Ovra::Image* aWait = mCache->FindOrLoadByPath(&anId, "Image/cha/char_0013_wait_S");
    ASSERT_NE(aWait, nullptr);
    EXPECT_EQ(anId, 0);
    Ovra::Image* anEat = mCache->FindOrLoadByPath(&anId, "Image/cha/char_0018_eat_L");
    ASSERT_NE(anEat, nullptr);
    EXPECT_EQ(anId, 1);

    // Found again without loading, the map unchanged.
    EXPECT_EQ(mCache->FindOrLoadByPath(&anId, "Image/cha/char_0018_eat_L"), anEat);
    EXPECT_EQ(anId, 1);
    EXPECT_EQ(mCache->GetImageByPath("Image/cha/char_0013_wait_S"), aWait);
    EXPECT_EQ(mCache->mPathMap.size(), 2u);
    EXPECT_EQ(LoadsOf("Image/cha/char_0018_eat_L"), 1u);

    // Paths compare exactly: another spelling is another entry.
    Ovra::Image* anUpper = mCache->FindOrLoadByPath(&anId, "Image/cha/CHAR_0018_eat_L");
    ASSERT_NE(anUpper, nullptr);
    EXPECT_NE(anUpper, anEat);
    EXPECT_EQ(anId, 2);
}

TEST_F(ImageCacheTest, FailedPathIsNeverFoundAndLeavesNoGapInKeys)
{
    mCache->GetImageByPath("Image/a");
    int anId = 99;
    EXPECT_EQ(mCache->FindOrLoadByPath(&anId, "missing/char_0017_bark_S"), nullptr);
    EXPECT_EQ(anId, -1);
    EXPECT_EQ(mCache->GetImageByPath("missing/char_0017_bark_S"), nullptr);
    EXPECT_EQ(LoadsOf("missing/char_0017_bark_S"), 2u);
    EXPECT_EQ(mCache->mPathMap.size(), 1u);

    EXPECT_NE(mCache->FindOrLoadByPath(&anId, "Image/b"), nullptr);
    EXPECT_EQ(anId, 1);
}

TEST_F(ImageCacheTest, SidesAreIndependent)
{
    Ovra::Image* aById = mCache->GetImage(47, "Artwork/gamming/menu1");
    Ovra::Image* aByPath = mCache->GetImageByPath("Artwork/gamming/menu1");
    ASSERT_NE(aById, nullptr);
    ASSERT_NE(aByPath, nullptr);
    EXPECT_NE(aById, aByPath);
    EXPECT_FALSE(mCache->Contains(0)); // the path side's key 0 is not an id
    EXPECT_EQ(LoadsOf("Artwork/gamming/menu1"), 2u);
}

TEST_F(ImageCacheTest, DestroyingTheCacheFreesEveryImageItLoaded)
{
    size_t aBefore = mApp->mMemoryImageSet.size();
    mCache->GetImage(1, "Artwork/btn_ok");
    mCache->GetImage(2, "Artwork/btn_ok");
    mCache->GetImageByPath("Artwork/btn_ok");
    mCache->GetImageByPath("Image/floor");
    EXPECT_EQ(mApp->mMemoryImageSet.size(), aBefore + 4);
    mCache.reset();
    EXPECT_EQ(mApp->mMemoryImageSet.size(), aBefore);
}
} // namespace

TEST_F(ImageCacheTest, FindByPathNeverLoads)
{
    Ovra::Image* aWait = mCache->GetImageByPath("Image/cha/char_0013_wait_S");
    ASSERT_NE(aWait, nullptr);
    const size_t aLoadCount = mApp->Loads().size();

    EXPECT_EQ(mCache->FindByPath("Image/cha/char_0013_wait_S"), aWait);
    EXPECT_EQ(mCache->FindByPath("Image/cha/char_0013_stand_S"), nullptr);
    // The id side is not searched.
    EXPECT_NE(mCache->GetImage(7, "Image/cha/char_0014_wait_S"), nullptr);
    EXPECT_EQ(mCache->FindByPath("Image/cha/char_0014_wait_S"), nullptr);

    EXPECT_EQ(mApp->Loads().size(), aLoadCount + 1);
    EXPECT_EQ(mCache->mPathMap.size(), 1u);
}
