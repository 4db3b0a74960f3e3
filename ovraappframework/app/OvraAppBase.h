// The application object: one per process, reached through gOvraAppBase. It owns the
// widget manager, the resource manager, the display, the sound manager and the music
// interface, runs start-up and shut-down and the fixed-step update and draw loop, and
// keeps the typed properties and the string table.
// Sources: OvraAppBase.cpp (construction, destruction, properties, hosts),
// OvraAppBaseLifecycle.cpp (Init, Start, Shutdown, the loading thread), OvraAppBaseLoop.cpp
// (the main loop), OvraAppBaseDisplay.cpp (the display, present and recovery),
// OvraAppBaseWindow.cpp (the windows, the window procedure, input routing, screen modes),
// OvraAppBaseDialogs.cpp (dialogs, message boxes, the safe-delete queue),
// OvraAppBaseCursors.cpp (cursors and the cursor thread), OvraAppBaseSound.cpp (sound and
// music controls), OvraAppBaseServices.cpp (the members other parts of the application fill in).
#pragma once

#include "ovraappframework/app/DemoCommands.h"
#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/foundation/PerfTimer.h"
#include "ovraappframework/foundation/Ratio.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/graphics/SharedImage.h"
#include "ovraappframework/graphics/SharedImageHandle.h"
#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/DialogListener.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinDefs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct LASTINPUTINFO;

namespace ImageLib
{
class Image;
}

