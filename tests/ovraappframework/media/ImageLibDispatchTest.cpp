/*
 * Checks how ImageLib::GetImage turns a name into a file. A name with no extension tries each
 * format in EXTENSIONS order until one decodes, while a name with an extension tries only that
 * format. An alpha image beside a colour image is merged into its alpha channel. Every test runs
 * twice, over loose files and over a pak archive; Place collects the files, and Ready, which must
 * follow every Place, builds and mounts the archive. Widths tell which file was read, and pixel
 * vectors show the merge.
 */
#include "ovraappframework/media/ImageLib.h"

#include "ImageTestFiles.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "platform/j2k/J2KCodec.h"
#include "tests/support/J2KTestEncoder.h"
#include "tests/support/TempDir.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace imagetest;
using ovratest::TempDirTest;

namespace
{
// The search order the tests expect for names without an extension; index k is format k in
// FormatBytes.
const char* const EXTENSIONS[] = {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2"};

// Files from the loose file system, or (parameter true) from a mounted pak archive. Each
// format's file is one pixel high and as wide as its place in the search order, so the
// width tells which file was read.
class ImageLibDispatchTest : public TempDirTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        platform::RegisterJ2KCodecModule();
        ImageLib::LoadJPEG2000Codec();
    }

    // ImageLib's writers write files, so the image goes to a scratch file that is read back and
    // deleted. The writers take a non-const pointer, hence the cast.
    std::string WrittenBytes(bool (*theWriter)(const std::string&, ImageLib::Image*),
                             const ImageLib::Image& theImage)
    {
        EXPECT_TRUE(theWriter("scratch", const_cast<ImageLib::Image*>(&theImage)));
        std::string aBytes = mDir.Read("scratch");
        std::remove((mDir / "scratch").c_str());
        return aBytes;
    }

    // Width k + 1 marks format k: .tga is 1 pixel wide and .jp2 is 6. Cases 4 and 5 share the J2K
    // encoder.
    std::string FormatBytes(int theFormat)
    {
        int aWidth = theFormat + 1;
        ImagePtr anImage = NewImage(aWidth, 1, std::vector<uint32_t>(aWidth, 0xFF808080));
        switch (theFormat)
        {
        case 0:
            return WrittenBytes(ImageLib::WriteTGAImage, *anImage);
        case 1:
            return WrittenBytes(ImageLib::WriteJPEGImage, *anImage);
        case 2:
            return WrittenBytes(ImageLib::WritePNGImage, *anImage);
        case 3:
        {
            GifFrame aFrame{aWidth, 1, std::vector<uint8_t>(aWidth, 1)};
            return GifHeader("GIF89a", aWidth, 1, {0, 0x808080}) + GifImage(aFrame) + ";";
        }
        default:
            return ovratest::EncodeJ2K(aWidth, 1, 3, std::vector<uint8_t>(aWidth * 3, 0x80), theFormat == 5);
        }
    }

    std::string PNGBytes(int theWidth, const std::vector<uint32_t>& thePixels)
    {
        return WrittenBytes(ImageLib::WritePNGImage, *NewImage(theWidth, 1, thePixels));
    }

    // In pak mode names are stored with backslashes, and the tests still look them up with '/'.
    void Place(const std::string& theName, const std::string& theBytes)
    {
        if (GetParam())
        {
            std::string aName = theName;
            std::replace(aName.begin(), aName.end(), '/', '\\');
            mPak.Add(aName, theBytes);
        }
        else
            mDir.Write(theName, theBytes);
    }

    // Only pak mode has work here: the archive is built from every Place so far, written to
    // images.pak and mounted through gPakInterface.
    void Ready()
    {
        if (!GetParam())
            return;
        std::string anArchive, anError;
        ASSERT_TRUE(mPak.Build(anArchive, anError)) << anError;
        mDir.Write("images.pak", anArchive);
        ASSERT_TRUE(gPakInterface->AddPakFile("images.pak"));
    }

    // 0 stands for no image.
    static int WidthOf(const std::string& theName, bool theLookForAlpha = true)
    {
        ImagePtr anImage(ImageLib::GetImage(theName, theLookForAlpha));
        return anImage ? anImage->GetWidth() : 0;
    }

    static std::vector<uint32_t> PixelsOf(const std::string& theName, bool theLookForAlpha = true)
    {
        ImagePtr anImage(ImageLib::GetImage(theName, theLookForAlpha));
        return anImage ? Pixels(*anImage) : std::vector<uint32_t>();
    }

    PakWriter mPak;
};

TEST_P(ImageLibDispatchTest, NameWithoutExtensionTriesEveryFormatInOrder)
{
    // "o<k>" has the files of format k and every later one.
    for (int k = 0; k < 6; ++k)
        for (int aFormat = k; aFormat < 6; ++aFormat)
            Place("o" + std::to_string(k) + EXTENSIONS[aFormat], FormatBytes(aFormat));
    // A file that cannot be decoded passes the turn on.
    Place("broken.tga", "not a targa file");
    Place("broken.png", FormatBytes(2));
    Place("dir.v2/foo.gif", FormatBytes(3));
    Ready();

    // o<k> lacks every format before k, so the first hit is format k, with width k + 1.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(WidthOf("o" + std::to_string(k)), k + 1) << EXTENSIONS[k];
    // broken.tga exists but does not decode, and no .jpg exists, so the .png of width 3 is read.
    EXPECT_EQ(WidthOf("broken"), 3);
    // The dot in "dir.v2" is not taken as an extension, so every format is tried and the GIF of
    // width 4 is found.
    EXPECT_EQ(WidthOf("dir.v2/foo"), 4);
    EXPECT_EQ(WidthOf("dir.v2\\foo"), 4);
    // No file of any format gives no image.
    EXPECT_EQ(WidthOf("nothing"), 0);
}

