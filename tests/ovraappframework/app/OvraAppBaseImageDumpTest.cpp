// The image-list dump: its page, the full-size PNG files and the thumbnails.
#include "TestApp.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Each test gets a fresh TestApp whose app data folder lies under the temporary home, so the dump
// lands in appdata/_dump.
class ImageDumpTest : public AppTest
{
protected:
    std::unique_ptr<TestApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        CreateDirectories(mHome / "appdata");
        SetAppDataFolder(mHome.Path() + "/appdata/");
        mApp = std::make_unique<TestApp>();
        // The app starts with no images; images created later appear in the dump without being
        // handed to the app, as the empty-image test shows.
        ASSERT_TRUE(mApp->mMemoryImageSet.empty());
    }
    void TearDown() override
    {
        // The app is destroyed while the folder is still set, and the folder is then cleared so
        // later tests start without it.
        mApp.reset();
        SetAppDataFolder("");
        AppTest::TearDown();
    }

    std::string Page() { return mHome.Read("appdata/_dump/imagelist.html"); }
    std::string DumpFile(const std::string& theName) { return mHome / ("appdata/_dump/" + theName); }

    // A 32-bit image of theWidth x theHeight from theColor (x, y).
    template <class ColorAt>
    std::unique_ptr<MemoryImage> NewImage(int theWidth, int theHeight, ColorAt theColor)
    {
        // Pixels are filled row by row at y * width + x, then marked as changed.
        auto anImage = std::make_unique<MemoryImage>();
        anImage->Create(theWidth, theHeight);
        uint32_t* aBits = anImage->GetBits();
        for (int y = 0; y < theHeight; ++y)
            for (int x = 0; x < theWidth; ++x)
                aBits[y * theWidth + x] = theColor(x, y);
        anImage->MarkBitsChanged();
        return anImage;
    }

    // The lines of the page between theStart and theEnd (both excluded).
    static std::vector<std::string> Lines(const std::string& thePage)
    {
        std::vector<std::string> aLines;
        size_t aStart = 0;
        // Splits on CR LF only; any trailing piece without CR LF is left out and fails the check
        // below.
        for (size_t anEnd; (anEnd = thePage.find("\r\n", aStart)) != std::string::npos; aStart = anEnd + 2)
            aLines.push_back(thePage.substr(aStart, anEnd - aStart));
        EXPECT_EQ(aStart, thePage.size()) << "every line ends in CR LF";
        return aLines;
    }
};