namespace Ovra
{
class OvraAppBase;
class DDImage;
class DDInterface;
class DevDialog;
class Dialog;
class Font;
class Image;
class Color;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

extern OvraAppBase* gOvraAppBase;
// The module instance handle; Init takes the program's own when it is still null.
extern HINSTANCE gHInstance;
// Set by the 3-D back end when a frame cannot begin, cleared when one can.
extern std::atomic<bool> gD3DRenderTargetFailed;
// Set while the system's screen saver runs over the windowed game.
extern bool gScreenSaverRunning;
// Set while a debug assertion's box is up; input and timer handling wait meanwhile.
extern bool gInAssertion;
// The click played when the developer keys are switched and their constants reloaded.
extern const char* const DEV_CLICK_SOUND;

enum UpdateState
{
    UPDATESTATE_MESSAGES = 0,
    UPDATESTATE_PROCESS_1 = 1,
    UPDATESTATE_PROCESS_2 = 2,
    UPDATESTATE_PROCESS_DONE = 3,
};

constexpr int NUM_CURSORS = 13;

struct WidgetSafeDeleteInfo
{
    int mUpdateAppDepth;
    Widget* mWidget;
};

// A message the window procedure queued for the main loop.
struct DeferredMessage
{
    HWND mWindow;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
};

class OvraAppBase : public ButtonListener, public DialogListener, public DisplayHost, public WidgetHost
{
public:
    uint32_t mRandomSeed = 0;
    std::string mFullCompanyName;
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::string mTitle = "OvraApp";
    std::string mRegistryKey;
    std::string mChangeDirTo;
    int mRelaxUpdateBacklogCount = 0;
    int mPreferredX = -1;
    int mPreferredY = -1;
    int mWidth = 640;
    int mHeight = 480;
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mDemoSavedMusicVolume = 0.0;
    double mDemoSavedSfxVolume = 0.0;
    bool mNoSoundNeeded = false;
    bool mWantFMod = false;
    bool mCmdLineParsed = false;
    bool mAllowExtendedChars = true;
    HANDLE mMutex = nullptr;
    bool mOnlyAllowOneCopyToRun = false;
    UINT mNotifyGameMessage = 0;
    uint8_t mSaturatingAddTable[512];
    WidgetManager* mWidgetManager = nullptr;
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    DWORD mPrimaryThreadId = 0;
    bool mWindowHidden = false;
    bool mShuttingDown = false;
    bool mExitToTop = false;
    bool mWindowed = false;
    bool mCurrentlyWindowed = true;
    bool mForceFullscreen = false;
    bool mForceWindowed = false;
    bool mInitialized = false;
    uint32_t mStartTick = 0;
    HWND mHWnd = nullptr;
    HWND mInvisHWnd = nullptr;
    bool mWindowClassesRegistered = false;
    bool mIsScreenSaver = false;
    bool mAllowMonitorPowersave = true;
    std::list<DeferredMessage> mDeferredMessages;
    bool mInPopup = false;
    bool mFullScreenPageFlip = true;
    bool mTabletPC = false;
    DDInterface* mDDInterface = nullptr;
    bool mDrawToVideoMemory = false;
    MusicInterface* mMusicInterface = nullptr;
    bool mSettingsRead = false;
    std::string mProductVersion;
    Image* mCursorImages[NUM_CURSORS];
    HCURSOR mOverrideCursor = nullptr;
    bool mURLOpenPending = false;
    bool mQuitAfterURLOpen = false;
    std::string mPendingURL;
    uint32_t mPendingURLTime = 0;
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerRunStartTick = 0;
    int mMuteDepth = 0;
    int mAutoMuteDepth = 0;
    bool mDemoFastForwardMuted = false;
    bool mMuteOnLostFocus = true;
    std::set<MemoryImage*> mMemoryImageSet;
    // Keyed by the upper-cased file name and variant; the map owns each entry's image.
    std::map<std::pair<std::string, std::string>, SharedImage> mSharedImageMap;
    // Raised by the handles (on any thread) when an entry's count reaches 0.
    std::atomic<bool> mCleanSharedImages{false};
    // Requesters of an entry still being loaded wait here for its image.
    std::mutex mSharedImageLoadMutex;
    std::condition_variable mSharedImageLoaded;
    // Pictures decoded ahead of their first request, by file name, with the alpha settings
    // they were decoded under; each is handed to one GetImage.
    struct PredecodedImage
    {
        std::shared_ptr<ImageLib::Image> mImage;
        int mAlphaComposeColor = 0;
        bool mAutoLoadAlpha = true;
    };
    std::map<std::string, PredecodedImage> mPredecodedImages;
    std::mutex mPredecodedMutex;
    int mNonDrawCount = 0;
    int mStepMillis = 10;
    bool mIsDrawing = false;
    bool mHasPendingDraw = true;
    double mUpdateFTimeAcc = 0.0;
    uint32_t mLastTimeCheck = 0;
    uint32_t mLastUserInputTick = 0;
    int mSleepCount = 0;
    std::atomic<int> mDrawCount{0}; // read by the cursor thread
    int mUpdateCount = 0;
    int mUpdateState = UPDATESTATE_MESSAGES;
    int mUpdateAppDepth = 0;
    double mClockSpeed = 1.0;
    bool mPaused = false;
    int mDemoSeekTarget = 0;
    bool mDemoSeekToMarker = false;
    bool mDemoSingleStep = false;
    uint32_t mLastDrawTick = 0;
    std::atomic<uint32_t> mNextDrawTick{0}; // read by the cursor thread
    int mStepMode = 0;
    int mCursorNum = 0;
    SoundManager* mSoundManager = nullptr;
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDraggingCursor = nullptr;
    std::list<WidgetSafeDeleteInfo> mSafeDeleteList;
    bool mCursorInWindow = false;
    bool mRunning = false;
    bool mAppActive = true;
    bool mWindowMinimized = false;
    bool mWindowIconic = false;
    bool mWindowDisabled = false;
    bool mHasFocus = true;
    int mDrawTime = 0;
    int mFPSTime = 0;
    int mFPSCount = 0;
    bool mShowOverlay = false;
    int mOverlayMode = 0;
    int mScreenBltTime = 0;
    bool mAutoStartLoadingThread = true;
    bool mLoadingThreadStarted = false;
    std::atomic<bool> mLoadingThreadCompleted{false};
    // Set once the main loop is over: work the loading thread does only ahead of need stops.
    std::atomic<bool> mLoadingStopAsked{false};
    bool mLoadingCompleteHandled = false;
    bool mYieldMainThread = false;
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    std::atomic<bool> mCursorThreadStop{false};
    std::atomic<bool> mCursorThreadWake{false};   // ends the cursor thread's sleep
    std::atomic<uint32_t> mCursorThreadPasses{0}; // passes of the cursor thread's loop
    bool mCustomCursors = false;
    std::atomic<bool> mCursorImageChanged{false};
    bool mPreviousRunEndedCleanly = true;
    std::atomic<int> mNumLoadingThreadTasks{0};
    std::atomic<int> mCompletedLoadingThreadTasks{0};
    bool mDemoRecording = false;
    std::atomic<bool> mDemoPlaying{false}; // read by the cursor thread
    bool mClosedByUser = false;
    std::string mDemoFilePrefix = "ovraapp";
    std::string mDemoFilePath;
    Buffer mDemoBuffer;
    int mLastDemoUpdateCnt = 0;
    bool mDemoNeedsHeader = true;
    bool mDemoIsShortCmd = false;
    int mDemoCmdNum = 0;
    bool mDemoLoadingDone = false;
    int mDemoEndUpdate = 0;
    // Last mouse position written or replayed, kept within 0..4095; the cursor thread follows
    // it in playback.
    std::atomic<int> mDemoMouseX{0};
    std::atomic<int> mDemoMouseY{0};
    std::list<std::pair<std::string, int>> mDemoMarkers;
    std::map<HANDLE, int> mHandleToIntMap;
    int mNextHandleNum = 0;
    bool mDevKeysEnabled = false;
    // Modifiers as the window procedure last saw them (live, not the demo's).
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mShiftDown = false;
    int mRefreshRate = 100;
    bool mWaitForVSync = false;
    bool mSoftVSyncWait = true;
    bool mUserChanged3DSetting = false;
    bool mTest3D = false;
    int mMinVidMemory3D = 6;
    int mRecommendedVidMemory3D = 14;
    TRectangle<int> mScreenBounds;
    // Strings are kept wide and handed out narrow.
    std::map<std::string, std::wstring> mStringProperties;
    std::map<std::string, bool> mBoolProperties;
    std::map<std::string, int> mIntProperties;
    std::map<std::string, double> mDoubleProperties;
    std::map<std::string, std::vector<std::string>> mStringVectorProperties;
    ResourceManager* mResourceManager = nullptr;

