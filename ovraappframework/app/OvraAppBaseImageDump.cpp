// The image-list dump: every software image the application holds as a PNG file and a
// 64 x 64 thumbnail, listed largest first on one HTML page with the memory of each buffer.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"
#include "platform/win32/Files.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace Ovra
{
namespace
{
// Thumbnails are always this many pixels wide and tall, whatever the image size.
constexpr int THUMB_SIZE = 64;

// The bytes each buffer of an image takes; 0 where it has none.
struct ImageMemory
{
    // The measured image; the other fields are byte estimates for it.
    MemoryImage* mImage = nullptr;
    int64_t mBits = 0;
    int64_t mPalettized = 0;
    int64_t mSurface = 0;
    int64_t mTexture = 0;
    int64_t mNativeAlpha = 0;
    int64_t mRLAlpha = 0;
    int64_t mRLAdditive = 0;

    int64_t Total() const
    {
        return mBits + mPalettized + mSurface + mTexture + mNativeAlpha + mRLAlpha + mRLAdditive;
    }
};

// The sizes are estimates from the dimensions. Bits and surface take 4 bytes a pixel and each
// run-length buffer one. A palettized image takes one index byte a pixel plus 1024 for the table.
// A 100 x 50 image with bits and a color table counts 20000 + 6024 bytes.
ImageMemory MeasureImage(MemoryImage* theImage)
{
    ImageMemory aMemory;
    aMemory.mImage = theImage;
    int64_t aPixels = static_cast<int64_t>(theImage->mWidth) * theImage->mHeight;
    if (theImage->mBits != nullptr)
        aMemory.mBits = aPixels * 4;
    if (theImage->mColorTable != nullptr)
        aMemory.mPalettized = aPixels + 1024;
    auto* aDDImage = dynamic_cast<DDImage*>(theImage);
    if (aDDImage != nullptr && aDDImage->mSurface != nullptr)
        aMemory.mSurface = aPixels * 4;
    if (theImage->mTextureData != nullptr)
        aMemory.mTexture = theImage->mTextureData->mTextureMemory;
    if (theImage->mNativeAlphaData != nullptr)
        aMemory.mNativeAlpha = theImage->mColorTable != nullptr ? 1024 : aPixels * 4;
    if (theImage->mRLAlphaData != nullptr)
        aMemory.mRLAlpha = aPixels;
    if (theImage->mRLAdditiveData != nullptr)
        aMemory.mRLAdditive = aPixels;
    return aMemory;
}

std::string Grouped(int64_t theBytes)
{
    // GroupThousands takes an int, so larger sizes are shown capped at INT_MAX.
    return GroupThousands(static_cast<int>(std::min<int64_t>(theBytes, INT_MAX)));
}

const char* TextureFormatName(PixelFormat theFormat)
{
    switch (theFormat)
    {
    case PixelFormat_A8R8G8B8:
        return "A8R8G8B8";
    case PixelFormat_A4R4G4B4:
        return "A4R4G4B4";
    case PixelFormat_R5G6B5:
        return "R5G6B5";
    case PixelFormat_Palette8:
        return "Palette8";
    default:
        // Unlisted formats print as an empty name.
        return "";
    }
}

// The page is a text file with Windows line ends.
class Page
{
public:
    // When the file cannot be opened, every write is skipped. Copying is deleted so only one
    // destructor closes the file.
    explicit Page(const std::string& thePath) : mFile(platform::OpenFile(thePath, "wb")) {}
    ~Page()
    {
        if (mFile != nullptr)
            std::fclose(mFile);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void Write(const std::string& theText)
    {
        if (mFile != nullptr)
            std::fwrite(theText.data(), 1, theText.size(), mFile);
    }
    void Line(const std::string& theText) { Write(theText + "\r\n"); }
    void Cell(const std::string& theText) { Line("<TD>" + theText + "</TD>"); }
    void ByteCell(const char* theName, int64_t theBytes)
    {
        // A zero size prints a blank cell, leaving gaps where an image has no such buffer.
        Cell(theBytes != 0 ? std::string(theName) + "<BR>" + Grouped(theBytes) : "&nbsp;");
    }
    void FlagCell(bool theFlag, const char* theName) { Cell(theFlag ? theName : "&nbsp;"); }

private:
    FILE* mFile;
};

// Nearest samples of theBits, the aspect ratio not kept.
std::vector<uint32_t> MakeThumbnail(const uint32_t* theBits, int theWidth, int theHeight)
{
    std::vector<uint32_t> aThumb(THUMB_SIZE * THUMB_SIZE);
    for (int y = 0; y < THUMB_SIZE; ++y)
    {
        // Each thumbnail pixel samples the source at its centre. With a width of 200, x 0 reads
        // column 100 / 64 = 1 and x 63 reads 12700 / 64 = 198, so indices stay below the width.
        // Width and height must be positive.
        int sy = static_cast<int>(theHeight * (y + 0.5)) / THUMB_SIZE;
        for (int x = 0; x < THUMB_SIZE; ++x)
        {
            int sx = static_cast<int>(theWidth * (x + 0.5)) / THUMB_SIZE;
            aThumb[y * THUMB_SIZE + x] = theBits[static_cast<size_t>(sy) * theWidth + sx];
        }
    }
    return aThumb;
}
} // namespace

void OvraAppBase::DumpImageList()
{
    std::string aFolder = GetAppDataFolder() + "_dump";
    // The old dump is removed first so no files from an earlier dump remain.
    DeleteTree(aFolder);
    // Creation can lag behind the delete: retry until the folder is there.
    while (CreateDirectoryA(aFolder.c_str(), nullptr))
        Sleep(100);
    aFolder += "\\";

    Page aPage(aFolder + "imagelist.html");
    std::time_t aNow = std::time(nullptr);
    std::string aTime;
    // If localtime fails, the heading has no time; the newline asctime ends with is dropped below.
    if (const std::tm* aLocal = std::localtime(&aNow))
        aTime = std::asctime(aLocal);
    if (!aTime.empty() && aTime.back() == '\n')
        aTime.pop_back();
    aPage.Line("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + aTime);
    aPage.Line("</B></FONT><BR>");

    // The loading thread makes and frees images meanwhile; the lock is re-entrant, so the
    // copies below register under it as usual.
    std::optional<AutoCrit> aLock;
    // Without a display no lock is taken.
    if (mDDInterface != nullptr)
        aLock.emplace(mDDInterface->mCritSect);

    std::vector<ImageMemory> anImages;
    ImageMemory aTotals;
    int64_t aTotal = 0;
    // Each image is measured once. The per-buffer sums feed the totals row, and aTotal feeds the
    // heading.
    for (MemoryImage* anImage : mMemoryImageSet)
    {
        ImageMemory aMemory = MeasureImage(anImage);
        aTotal += aMemory.Total();
        aTotals.mBits += aMemory.mBits;
        aTotals.mPalettized += aMemory.mPalettized;
        aTotals.mSurface += aMemory.mSurface;
        aTotals.mTexture += aMemory.mTexture;
        aTotals.mNativeAlpha += aMemory.mNativeAlpha;
        aTotals.mRLAlpha += aMemory.mRLAlpha;
        aTotals.mRLAdditive += aMemory.mRLAdditive;
        anImages.push_back(aMemory);
    }
    // Largest total first; stable_sort keeps equal totals in set order.
    std::stable_sort(anImages.begin(), anImages.end(),
                     [](const ImageMemory& a, const ImageMemory& b) { return a.Total() > b.Total(); });

    aPage.Line("Total Image Allocation: " + Grouped(aTotal) +
               " bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");
    for (size_t i = 0; i < anImages.size(); ++i)
    {
        const ImageMemory& aMemory = anImages[i];
        MemoryImage* anImage = aMemory.mImage;
        // File names follow the sorted rank, so img0000.png is the largest image. The page links
        // them before, and whether or not, the files are written.
        std::string anImageName = StrFormat("img%04d.png", static_cast<int>(i));
        std::string aThumbName = StrFormat("thumb%04d.jpg", static_cast<int>(i));

        aPage.Line("<TR>");
        aPage.Line(StrFormat("<TD><A HREF=%s><IMG SRC=%s WIDTH=%d HEIGHT=%d></A></TD>", anImageName.c_str(),
                             aThumbName.c_str(), THUMB_SIZE, THUMB_SIZE));
        aPage.Line("<TD ALIGN=RIGHT>" +
                   StrFormat("%d x %d<BR>%s bytes", anImage->mWidth, anImage->mHeight,
                             Grouped(aMemory.Total()).c_str()) +
                   "</TD>");
        aPage.ByteCell("mBits", aMemory.mBits);
        aPage.ByteCell("Palletized", aMemory.mPalettized);
        aPage.ByteCell("DDSurface", aMemory.mSurface);
        if (anImage->mTextureData != nullptr)
            aPage.Cell(std::string("Texture<BR>") + TextureFormatName(anImage->mTextureData->mPixelFormat) +
                       "<BR>" + Grouped(aMemory.mTexture));
        else
            aPage.Cell("&nbsp;");
        aPage.FlagCell(anImage->mIsVolatile, "Volatile");
        aPage.FlagCell(anImage->mForcedMode, "Forced");
        aPage.FlagCell(anImage->mHasAlpha, "HasAlpha");
        aPage.FlagCell(anImage->mHasTrans, "HasTrans");
        aPage.ByteCell("NativeAlpha", aMemory.mNativeAlpha);
        aPage.ByteCell("RLAlpha", aMemory.mRLAlpha);
        aPage.ByteCell("RLAdditive", aMemory.mRLAdditive);
        aPage.Cell(anImage->mFilePath.empty() ? "&nbsp;" : anImage->mFilePath);
        aPage.Line("</TR>");

        // An empty image, or one whose copy has no pixels, gets its row only.
        if (anImage->mWidth <= 0 || anImage->mHeight <= 0)
            continue;
        // Pixels are read from a copy rather than from the listed image itself.
        MemoryImage aCopy(*anImage);
        uint32_t* aBits = aCopy.GetBits();
        if (aBits == nullptr)
            continue;
        // The thumbnail is saved as JPEG and the full image as PNG.
        std::vector<uint32_t> aThumb = MakeThumbnail(aBits, aCopy.mWidth, aCopy.mHeight);
        ImageLib::WriteJPEGBits(aFolder + aThumbName, aThumb.data(), THUMB_SIZE, THUMB_SIZE);
        ImageLib::WritePNGBits(aFolder + anImageName, aBits, aCopy.mWidth, aCopy.mHeight);
    }

    // The totals row lines up with the image rows: the label under the thumbnail, then total bytes
    // under the size column and four buffer sums. Four blanks follow under the flags, then the
    // three alpha sums, then a blank under the path.
    aPage.Cell("Totals");
    for (int64_t aBytes : {aTotal, aTotals.mBits, aTotals.mPalettized, aTotals.mSurface, aTotals.mTexture})
        aPage.Cell(Grouped(aBytes));
    for (int i = 0; i < 4; ++i)
        aPage.Cell("&nbsp;");
    for (int64_t aBytes : {aTotals.mNativeAlpha, aTotals.mRLAlpha, aTotals.mRLAdditive})
        aPage.Cell(Grouped(aBytes));
    aPage.Cell("&nbsp;");
    aPage.Line("</TABLE></CENTER></BODY></HTML>");
}
} // namespace Ovra
