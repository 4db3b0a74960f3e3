/*
 * Builds a User whose reward items load their pictures from the sample Image folder, copied into a
 * temporary directory, and checks that every item gets a 64 by 64 picture with no assertion
 * raised. FileItemImages reads each path with ImageLib and returns a MemoryImage copy it owns, or
 * null if the file can't be read.
 */
#include "brisklet/shell/ItemImageSource.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// Loads the pictures from the files, as the image cache does on its first request.
class FileItemImages : public ItemImageSource
{
public:
    Ovra::Image* GetImage(int, const std::string& thePath) override
    {
        std::unique_ptr<ImageLib::Image> aFile(ImageLib::GetImage(thePath));
        if (aFile == nullptr)
            return nullptr;
        // The source owns the copies, and anImages is declared before aUser, so the pictures
        // outlive the user holding them.
        mImages.push_back(std::make_unique<Ovra::MemoryImage>());
        mImages.back()->SetBits(aFile->GetBits(), aFile->GetWidth(), aFile->GetHeight(), true);
        return mImages.back().get();
    }

private:
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mImages;
};

TEST(SampleItemPicturesTest, EveryRewardItemFindsItsPictureInTheSampleData)
{
    ovratest::TempDir aDir(true);
    std::filesystem::copy(std::string(OVRA_SAMPLE_DATA) + "/Image", aDir / "Image",
                          std::filesystem::copy_options::recursive);
    ovratest::AssertCatcher anAsserts;
    FileItemImages anImages;
    User aUser(nullptr, &anImages);
    EXPECT_TRUE(anAsserts.Records().empty());
    for (const RewardItem& anItem : aUser.mRewardItems)
    {
        ASSERT_NE(anItem.mImage, nullptr) << "item " << anItem.mId;
        EXPECT_EQ(anItem.mImage->mWidth, 64);
        EXPECT_EQ(anItem.mImage->mHeight, 64);
    }
}
} // namespace
