/*
 * Builds and tears down the single application object and keeps its typed properties. The
 * constructor makes itself the global application, loads the system modules, takes the product
 * version and folder from the executable's path, starts the draw clock, fills the lookup table and
 * default strings, and creates the widget and resource managers. The destructor first settles the
 * hardware-acceleration setting with the user, then frees in a fixed order: dialogs, hidden
 * window, safe-delete queue, managers, images, display, sound and music, main window, loading
 * thread, cursors, demo file, mutex and modules. Property getters without a default assert on a
 * missing id; setters insert or overwrite.
 */
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/crash/CrashReporter.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/ResourceManager.h"
#include "ovraappframework/media/SoundManager.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Time.h"

namespace Ovra
{
namespace
{
// Fallback texts for the two yes/no boxes the destructor may show, used when the string table has
// no entry for the id.
const char* const HARDWARE_ACCEL_SWITCHED_ON_TEXT =
    "Hardware Acceleration was switched on during this session.\r\nIf this resulted in slower performance, "
    "it "
    "should be switched off.\r\nWould you like to keep Hardware Acceleration switched on?";
const char* const HARDWARE_ACCEL_NOT_WORKING_TEXT =
    "Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
    "graphics "
    "problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep Hardware "
    "Acceleration "
    "switched on?";
} // namespace

OvraAppBase* gOvraAppBase = nullptr;
HINSTANCE gHInstance = nullptr;
std::atomic<bool> gD3DRenderTargetFailed{false};
bool gScreenSaverRunning = false;

OvraAppBase::OvraAppBase()
{
    gOvraAppBase = this;

    // These modules stay loaded until the destructor frees them; mGetLastInputInfo stays null when
    // user32.dll does not export the function.
    mVersionDLL = LoadLibraryA("version.dll");
    mDDrawDLL = LoadLibraryA("ddraw.dll");
    mDSoundDLL = LoadLibraryA("dsound.dll");
    mGetLastInputInfo = reinterpret_cast<BOOL (*)(LASTINPUTINFO*)>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetLastInputInfo"));

    ImageLib::LoadJPEG2000Codec();

    // The executable's full path yields both the product version and the directory kept in
    // mChangeDirTo.
    char aPath[256] = {};
    GetModuleFileNameA(nullptr, aPath, sizeof(aPath));
    mProductVersion = OvraAppBase::GetProductVersion(aPath);
    mChangeDirTo = GetFileDir(aPath);

    // The first draw is due at once, since the next draw tick equals the last one.
    mStartTick = GetTickCount();
    mLastDrawTick = timeGetTime();
    mNextDrawTick = mLastDrawTick;

    // Maps a sum of two bytes (0..510) to that sum capped at 255: 120+30 gives 150, 200+100 gives
    // 255; index 511 also holds 255.
    for (int i = 0; i < 512; ++i)
        mSaturatingAddTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    for (Image*& anImage : mCursorImages)
        anImage = nullptr;

    // Defaults for the built-in dialogs; SetString overwrites, so a loaded properties file can
    // replace them.
    SetString("DIALOG_BUTTON_OK", L"OK");
    SetString("DIALOG_BUTTON_CANCEL", L"CANCEL");
    SetString("UPDATE_CHECK_TITLE", L"Update Check");
    SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    SetString("UP_TO_DATE_TITLE", L"Up to Date");
    SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    SetString("NEW_VERSION_TITLE", L"New Version");
    SetString("NEW_VERSION_BODY",
              L"There is an update available for this product.  Would you like to visit the "
              L"web site to download it?");

    // With the default prefix the path is "ovraapp.dmo".
    mDemoFilePath = mDemoFilePrefix + ".dmo";

    // The destructor deletes both managers only after the dialogs and the safe-delete queue are
    // gone.
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    SetImageHost(this);

    // No Tablet PC here: mTabletPC and mFullScreenPageFlip keep their defaults.
    gCrashReportApp = this;
}

OvraAppBase::~OvraAppBase()
{
    Shutdown();
    // Shutdown does nothing when it already ran; the cursor thread must end before the
    // display and the window go.
    StopCursorThread();

    // Set when the first box was shown, so that the second box never follows it in the same run.
    bool anAsked = false;
    if (mUserChanged3DSetting)
    {
        bool aWrite = true;
        bool aStored = false;
        // The user is asked only when no "Is3D" value is stored and 3-D is not recommended; then
        // No turns 3-D off and nothing is written, and with 3-D already off nothing is written
        // either. In every other case the current setting is stored.
        if (!RegistryReadBoolean("Is3D", &aStored) && !Is3DRecommended())
        {
            if (Is3DAccelerated())
            {
                anAsked = true;
                int anAnswer = MessageBoxA(
                    nullptr, GetString("HARDWARE_ACCEL_SWITCHED_ON", HARDWARE_ACCEL_SWITCHED_ON_TEXT).c_str(),
                    AccelerationCaption().c_str(), MB_YESNO | MB_ICONQUESTION);
                SetDisplay3D(anAnswer == IDYES);
                if (anAnswer != IDYES)
                    aWrite = false;
            }
            else
            {
                aWrite = false;
            }
        }
        if (aWrite)
            RegistryWriteBoolean("Is3D", Is3DAccelerated());
    }
    // Asked only when the 3-D back end last failed to begin a frame and the program is not a
    // screen saver; only No writes false, Yes leaves the registry as it is.
    if (!anAsked && gD3DRenderTargetFailed && !IsScreenSaver())
    {
        int anAnswer = MessageBoxA(
            nullptr, GetString("HARDWARE_ACCEL_NOT_WORKING", HARDWARE_ACCEL_NOT_WORKING_TEXT).c_str(),
            AccelerationCaption().c_str(), MB_YESNO | MB_ICONQUESTION);
        if (anAnswer == IDNO)
            RegistryWriteBoolean("Is3D", false);
    }

    // Dialogs are deleted through the safe-delete path of the dialogs' own code.
    DeleteDialogs();
    mDialogMap.clear();
    mDialogList.clear();

    DestroyHiddenWindow();
    // Widgets queued after the main loop ended (by the game's own teardown) go here.
    ProcessSafeDeleteList();
    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    DeleteOverlayAndSharedImages();
    DeleteDisplay();
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    DestroyMainWindow();

    // The loading thread is waited for and joined after the main window is gone; the joinable
    // check avoids joining a thread that never started, which std::thread would reject.
    WaitForLoadingThread();
    if (mLoadingThread.joinable())
        mLoadingThread.join();
    DestroyCursors();
    // The global pointers are cleared only while they still name this object.
    if (GetImageHost() == this)
        SetImageHost(nullptr);
    gOvraAppBase = nullptr;
    if (gCrashReportApp == this)
        gCrashReportApp = nullptr;

    WriteDemoFile();

    if (mMutex)
        CloseHandle(mMutex);
    FreeLibrary(mDDrawDLL);
    FreeLibrary(mDSoundDLL);
    FreeLibrary(mVersionDLL);
}

// The company name, a space, then the confirmation title; an empty company name leaves a leading
// space.
std::string OvraAppBase::AccelerationCaption() const
{
    return mFullCompanyName + " " +
           GetString("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
}

// A missing id asserts in debug builds and gives false in release builds.
bool OvraAppBase::GetBoolean(const std::string& theId) const
{
    auto anItr = mBoolProperties.find(theId);
    OVRA_ASSERT(anItr != mBoolProperties.end());
    return anItr != mBoolProperties.end() ? anItr->second : false;
}

// The default forms never assert: a missing id simply gives theDefault.
bool OvraAppBase::GetBoolean(const std::string& theId, bool theDefault) const
{
    auto anItr = mBoolProperties.find(theId);
    return anItr != mBoolProperties.end() ? anItr->second : theDefault;
}

int OvraAppBase::GetInteger(const std::string& theId) const
{
    auto anItr = mIntProperties.find(theId);
    OVRA_ASSERT(anItr != mIntProperties.end());
    return anItr != mIntProperties.end() ? anItr->second : 0;
}

int OvraAppBase::GetInteger(const std::string& theId, int theDefault) const
{
    auto anItr = mIntProperties.find(theId);
    return anItr != mIntProperties.end() ? anItr->second : theDefault;
}

double OvraAppBase::GetDouble(const std::string& theId) const
{
    auto anItr = mDoubleProperties.find(theId);
    OVRA_ASSERT(anItr != mDoubleProperties.end());
    return anItr != mDoubleProperties.end() ? anItr->second : 0.0;
}

double OvraAppBase::GetDouble(const std::string& theId, double theDefault) const
{
    auto anItr = mDoubleProperties.find(theId);
    return anItr != mDoubleProperties.end() ? anItr->second : theDefault;
}

// Values are stored wide and converted on each call; a missing id gives an empty string.
std::string OvraAppBase::GetString(const std::string& theId) const
{
    auto anItr = mStringProperties.find(theId);
    OVRA_ASSERT(anItr != mStringProperties.end());
    return anItr != mStringProperties.end() ? WStringToOvraString(anItr->second) : std::string();
}

std::string OvraAppBase::GetString(const std::string& theId, const std::string& theDefault) const
{
    auto anItr = mStringProperties.find(theId);
    return anItr != mStringProperties.end() ? WStringToOvraString(anItr->second) : theDefault;
}

// Returns a copy of the stored vector, or an empty one for a missing id.
std::vector<std::string> OvraAppBase::GetStringVector(const std::string& theId) const
{
    auto anItr = mStringVectorProperties.find(theId);
    OVRA_ASSERT(anItr != mStringVectorProperties.end());
    return anItr != mStringVectorProperties.end() ? anItr->second : std::vector<std::string>();
}

// operator[] inserts a new id or overwrites an existing value; there is no setter for string
// vectors here.
void OvraAppBase::SetString(const std::string& theId, const std::wstring& theValue)
{
    mStringProperties[theId] = theValue;
}

void OvraAppBase::SetBoolean(const std::string& theId, bool theValue)
{
    mBoolProperties[theId] = theValue;
}

void OvraAppBase::SetInteger(const std::string& theId, int theValue)
{
    mIntProperties[theId] = theValue;
}

void OvraAppBase::SetDouble(const std::string& theId, double theValue)
{
    mDoubleProperties[theId] = theValue;
}
} // namespace Ovra