    // Loop statics kept per object, so that every application starts fresh.
    bool mLastPresentFailed = false;
    uint32_t mLastRecoveryAttemptTick = 0;
    uint32_t mLastScreenSaverCheckTick = 0;
    // Raised by HideAndMute (possibly in a signal handler); the loop hides the window.
    std::atomic<bool> mHideRequested{false};
    // The system screen saver as last asked: when, its time-out and whether it is enabled.
    uint32_t mScreenSaverSettingsTick = 0;
    uint32_t mScreenSaverTimeout = 60000;
    bool mScreenSaverEnabled = true;
    uint32_t mLastDemoSeekDrawTick = 0;
    bool mDemoSeekDrawTickSet = false;

    // The developer overlays: images and fonts made on first use, freed with the images.
    DDImage* mOverlayImage = nullptr;
    DDImage* mDemoTimeImage = nullptr;
    Font* mFPSFont = nullptr;
    Font* mMousePosFont = nullptr;
    Font* mDemoTimeFont = nullptr;
    PerfTimer mOverlayTimer;
    int mOverlayFrames = 0;
    int mOverlayFPS = 0;
    bool mOverlayRestart = false;
    uint32_t mDemoTimeDrawTick = 0;
    bool mDemoTimeDrawn = false;
    // The texts last painted into the overlay and the demo-time image.
    std::string mOverlayText;
    std::string mDemoTimeText;
    // The developer dialog running, with the widget manager that holds only it.
    WidgetManager* mDevDialogManager = nullptr;
    DevDialog* mDevDialog = nullptr;
    // When the window procedure last saw SC_MONITORPOWER (screen-saver mode).
    uint32_t mMonitorPowerTick = 0;
    bool mMonitorPowerSeen = false;

    // What the display reads and writes of the application.
    int mFullscreenBits = 16;
    bool mVSyncBroken = false;
    TRectangle<int> mPresentationRect;
    Ratio mAltAspect{4, 3};

    // Module handles loaded by the constructor, freed by the destructor.
    HMODULE mVersionDLL = nullptr;
    // "user32.dll"'s GetLastInputInfo, null where the system lacks it.
    BOOL (*mGetLastInputInfo)(LASTINPUTINFO*) = nullptr;
    HMODULE mDDrawDLL = nullptr;
    HMODULE mDSoundDLL = nullptr;

public:
    OvraAppBase();