TEST_F(ImageDumpTest, WithNoImagesThePageHoldsTheHeadAndZeroTotals)
{
    mApp->DumpImageList();
    std::vector<std::string> aLines = Lines(Page());
    // 18 lines: the timestamp line, the closing tags, the total line, fourteen totals cells and
    // the page end.
    ASSERT_EQ(aLines.size(), 18u);
    // The heading must hold a ctime-style timestamp: weekday, month, space-padded day, time and
    // year.
    EXPECT_TRUE(
        std::regex_match(aLines[0], std::regex("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=\\+2><B>"
                                               "\\w{3} \\w{3} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << aLines[0];
    std::vector<std::string> aRest(aLines.begin() + 1, aLines.end());
    std::vector<std::string> kExpected = {"</B></FONT><BR>",
                                          "Total Image Allocation: 0 bytes<BR><TABLE BORDER=1 CELLSPACING=0 "
                                          "CELLPADDING=4>",
                                          "<TD>Totals</TD>"};
    for (int i = 0; i < 5; ++i)
        kExpected.push_back("<TD>0</TD>");
    for (int i = 0; i < 4; ++i)
        kExpected.push_back("<TD>&nbsp;</TD>");
    for (int i = 0; i < 3; ++i)
        kExpected.push_back("<TD>0</TD>");
    kExpected.push_back("<TD>&nbsp;</TD>");
    kExpected.push_back("</TABLE></CENTER></BODY></HTML>");
    EXPECT_EQ(aRest, kExpected);
}

TEST_F(ImageDumpTest, RowsListLargestFirstWithFourteenCellsAndTheFiles)
{
    // A half-transparent 4 × 3 image with a file path, marked volatile and forced into a
    // transparency mode; its row shows these in the Volatile, Forced and HasAlpha cells and the
    // path in the last cell.
    auto aSmall = NewImage(4, 3, [](int, int) { return 0x80FF0000u; });
    aSmall->mFilePath = "images\\small.png";
    aSmall->SetVolatile(true);
    aSmall->ForceTransparencyMode(false, true);
    auto aPalettized = NewImage(100, 50, [](int x, int) { return x < 50 ? 0xFF00FF00u : 0xFF0000FFu; });
    // There are only two colours, so the conversion to a palette succeeds.
    ASSERT_TRUE(aPalettized->ConvertToPalette());
    mApp->DumpImageList();

    std::vector<std::string> aLines = Lines(Page());
    // Larger allocation first. The palettised image takes 100 × 50 index bytes plus a 256-entry
    // table of 4 bytes, 5000 + 1024 = 6,024, against 4 × 3 × 4 = 48 for the small one, so the
    // total is 6,072. Each row has fourteen cells, like the totals row.
    std::vector<std::string> kRows = {
        "<TR>",
        "<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>",
        "<TD ALIGN=RIGHT>100 x 50<BR>6,024 bytes</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>Palletized<BR>6,024</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "</TR>",
        "<TR>",
        "<TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>",
        "<TD ALIGN=RIGHT>4 x 3<BR>48 bytes</TD>",
        "<TD>mBits<BR>48</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>Volatile</TD>",
        "<TD>Forced</TD>",
        "<TD>HasAlpha</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>&nbsp;</TD>",
        "<TD>images\\small.png</TD>",
        "</TR>",
        "<TD>Totals</TD>",
        "<TD>6,072</TD>",
        "<TD>48</TD>",
        "<TD>6,024</TD>",
        "<TD>0</TD>",
        "<TD>0</TD>",
    };
    // Checked first so the slice below stays inside the page.
    ASSERT_GE(aLines.size(), 3 + kRows.size());
    EXPECT_EQ(aLines[2],
              "Total Image Allocation: 6,072 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");
    EXPECT_EQ(std::vector<std::string>(aLines.begin() + 3, aLines.begin() + 3 + kRows.size()), kRows);

    // The palettised image is written from a copy's pixels and stays palettised.
    EXPECT_NE(aPalettized->mColorTable, nullptr);
    // Dumping did not give the palettised image 32-bit bits, yet the PNG holds its original
    // colours at columns 0 and 99.
    EXPECT_EQ(aPalettized->mBits, nullptr);
    std::unique_ptr<ImageLib::Image> aPNG(ImageLib::GetImage(DumpFile("img0000.png"), false));
    ASSERT_NE(aPNG, nullptr);
    ASSERT_EQ(aPNG->mWidth, 100);
    ASSERT_EQ(aPNG->mHeight, 50);
    EXPECT_EQ(aPNG->mBits[0], 0xFF00FF00u);
    EXPECT_EQ(aPNG->mBits[99], 0xFF0000FFu);
    // Thumbnails are 64 × 64 whatever the source size, even for the 4 × 3 image.
    std::unique_ptr<ImageLib::Image> aThumb(ImageLib::GetImage(DumpFile("thumb0001.jpg"), false));
    ASSERT_NE(aThumb, nullptr);
    EXPECT_EQ(aThumb->mWidth, 64);
    EXPECT_EQ(aThumb->mHeight, 64);
    // Only the images that are still there: a second dump drops the vanished one's files.
    aPalettized.reset();
    // With one image left, it becomes img0000, and the files numbered 0001 from the first dump are
    // removed.
    mApp->DumpImageList();
    EXPECT_TRUE(FileExists(DumpFile("img0000.png")));
    EXPECT_FALSE(FileExists(DumpFile("img0001.png")));
    EXPECT_FALSE(FileExists(DumpFile("thumb0001.jpg")));
}

TEST_F(ImageDumpTest, ThumbnailsSampleTheNearestSourcePixel)
{
    // White exactly where the thumbnail samples a 640 x 480 image (columns 10x + 5, rows
    // (480y + 240) / 64: 3, 11, 18 ... 476), black everywhere else: a thumbnail that samples
    // right is all white, and the JPEG keeps an all-white picture white.
    auto isSampledRow = [](int y)
    {
        // A source row counts as sampled when one of the 64 thumbnail rows maps onto it.
        for (int r = 0; r < 64; ++r)
            if ((480 * r + 240) / 64 == y)
                return true;
        return false;
    };
    EXPECT_TRUE(isSampledRow(3) && isSampledRow(11) && isSampledRow(18) && isSampledRow(476));
    auto anImage = NewImage(
        640, 480, [&](int x, int y) { return (x % 10 == 5 && isSampledRow(y)) ? 0xFFFFFFFFu : 0xFF000000u; });
    mApp->DumpImageList();
    std::unique_ptr<ImageLib::Image> aThumb(ImageLib::GetImage(DumpFile("thumb0000.jpg"), false));
    ASSERT_NE(aThumb, nullptr);
    int aDark = 0;
    for (int i = 0; i < 64 * 64; ++i)
        aDark += (aThumb->mBits[i] & 0xFF) < 200;
    EXPECT_EQ(aDark, 0);
}

TEST_F(ImageDumpTest, AnEmptyImageGetsItsRowButNoFiles)
{
    // Never created, so it is 0 x 0 and has no pixels to write.
    MemoryImage anEmpty;
    mApp->DumpImageList();
    std::string aPage = Page();
    EXPECT_NE(aPage.find("<TD ALIGN=RIGHT>0 x 0<BR>0 bytes</TD>"), std::string::npos);
    EXPECT_FALSE(FileExists(DumpFile("img0000.png")));
    EXPECT_FALSE(FileExists(DumpFile("thumb0000.jpg")));
}
} // namespace
