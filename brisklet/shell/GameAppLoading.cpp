// The loading procedure: the images of the four lists and the sounds, on the loading thread.
#include "brisklet/shell/GameApp.h"

#include "brisklet/shell/ScreenPictures.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/media/SoundManager.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Time.h"

#include <cstdio>
#include <set>
#include <string>

namespace Ovra
{
const LoadingImageEntry gLoadingImages[LOADING_IMAGE_COUNT] = {
#define LOADING_IMAGE(PART, ID, PATH, COLUMNS) {#PART[0], PATH, COLUMNS, -1, -1, -1, -1},
#define LOADING_PET(ID, PATH, GROUP, INDEX, ACTION, SIZE, COLUMNS)                                           \
    {'B', PATH, COLUMNS, GROUP, INDEX, ACTION, SIZE},
#include "brisklet/shell/LoadingList.def"
};

const LoadingCachedEntry gLoadingCached[] = {
#define LOADING_CACHED(ID, PATH, COLUMNS) {-1, -1, PATH, COLUMNS},
#define LOADING_CUSTOMER(ROW, COLUMN, PATH, COLUMNS) {ROW, COLUMN, PATH, COLUMNS},
#include "brisklet/shell/LoadingList.def"
};
const int gLoadingCachedCount = sizeof(gLoadingCached) / sizeof(gLoadingCached[0]);

const LoadingSoundEntry gLoadingSounds[] = {
#define LOADING_SOUND(ID, PATH) {ID, PATH},
#include "brisklet/shell/LoadingList.def"
};
const int gLoadingSoundCount = sizeof(gLoadingSounds) / sizeof(gLoadingSounds[0]);

namespace
{
// The longest the loading waits for the logos.
constexpr uint32_t LOGO_WAIT_MILLIS = 7000;
constexpr uint32_t LOGO_POLL_MILLIS = 10;
} // namespace

void GameApp::LoadingThreadProc()
{
    // Loading starts once the logos are over, or after the wait at most.
    uint32_t aStart = GetTickCount();
    while (mTitleScreen != nullptr && TitleScreenLogoPhase() > 0 &&
           GetTickCount() - aStart < LOGO_WAIT_MILLIS)
    {
        MarkTitleScreenDirty();
        platform::WorkerSleep(LOGO_POLL_MILLIS);
    }

    // Parts A, B and C in list order; the enum keeps them in that order.
    for (int i = 0; i < LOADING_IMAGE_COUNT; ++i)
    {
        const LoadingImageEntry& anEntry = gLoadingImages[i];
        mImages[i] = anEntry.mPart == 'B' ? LoadPetImage(anEntry.mPath) : LoadImage(anEntry.mPath);
        SetCels(mImages[i], anEntry.mPath, anEntry.mColumns);
    }

    for (int i = 0; i < gLoadingSoundCount && mSoundManager != nullptr; ++i)
        mSoundManager->LoadSoundIntoId(gLoadingSounds[i].mId, gLoadingSounds[i].mPath);

    for (int i = 0; i < gLoadingCachedCount; ++i)
    {
        const LoadingCachedEntry& anEntry = gLoadingCached[i];
        Image* anImage = mImageCache.GetImageByPath(anEntry.mPath);
        SetCels(anImage, anEntry.mPath, anEntry.mColumns);
        if (anEntry.mRow < 0)
            mBlessImage = anImage;
        else
            mCustomerImages[anEntry.mRow][anEntry.mColumn] = anImage;
    }

    // The screens' own pictures, decoded now for the screens to take when they ask for them, so
    // that none is decoded in the middle of play; what the lists above loaded is held already.
    // A game that is ending needs none of them.
    std::set<std::string> aSeen;
    for (int i = 0; i < gScreenPictureCount && !mLoadingStopAsked; ++i)
    {
        const std::string aPath = gScreenPictures[i];
        if (aSeen.insert(aPath).second && mImageCache.FindByPath(aPath) == nullptr)
            PredecodeImage(aPath);
    }
}

void GameApp::SetCels(Image* theImage, const char* thePath, int theColumns)
{
    // Every file of the lists is required; a missing one is reported and left null.
    if (theImage == nullptr)
    {
        std::string aLine = std::string("Image missing: ") + thePath + "\r\n";
        OutputDebugStringA(aLine.c_str());
        return;
    }
    if (theColumns > 0)
    {
        theImage->mNumCols = theColumns;
        theImage->mNumRows = 1;
    }
}

Image* GameApp::LoadImage(const std::string& thePath)
{
    Image* anImage = GetImage(thePath, true);
    ++mCompletedLoadingThreadTasks;
    MarkTitleScreenDirty();
    return anImage;
}

Image* GameApp::LoadPetImage(const std::string& thePath)
{
    Image* anImage = mImageCache.GetImageByPath(thePath);
    ++mCompletedLoadingThreadTasks;
    MarkTitleScreenDirty();
    return anImage;
}

void GameApp::BuildPetImageName(char* theBuffer, int theGroup, int theIndex, int theAction, int theSize)
{
    static const int GROUP2_INDEXES[5] = {0, 2, 4, 1, 3};
    int anIndex = theIndex;
    if (theGroup == 2 && theIndex >= 1 && theIndex <= 4)
        anIndex = GROUP2_INDEXES[theIndex];

    const char* anAction = "";
    switch (theAction)
    {
    case 0:
        anAction = "_wait_";
        break;
    case 1:
        anAction = "_stand_";
        break;
    case 2:
        anAction = "_bark_";
        break;
    case 10:
        anAction = "_eat_";
        break;
    case 12:
        anAction = "_play_";
        break;
    default:
        break;
    }
    static const char* const SIZES[3] = {"S", "M", "L"};
    const char* aSize = theSize >= 0 && theSize <= 2 ? SIZES[theSize] : "";

    snprintf(theBuffer, 100, "Image/cha/char_00%d%s%s", anIndex + 4 * theGroup + 8, anAction, aSize);
}
} // namespace Ovra