    // ButtonListener's seven come first, from the base.
    virtual bool Process(bool allowSleep = true);
    virtual void UpdateFrames();
    virtual bool UpdateStep();
    virtual void UpdateFraction(float theFrac);
    virtual void MakeWindow();
    virtual void ApplyCursor();
    virtual void ReInitImages();
    virtual void DeleteNativeImageData();
    virtual void DeleteExtraImageData();
    virtual void LoadingThreadCompleted();
    virtual ~OvraAppBase();
    virtual MusicInterface* CreateMusicInterface(HWND theWindow);
    virtual void PostInitHook();
    virtual void ShutdownHook();
    virtual void AfterMainLoopHook();
    virtual void LoadingThreadProc();
    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    virtual Dialog* NewDialog(int theDialogId, bool isModal, const std::string& theDialogHeader,
                              const std::string& theDialogLines, const std::string& theDialogFooter,
                              int theButtonMode);
    virtual void BeforeWindowSetupHook();
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int MsgBox(const std::wstring& theText, const std::wstring& theTitle, int theFlags);
    virtual int MsgBox(const std::string& theText, const std::string& theTitle, int theFlags);
    virtual void Popup(const std::wstring& theString);
    virtual void Popup(const std::string& theString);
    virtual void LogScreenSaverError(const std::string& theError);
    virtual void SafeDeleteWidget(Widget* theWidget);
    virtual void URLOpenFailed(const std::string& theURL);
    virtual void URLOpenSucceeded(const std::string& theURL);
    virtual bool OpenURL(const std::string& theURL, bool shutdownAfter);
    virtual std::string GetProductVersion(const std::string& thePath);
    virtual void HideAndMute();
    virtual std::string GetCrashReportInfo();
    virtual void GetCrashReportFields(std::map<std::string, std::string>& theFields);
    virtual void Shutdown();
    virtual void ParseCommandLine();
    virtual void HandleCommandLineParameter(const std::string& theParameter);
    virtual void HandleCommandLineOption(const std::string& theName, const std::string& theValue);
    virtual void HandleNotifyMessage(WPARAM theWParam, LPARAM theLParam);
    virtual void HandleAlreadyRunning();
    virtual void Start();
    virtual void Init();
    virtual void PreDDInterfaceInitHook();
    virtual void PostDDInterfaceInitHook();
    virtual bool ChangeDirHook(const char* theDir);
    virtual void PlaySample(int theSoundId, int thePan);
    virtual void PlaySample(int theSoundId);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double theVolume);
    virtual void SetMusicVolume(double theVolume);
    virtual void SetSfxVolume(double theVolume);
    virtual void Mute(bool autoMute);
    virtual void Unmute(bool autoMute);
    virtual double GetLoadingThreadProgress();
    // The file's pixels in a new image; a picture decoded ahead for exactly this name (and the
    // same alpha settings) is taken instead of decoding the file again.
    virtual DDImage* GetImage(const std::string& theFileName, bool commitBits);
    // Decodes theFileName now, on any thread, for the first GetImage of exactly that name to take;
    // false when it cannot be decoded (nothing is kept) or is already waiting.
    bool PredecodeImage(const std::string& theFileName);
    // Decoded pictures no GetImage has taken yet.
    size_t GetPredecodedImageCount();
    // Loads a file and variant once; later requests only count. Names beginning with '!'
    // give an empty image for the program to fill.
    virtual SharedImageHandle GetSharedImage(const std::string& theFileName, const std::string& theVariant,
                                             bool* isNew);
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force);
    virtual void SwitchScreenMode(bool wantWindowed);
    virtual void SwitchScreenMode();
    virtual void SetDrawToVideoMemory(bool drawToVideoMemory);
    virtual Dialog* OpenDialog(int theDialogId, bool isModal, const std::string& theDialogHeader,
                               const std::string& theDialogLines, const std::string& theDialogFooter,
                               int theButtonMode);
    virtual Dialog* GetDialog(int theDialogId);
    virtual void AddDialog(Dialog* theDialog);
    virtual void AddDialog(int theDialogId, Dialog* theDialog);
    virtual bool KillDialog(Dialog* theDialog);
    virtual bool KillDialog(int theDialogId);
    virtual bool KillDialog(int theDialogId, bool removeWidget, bool deleteWidget);
    virtual int GetDialogCount();
    virtual void ModalDialogOpened();
    virtual void ModalDialogClosed();
    virtual void GotFocus();
    virtual void LostFocus();
    virtual bool IsSysCharHandled(int theChar);
    virtual bool DebugKeyDown(int theKey);
    // The demo playback keys: every character typed while a demo plays.
    virtual void DemoPlaybackKey(int theChar);
    virtual bool WindowKeyDownHook(int theKey, bool ctrlDown, bool altDown);
    virtual void WindowCloseHook();
    virtual void D3DTestFinished() override;
    virtual std::string GetCrashReportAttachment();
    virtual bool CheckSignature(const Buffer& theBuffer, const std::string& theFileName);
    virtual bool DrawFrame();
    virtual void PresentFrame(TRectangle<int>* theClipRect);
    virtual void BeforeSettingsHook();
    virtual void MainLoop();
    virtual bool LoopStep(bool* updated);
    virtual bool RunUntilUpdate();
    virtual bool CanRestoreWindow();

    // DialogListener
    void DialogButtonPress(int theDialogId, int theButtonId) override;
    void DialogButtonClicked(int theDialogId, int theButtonId) override;

    // DisplayHost
    int GetWidth() override { return mWidth; }
    int GetHeight() override { return mHeight; }
    int GetFullScreenBits() override { return mFullscreenBits; }
    bool GetTest3D() override { return mTest3D; }
    std::string GetRegistryKey() override { return mRegistryKey; }
    bool IsPlayingDemo() override { return mDemoPlaying; }
    int GetMinVidMemory3D() override { return mMinVidMemory3D; }
    int GetRecommendedVidMemory3D() override { return mRecommendedVidMemory3D; }
    bool GetFullScreenPageFlip() override { return mFullScreenPageFlip; }
    bool GetInPopup() override { return mInPopup; }
    Ratio GetAltAspect() override { return mAltAspect; }
    HMODULE GetDDrawModule() override { return mDDrawDLL; }
    void SetVSyncBroken() override { mVSyncBroken = true; }
    void SetPresentationRect(const TRectangle<int>& theRect) override { mPresentationRect = theRect; }
    bool GetWindowIconic() override { return mWindowIconic; }

    // ImageHost (the image set comes with the images) and WidgetHost
    void AddMemoryImage(MemoryImage* theImage) override;
    void RemoveMemoryImage(MemoryImage* theImage) override;
    void Remove3DData(MemoryImage* theImage) override;
    bool Is3DAccelerated() override;
    NativeDisplay* GetNativeDisplay() override;
    bool ReadBitsFromTextures(MemoryImage* theImage) override;
    void SetCursor(int theCursorNum) override;
    Font* CreateSysFont(const std::string& theFace, int thePointSize, int theCharSet, bool bold, bool italic,
                        bool underline) override;
    // Nothing while a demo plays back; the same text in recording and playback.
    void CopyToClipboard(const std::string& theText) override;
    std::string GetClipboard() override;
    bool IsTabletPC() override { return mTabletPC; }
    bool AllowsExtendedChars() override { return mAllowExtendedChars; }
    HWND GetMainWindow() override { return mHWnd; }
    int GetAppWidth() override { return mWidth; }
    int GetAppHeight() override { return mHeight; }
    bool HasFocus() override { return mHasFocus; }
    void SetOverrideCursor(HCURSOR theCursor) override { mOverrideCursor = theCursor; }
    DDInterface* GetDDInterface() override { return mDDInterface; }

    bool IsScreenSaver() const { return mIsScreenSaver; }

    // Ends the process at once with the code, through the exit handler (the C runtime's
    // exit unless replaced); the application object is not destroyed.
    void ExitNow(int theExitCode);
    typedef void (*ExitHandler)(int theExitCode);
    // Replaces the exit handler; null restores the C runtime's exit. Returns the previous one.
    static ExitHandler SetExitHandler(ExitHandler theHandler);

    // Makes the display the first time (the window code's first MakeWindow); it becomes the
    // display that images made without one belong to.
    void CreateDDInterface();
    // Creates the display when there is none yet, then (re)initialises it on mHWnd.
    int InitDDInterface();
    void Set3DAcceleration(bool is3D, bool reinit);
    void RecordVideoData();
    bool Is3DSupported();
    bool Is3DRecommended();

    void StartLoadingThread();
    void WaitForLoadingThread();

    void ResetFrameClock(bool relax);
    void UpdateFrameClock();

    void ProcessSafeDeleteList();

    // Filled by the parts of the application that own them; empty here so far.
    void CreateWindowClasses();
    void CreateCursors();
    void ShowMainWindow();
    void HideMainWindow();
    void RestoreDisplayMode();
    void ProcessMessages();
    bool HandleQueuedMessages(bool justOne);
    void ClearKeysDown();
    void UpdateFocusState();
    // The window procedure of the main and the hidden window.
    static LRESULT WindowProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);
    // Parts of HandleQueuedMessages: button messages, the other messages, the step timer.
    void RouteMouseButton(const DeferredMessage& theMsg, int x, int y);
    void RouteOtherMessage(const DeferredMessage& theMsg);
    void HandleStepTimer();
    bool ReadDemoFile(std::string& theError);
    void WriteDemoFile();
    void ReplayDemoCommands();
    // Recording: writes the demo command of one queued message as it is taken off the queue.
    void DemoRecordMessage(const DeferredMessage& theMsg);
    // A mouse message's position as a demo holds it; a recording acts on this position, so
    // that its playback sees the same input.
    static void DemoMousePosition(LPARAM theLParam, int* x, int* y);
    void WriteDemoUpdateDelta();
    bool ReadNextDemoCommand(bool required);
    // Recording: the header of the long command theCmdNum at the current update.
    void WriteDemoLongHeader(int theCmdNum);
    // Recording: the header of a long command and its result bit.
    void WriteDemoResultCommand(int theCmdNum, bool theResult);
    // Playing: reads the header of the long command theCmdNum due now and its result bit.
    // False, theResult untouched, once the user has closed the window (the rest of the demo
    // is not read), and (playback ended) when the stream holds anything else; theCheck names
    // the command-number test in the report.
    bool ReadDemoResultCommand(int theCmdNum, const char* theCheck, bool* theResult);
    // Playing: whether theBits more bits lie in the stream; otherwise playback diverged.
    bool DemoHasBits(int64_t theBits, const char* theCheck);
    // Ends playback after the stream stopped matching the run, and says why.
    void DemoDiverged(const std::string& theCheck);
    // Playing: reads the header of the long command theCmdNum due now; false (and playback
    // ended) when the stream holds anything else.
    bool ReadDemoLongCommand(int theCmdNum, const char* theCheck);
    // Recording: the cursor was found inside (or outside) the client area.
    void DemoRecordCursorInWindow(bool isInside);
    // Recording writes the value; playing replaces it by the recorded one.
    void DemoSyncBuffer(Buffer* theBuffer);
    void DemoSyncString(std::string& theString) override;
    void DemoSyncInt(int& theInt);
    void DemoSyncBool(bool& theBool) override;
    // Recording writes the value; playing compares it with the recorded one.
    void DemoAssertStringEqual(const std::string& theString);
    void DemoAssertIntEqual(int theInt);
    void DemoAddMarker(const std::string& theName);
    // Handles waited for in a demo: registered once, then checked or waited for.
    void DemoRegisterHandle(HANDLE theHandle);
    void DemoWaitForHandle(HANDLE theHandle);
    bool DemoCheckHandle(HANDLE theHandle);
    // The highest number of the numbered demos prefix + N + ".dmo" in the folder recordings
    // are written to, 0 when none; with theErase and at least theKeep of them present, the
    // lowest is deleted first.
    int GetLastDemoNum(const std::string& thePrefix, int theKeep, bool theErase);
    // The demo path as given when absolute, else inside the application-data folder.
    static std::string DemoPathInAppData(const std::string& thePath);
    int GetCursor() const { return mCursorNum; }
    // Numbers outside 0..12 are ignored. The image is not owned.
    void SetCursorImage(int theCursorNum, Image* theImage);
    void EnableCustomCursors(bool enabled);
    // Starts the cursor thread once; it works on the display that exists then.
    void StartCursorThread();
    // Stops the cursor thread and waits for it; nothing when it does not run.
    void StopCursorThread();
    // Has the cursor thread look at the pointer again: it sleeps until then, except while a
    // move waits for a frame.
    void WakeCursorThread();
    // Deletes the shared images nobody holds; once per update step.
    void CleanSharedImages();
    // A new image holding theRect of theImage, with its cel grid and animation; the caller
    // owns it.
    DDImage* CopyImage(Image* theImage, const TRectangle<int>& theRect);
    DDImage* CopyImage(Image* theImage);
    // Build an image's derived buffer now, so that its first draw does not pay for it.
    void BuildPremultipliedAlphaData(MemoryImage* theImage);
    void BuildAlphaRunLengths(MemoryImage* theImage);
    void BuildAdditiveRunLengths(MemoryImage* theImage);
    void CheckScreenSaverTimeout(uint32_t theNow);
    // The overlays: painted before the widgets when due, put on the screen after them.
    void RenderOverlay();
    void DrawOverlayOnScreen();
    void DrawFPS();
    void DrawMousePos(int x, int y);
    void DrawDemoTime();
    // Developer tools: the current frame to the next free "_screenshots\imageN.png", the
    // video statistics box, every software image to "_dump".
    void TakeScreenshot();
    void ShowVideoStats();
    void DumpImageList();
    // Demo playback: the sound on or off; the two developer dialogs (their result, -1 when
    // they cannot be shown).
    void ToggleDemoSound();
    int DemoJumpToTimeDialog();
    int DemoMarkerListDialog();
    // Screen-saver mode: every window message passes here first; true when it was handled,
    // with theResult. The state lives for the process; ResetScreenSaverFilter starts it over.
    static bool VerifyScreenSaverPassword(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam,
                                          LRESULT* theResult);
    static void ResetScreenSaverFilter();
    // Runs a developer dialog modally over the screen: window input goes to it alone, the game
    // neither updates nor gets input. Its result; -1 without a window or display.
    int RunDevDialog(DevDialog* theDialog);
    // The window procedure's part while a developer dialog runs: true when the message went to it.
    bool FeedDevDialog(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);
    // Display-side pieces of the loop: present, recovery and the soft vertical-sync wait.
    bool RedrawDisplay(TRectangle<int>* theClipRect);
    void WaitForSoftVSync();
    // The widget manager draws into the display's current screen image.
    void AttachScreenImage();
    // Files, demo-aware: recorded while recording, answered from the stream while playing.
    // Writes go to a temporary file renamed over the target, so a failure keeps the old file.
    bool WriteBytesToFile(const std::string& theFileName, const void* theData, uint32_t theDataLen);
    bool WriteBufferToFile(const std::string& theFileName, const Buffer* theBuffer);
    // Reads through the pak layer. A failure leaves the buffer untouched. With theNoDemo the
    // demo stream is not touched (safe off the primary thread).
    bool ReadBufferFromFile(const std::string& theFileName, Buffer* theBuffer, bool theNoDemo = false);
    bool FileExists(const std::string& theFileName);
    // Deletes nothing while a demo plays.
    bool EraseFile(const std::string& theFileName);

    // Registry below HKEY_CURRENT_USER\SOFTWARE\mRegistryKey, demo-aware; all fail while
    // mRegistryKey is empty. "Sub\Name" names the value Name of the subkey Sub.
    bool RegistryWrite(const std::string& theValueName, uint32_t theType, const uint8_t* theValue,
                       uint32_t theLength);
    bool RegistryWriteString(const std::string& theValueName, const std::string& theString) override;
    bool RegistryWriteInteger(const std::string& theValueName, int theValue);
    bool RegistryWriteBoolean(const std::string& theValueName, bool theValue);
    bool RegistryWriteData(const std::string& theValueName, const uint8_t* theValue, uint32_t theLength);
    // theLength: the capacity of theValue on entry, the value's length on success.
    bool RegistryReadKey(const std::string& theValueName, uint32_t* theType, uint8_t* theValue,
                         uint32_t* theLength, HKEY theRootKey);
    bool RegistryRead(const std::string& theValueName, uint32_t* theType, uint8_t* theValue,
                      uint32_t* theLength);
    // The typed readers write their output only on success.
    bool RegistryReadString(const std::string& theValueName, std::string* theString);
    bool RegistryReadInteger(const std::string& theValueName, int* theValue);
    bool RegistryReadBoolean(const std::string& theValueName, bool* theValue);
    bool RegistryReadData(const std::string& theValueName, uint8_t* theValue, uint32_t* theLength);
    bool RegistryGetSubKeys(const std::string& theKeyName, std::vector<std::string>* theSubKeys);
    bool RegistryEraseKey(const std::string& theKeyName);
    // Not recorded; does nothing while a demo plays.
    void RegistryEraseValue(const std::string& theValueName);

    // Typed properties; the forms without a default raise a debug assertion for a missing id.
    bool GetBoolean(const std::string& theId) const;
    bool GetBoolean(const std::string& theId, bool theDefault) const;
    int GetInteger(const std::string& theId) const;
    int GetInteger(const std::string& theId, int theDefault) const;
    double GetDouble(const std::string& theId) const;
    double GetDouble(const std::string& theId, double theDefault) const;
    std::string GetString(const std::string& theId) const;
    std::string GetString(const std::string& theId, const std::string& theDefault) const;
    std::vector<std::string> GetStringVector(const std::string& theId) const;

    // Reads a properties file (pak- and demo-aware) into the maps; failures are shown in the
    // fatal-error popup. A missing file that is not required is no failure.
    bool LoadProperties(const std::string& theFilename, bool required, bool checkSig);
    bool LoadDefaultProperties();
    // Shows the resource manager's error; with doExit the process then ends with code 1.
    void ShowResourceError(bool doExit = false);
    // Parses "properties\\resources.xml"; a failure is shown and ends the process.
    void LoadResourceManifest();

    // Insert, or overwrite the value of an id that exists.
    void SetString(const std::string& theId, const std::wstring& theValue);
    void SetBoolean(const std::string& theId, bool theValue);
    void SetInteger(const std::string& theId, int theValue);
    void SetDouble(const std::string& theId, double theValue);

    // Display-side steps of the destructor and of the 3-D switch.
    void SetDisplay3D(bool is3D);
    void DeleteDisplay();
    void DeleteDialogs();
    void DeleteOverlayAndSharedImages();
    void DestroyHiddenWindow();
    void DestroyMainWindow();
    void DestroyCursors();
    // The main loop's half of HideAndMute.
    void HideIfAsked();

    // Pixel effects on software images; new images belong to the caller.
    DDImage* MakeCrossfadeImage(Image* theImage1, const TRectangle<int>& theRect1, Image* theImage2,
                                const TRectangle<int>& theRect2, double theFadeFactor);
    void TintImage(Image* theImage, const Color& theColor);
    DDImage* MakeTintedImage(Image* theImage, const Color& theColor);
    void MirrorImage(Image* theImage);
    void FlipImage(Image* theImage);
    void ShiftImageHue(MemoryImage* theImage, int theDelta);
    // Hue in 256ths of a turn; packed HSL holds h, s, l in bits 0-7, 8-15, 16-23.
    uint32_t HSLToRGB(int h, int s, int l);
    uint32_t RGBToHSL(int r, int g, int b);
    void HSLToRGB(const uint32_t* theSource, uint32_t* theDest, int theSize);
    void RGBToHSL(const uint32_t* theSource, uint32_t* theDest, int theSize);

private:
    std::string AccelerationCaption() const;
    // The key path and the bare value name for a value name; false while mRegistryKey is empty.
    bool RegistryValuePath(const std::string& theValueName, std::string* theKeyPath,
                           std::string* theName) const;
    static void LoadingThreadEntry(OvraAppBase* theApp);
    static void CursorThreadEntry(OvraAppBase* theApp, DDInterface* theDisplay);
    void CursorThreadProc(DDInterface* theDisplay);
    void HandleLoadingCompleted();

    std::thread mLoadingThread;
    std::thread mCursorThread;
};
} // namespace Ovra
