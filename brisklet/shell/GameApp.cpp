// Construction, start-up, the loading hand-over and destruction of the game application.
#include "brisklet/shell/GameApp.h"

#include "brisklet/resources/Resources.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/ResourceManager.h"
#include "ovraappframework/media/SoundManager.h"
#include "platform/gdi/GdiFont.h"

namespace Ovra
{
namespace
{
const char* const SCRIPT_FONT_FILE = "fonts/BrushScriptStd.otf";
const char* const LOGO_SOUND_FILE = "Sound/quorvin";
} // namespace

// The members are set to null first so that the destructor and the loading code can tell which
// have been made.
GameApp::GameApp()
    : mScriptFont(nullptr), mCurTrack(NO_TRACK), mBlessImage(nullptr), mYesNoDlg(nullptr),
      mStartGameDialog(nullptr), mTitleScreen(nullptr), mBoard(nullptr), mUser(nullptr), mCurPlayer(0),
      mSummaryFont(nullptr), mInputNameDialog(nullptr)
{
    mNumLoadingThreadTasks = 400;
    mProductName = "Wombly";
    mProductVersion = "1.25";
    mTitle = mProductName + " - " + mProductVersion;
    mRegistryKey = "Ostrel\\OvraAppFramework\\Brisklet";
    mWidth = 800;
    mHeight = 600;

    // Nulled image slots make the destructor's deletes harmless when loading never filled them.
    for (Image*& anImage : mImages)
        anImage = nullptr;
    for (auto& aRow : mCustomerImages)
        for (Image*& anImage : aRow)
            anImage = nullptr;

    // The font file is registered with the system before the system font is made from it, and
    // unregistered in the destructor.
    AddFontResourceA(SCRIPT_FONT_FILE);
    mScriptFont = new SysFont(this, "Brush Script Std", 18, DEFAULT_CHARSET, false, false, false);
}

// Everything below waits until the loading thread has finished, because that thread writes these
// members.
GameApp::~GameApp()
{
    // The loading thread writes the members released below.
    WaitForLoadingThread();

    RemoveFontResourceA(SCRIPT_FONT_FILE);
    ReleaseScreensAndProfile();
    // The summary views that draw with it went with the Board.
    delete mSummaryFont;
    mSummaryFont = nullptr;
    delete mScriptFont;
    mScriptFont = nullptr;

    // Only images outside part B are deleted here; part B belongs to the image cache.
    for (int i = 0; i < LOADING_IMAGE_COUNT; ++i)
    {
        if (gLoadingImages[i].mPart != 'B')
            delete mImages[i];
        mImages[i] = nullptr;
    }

    if (mSoundManager)
        mSoundManager->ReleaseSounds();
    if (mMusicInterface)
        mMusicInterface->UnloadAllMusic();
    // The resource manager deletes what they point at; a later application must not see them.
    ClearResourceVariables();
}

// The cast holds only while the running application is a GameApp.
GameApp* GameApp::GetApp()
{
    return static_cast<GameApp*>(gOvraAppBase);
}

// The base Init may begin a shutdown, and then nothing further is set up. Each resource group is
// loaded and extracted before the next one; a failure in either step ends Init through
// FailResources.
void GameApp::Init()
{
    OvraAppBase::Init();
    if (mShuttingDown)
        return;

    PlayTrack(0);
    LoadResourceManifest();

    if (!mResourceManager->LoadResources("Init") || !ExtractInitResources(mResourceManager))
    {
        FailResources();
        return;
    }
    if (!mResourceManager->LoadResources("TitleScreen") || !ExtractTitleScreenResources(mResourceManager))
    {
        FailResources();
        return;
    }

    // The logo sound is loaded only after both resource groups have been extracted.
    mSoundManager->LoadSoundIntoId(LOGO_SOUND_ID, LOGO_SOUND_FILE);
    CreateTitleScreen();
    // The image cache is initialised before ReadProfiles runs.
    mImageCache.Init(this);
    ReadProfiles();

    // The four cursor slots each get their own custom image before custom cursors are turned on.
    SetCursorImage(0, IMAGE_CUSTOM_POINTER);
    SetCursorImage(1, IMAGE_CUSTOM_HAND);
    SetCursorImage(2, IMAGE_CUSTOM_DRAGGING);
    SetCursorImage(3, IMAGE_CUSTOM_TEXT);
    EnableCustomCursors(true);
}

void GameApp::FailResources()
{
    // The base's loading-failed state: loading completion is then ignored.
    mShutdownRequested = true;
    ShowResourceError(true);
}

// After a resource failure the base completion still runs, but the title screen is not told that
// loading is finished.
void GameApp::LoadingThreadCompleted()
{
    OvraAppBase::LoadingThreadCompleted();
    if (mShutdownRequested)
        return;
    TitleScreenLoadingComplete();
}

// This override only forwards to the base class.
void GameApp::PlaySample(int theSoundId)
{
    OvraAppBase::PlaySample(theSoundId);
}
} // namespace Ovra