TEST_P(ImageLibDispatchTest, NameWithExtensionTriesOneFormat)
{
    Place("foo.tga", FormatBytes(0));
    Place("foo.png", FormatBytes(2));
    Place("bar.tga", FormatBytes(0));
    Place("pic.bmp", WrittenBytes(ImageLib::WriteBMPImage, *NewImage(1, 1, {0xFF000000})));
    Place("pic.png", FormatBytes(2));
    Place("dir.v2/foo.gif", FormatBytes(3));
    Ready();

    // Extensions match regardless of case.
    EXPECT_EQ(WidthOf("foo.PNG"), 3);
    EXPECT_EQ(WidthOf("foo.png"), 3);
    EXPECT_EQ(WidthOf("foo.tga"), 1);
    EXPECT_EQ(WidthOf("bar.PNG"), 0) << "no other format is tried";
    // BMP is not one of the formats read, and pic.png is not tried in its place.
    EXPECT_EQ(WidthOf("pic.bmp"), 0);
    EXPECT_EQ(WidthOf("dir.v2/foo.GIF"), 4);
    // The named .png does not exist, and the .gif beside it is not used.
    EXPECT_EQ(WidthOf("dir.v2/foo.png"), 0);
}

TEST_P(ImageLibDispatchTest, AlphaImagesGiveTheirBlueAsAlpha)
{
    const std::vector<uint32_t> COLORS = {0xFF112233, 0xFF445566, 0xFF778899};
    // Only the blue channel counts.
    const std::vector<uint32_t> ALPHAS = {0xFF12AB00, 0x7FCDEF80, 0x00FFFFFF};
    // The blue byte of each alpha pixel becomes the colour pixel's alpha: blues 0x00, 0x80 and
    // 0xFF give alphas 0x00, 0x80 and 0xFF.
    const std::vector<uint32_t> MERGED = {0x00112233, 0x80445566, 0xFF778899};
    Place("a.png", PNGBytes(3, COLORS));
    Place("_a.png", PNGBytes(3, ALPHAS));
    Place("_b.png", PNGBytes(3, ALPHAS));
    Place("c.png", PNGBytes(3, COLORS));
    // This alpha file is 2 pixels wide against 3, so "c" stays unmerged.
    Place("_c.png", PNGBytes(2, {ALPHAS[0], ALPHAS[1]}));
    Place("d.png", PNGBytes(3, COLORS));
    Place("d_.png", PNGBytes(3, ALPHAS));
    Place("sub/e.png", PNGBytes(3, COLORS));
    // An alpha image in another format works too: the palette's blue bytes 00, 80 and FF match the
    // PNG alphas.
    Place("sub/_e.gif", GifHeader("GIF89a", 3, 1, {0x000000, 0x808080, 0xFFFFFF, 0}) +
                            GifImage(GifFrame{3, 1, {0, 1, 2}}) + ";");
    Ready();

    EXPECT_EQ(PixelsOf("a"), MERGED);
    EXPECT_EQ(PixelsOf("a.png"), MERGED);
    EXPECT_EQ(PixelsOf("a", false), COLORS);
    EXPECT_EQ(PixelsOf("d"), MERGED) << "the name followed by '_'";
    EXPECT_EQ(PixelsOf("sub/e"), MERGED);
    EXPECT_EQ(PixelsOf("c"), COLORS) << "an alpha image of another size is ignored";

    // Only _b.png exists. The alpha image alone yields pixels of gAlphaComposeColor, white here,
    // with its blue as alpha.
    EXPECT_EQ(PixelsOf("b"), std::vector<uint32_t>({0x00FFFFFF, 0x80FFFFFF, 0xFFFFFFFF}));
    ImageLib::gAlphaComposeColor = 0x123456;
    EXPECT_EQ(PixelsOf("b"), std::vector<uint32_t>({0x00123456, 0x80123456, 0xFF123456}));

    // With automatic alpha off, no underscore file is looked up: "a" gives plain colours, and "b",
    // with no colour file, gives nothing.
    ImageLib::gAutoLoadAlpha = false;
    EXPECT_EQ(PixelsOf("a"), COLORS);
    EXPECT_EQ(PixelsOf("b"), std::vector<uint32_t>());
    // This is a global flag, so it is set back for the tests that follow.
    ImageLib::gAutoLoadAlpha = true;
}

// Names each instance Loose or Pak.
INSTANTIATE_TEST_SUITE_P(LooseAndPak, ImageLibDispatchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theInfo)
                         { return theInfo.param ? "Pak" : "Loose"; });
} // namespace
