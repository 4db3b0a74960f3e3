/*
 * Run drives one check. Test gets a DirectDraw object, either passed in or created from the host's
 * module, reads the adapter's identity and video memory, and consults the registry cache. When
 * testing is needed it builds a 100 x 100 render surface, a HAL device and two 64 x 64 textures.
 * RunRenderTests then draws filled textures through DrawImage, copies the surface into mTestImage
 * with CopyPrimary and compares pixels. Failed DirectX calls become TestException through
 * CheckDXError and end in mFailureReason, while softer problems land in mWarning.
 * SetVidMemoryConstraints belongs before Run, since the memory check and the cache match both use
 * its values.
 */
#include "ovraappframework/display/D3DTester.h"

#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/DirectXErrors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Screen.h"

#include <algorithm>
#include <cstring>

namespace Ovra
{
// Test writes this after the device's texture formats are enumerated; it sets the texture
// surfaces' pixel format, and DrawImage reads it to choose 4-byte or 2-byte texels.
bool gUseA8R8G8B8Textures = false;

namespace
{
// Stored as the cache's Version value; a cache written with any other number is ignored and the
// adapter is tested again.
constexpr DWORD CACHE_VERSION = 2;
// Side of both texture surfaces and of the tiles DrawImage cuts an image into.
constexpr int TEXTURE_SIZE = 64;
// Side of the render surface and of mTestImage, which CopyPrimary fills from it.
constexpr int RENDER_SIZE = 100;

// Releases a held reference and always leaves the pointer null, so a second call does nothing.
template <class T> void ReleaseRef(T*& theObject)
{
    if (theObject != nullptr)
        theObject->Release();
    theObject = nullptr;
}

// Callback for EnumTextureFormats: each reported format ORs its PixelFormat bit into the int
// behind theContext, and returning D3DENUMRET_OK keeps the enumeration going.
HRESULT CollectFormats(LPDDPIXELFORMAT thePixelFormat, LPVOID theContext)
{
    if (thePixelFormat != nullptr)
        *static_cast<int*>(theContext) |= FromDDPixelFormat(*thePixelFormat);
    return D3DENUMRET_OK;
}

// Squared RGB distance of two colours, alpha ignored.
int Distance(uint32_t a, uint32_t b)
{
    int aSum = 0;
    // Shifts 0, 8 and 16 pick blue, green and red, so the top byte is never read; 0x80007F against
    // 0x7F007F gives 1.
    for (int aShift = 0; aShift <= 16; aShift += 8)
    {
        const int d = static_cast<int>((a >> aShift) & 0xFF) - static_cast<int>((b >> aShift) & 0xFF);
        aSum += d * d;
    }
    return aSum;
}

int HighestBit(uint32_t theMask)
{
    // Starts at -1 so an empty mask reports no bit; later set bits overwrite earlier ones, so the
    // highest wins, e.g. 0x0F00 gives 11.
    int aBit = -1;
    for (int i = 0; i < 32; i++)
        if (theMask & (1u << i))
            aBit = i;
    return aBit;
}

// The masked channel moved so that the mask's highest bit lands on theTop.
uint32_t Channel(uint32_t thePixel, uint32_t theMask, int theTop)
{
    const int aHigh = HighestBit(theMask);
    // A zero mask has no channel and yields 0.
    if (aHigh < 0)
        return 0;
    const uint32_t aValue = thePixel & theMask;
    const int aShift = theTop - aHigh;
    // For a 16-bit red mask 0xF800 with theTop 23, the high bit is 15 and the shift 8, so 0xF800
    // moves to 0xF80000; a blue mask 0x001F with theTop 7 shifts left by 3 to 0xF8.
    const uint32_t aMoved = aShift >= 0 ? aValue << aShift : aValue >> -aShift;
    // Keeps only the 8 bits ending at theTop, dropping bits of a wider channel that fall below
    // that byte; narrower channels leave their low bits zero, so full 5-bit red reads as 0xF8, not
    // 0xFF.
    return aMoved & (0xFFu << (theTop - 7));
}
} // namespace

// None of the three outputs is written and each path returns false, so the GUID, driver and
// description used by the cache and the adapter checks come from Test's GetDeviceIdentifier
// branch.
bool GetD3D8AdapterIdentifier(GUID*, std::string*, std::string*)
{
    // The identity would come from Direct3D 8's adapter identifier; without its library
    // (or its entry) there is none, and the caller asks DirectDraw 7 instead.
    HMODULE aLibrary = LoadLibraryA("d3d8.dll");
    if (aLibrary == nullptr)
        return false;
    const bool hasEntry = GetProcAddress(aLibrary, "Direct3DCreate8") != nullptr;
    FreeLibrary(aLibrary);
    (void)hasEntry; // no Direct3D 8 interface exists on this platform to call it through
    return false;
}

// Only the test image is allocated here; every DirectX object and the registry key stay null until
// Test. mNewResults starts true, so results count as new until a cache says otherwise.
D3DTester::D3DTester(DisplayHost* theApp)
    : mDD7(nullptr), mRenderSurface(nullptr), mTexture1(nullptr), mTexture2(nullptr), mD3D7(nullptr),
      mDevice(nullptr), mRegKey(nullptr), mDisplayGUID{}, mTestImage(RENDER_SIZE, RENDER_SIZE),
      mMinVidMemory(0), mRecVidMemory(0), mWriteResults(false), mNewResults(true), mDriverYear(0),
      mApp(theApp)
{
}

D3DTester::~D3DTester()
{
    Cleanup();
}

void D3DTester::SetVidMemoryConstraints(int theMin, int theRecommended)
{
    // Both are megabytes; Test compares them with the measured memory and ReadCachedResults with
    // the cached MinVidMemory and RecVidMemory, so changing them forces a new test.
    mMinVidMemory = theMin;
    mRecVidMemory = theRecommended;
}

void D3DTester::Cleanup()
{
    // Runs from Test, Run and the destructor: everything released is nulled.
    ReleaseRef(mDD7);
    ReleaseRef(mD3D7);
    ReleaseRef(mDevice);
    ReleaseRef(mRenderSurface);
    ReleaseRef(mTexture1);
    ReleaseRef(mTexture2);
    // The key is closed here too, which is why Run calls WriteResults before Cleanup.
    if (mRegKey != nullptr)
        RegCloseKey(mRegKey);
    mRegKey = nullptr;
}

bool D3DTester::SetFailureReason(const std::string& theReason)
{
    mFailureReason = theReason;
    // Always false, so a check can end with return SetFailureReason(...).
    return false;
}

bool D3DTester::SetWarning(const std::string& theWarning)
{
    mWarning = theWarning;
    // Always true: a warning lets the caller carry on.
    return true;
}

void D3DTester::CheckDXError(HRESULT theResult, const char* theStep)
{
    // Any non-failing code, including non-zero success codes, passes through; the step name goes
    // into the message that becomes the failure reason.
    if (FAILED(theResult))
        throw TestException(std::string("DXError - ") + theStep + ": " + GetDirectXErrorString(theResult));
}

void D3DTester::Run(HWND theWindow, IDirectDraw7* theDD7)
{
    // While a demo plays back no test runs and the current fields pass on unchanged; otherwise the
    // adapter is checked and the DirectX objects are released before returning.
    if (mApp == nullptr || !mApp->IsPlayingDemo())
    {
        // Test sets this to true once it gets past the cache, so false afterwards means it stopped
        // earlier.
        mWriteResults = false;
        // The render tests' return value is not needed, since their outcome is already in
        // mFailureReason and mWarning.
        if (Test(theWindow, theDD7))
            RunRenderTests();
        else if (!mWriteResults)
        {
            // Reached when Test stopped before testing: a cache hit, a missing DirectDrawCreateEx,
            // too little memory or a DirectX error before the cache read. The verdict counts as
            // new only if the registry has no FailureReason value yet, and it is written either
            // way.
            mNewResults = mRegKey == nullptr || RegQueryValueExA(mRegKey, "FailureReason", nullptr, nullptr,
                                                                 nullptr, nullptr) != ERROR_SUCCESS;
            mWriteResults = true;
        }
        if (mWriteResults)
            WriteResults();
        Cleanup();
    }
    // The three values go to the host in the same order whether or not a demo is playing.
    if (mApp != nullptr)
    {
        mApp->DemoSyncString(mFailureReason);
        mApp->DemoSyncString(mWarning);
        mApp->DemoSyncBool(mNewResults);
    }
}

bool D3DTester::Test(HWND theWindow, IDirectDraw7* theDD7)
{
    try
    {
        // A repeated Test first drops the previous objects and key, and the driver year is reset
        // so an earlier adapter's year cannot count.
        Cleanup();
        mDriverYear = 0;
        std::string aKey = mApp != nullptr ? mApp->GetRegistryKey() : std::string();
        while (!aKey.empty() && aKey.back() == '\\')
            aKey.pop_back();
        const std::string aPath = "SOFTWARE\\" + aKey + "\\Test3D";
        // RegCreateKeyExA takes a non-const class string, hence a local array rather than a
        // literal.
        char anEmptyClass[] = "";
        // On failure the key stays null: nothing is read from or written to the cache, but the
        // test still runs.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, aPath.c_str(), 0, anEmptyClass, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &mRegKey, nullptr) != ERROR_SUCCESS)
            mRegKey = nullptr;

        if (theDD7 != nullptr)
        {
            // A caller's object gets a reference of its own, so Cleanup's Release leaves the
            // caller's count as it was.
            theDD7->AddRef();
            mDD7 = theDD7;
        }
        else
        {
            HMODULE aLibrary = mApp != nullptr ? mApp->GetDDrawModule() : nullptr;
            auto aCreate =
                aLibrary != nullptr
                    ? reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(aLibrary, "DirectDrawCreateEx"))
                    : nullptr;
            // Without the host's module or the entry the check fails here, before the cache is
            // read.
            if (aCreate == nullptr)
                return SetFailureReason("No DirectDrawCreateEx");
            CheckDXError(aCreate(nullptr, reinterpret_cast<LPVOID*>(&mDD7), IID_IDirectDraw7, nullptr),
                         "DirectDrawCreateEx");
        }

        if (!GetD3D8AdapterIdentifier(&mDisplayGUID, &mDriver, &mDescription))
        {
            DDDEVICEIDENTIFIER2 anIdentifier;
            std::memset(&anIdentifier, 0, sizeof(anIdentifier));
            CheckDXError(mDD7->GetDeviceIdentifier(&anIdentifier, 0), "GetDeviceIdentifier");
            mDisplayGUID = anIdentifier.guidDeviceIdentifier;
            mDriver = anIdentifier.szDriver;
            mDescription = anIdentifier.szDescription;
        }

        DDSCAPS2 aCaps = {};
        aCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD aTotal = 0;
        DWORD aFree = 0;
        const HRESULT aMemoryResult = mDD7->GetAvailableVidMem(&aCaps, &aTotal, &aFree);
        // A failed query is only a warning: the memory limits are not applied and the check goes
        // on.
        if (FAILED(aMemoryResult))
            SetWarning("GetAvailableVidMem failed: " + GetDirectXErrorString(aMemoryResult));
        else
        {
            HDC aDC = GetDC(nullptr);
            // Desktop bytes are bytes per pixel times width times height; 32 bits at 1024 x 768
            // gives 4 * 1024 * 768 = 3,145,728 bytes, 3 MB, added to the reported total.
            const uint64_t aDesktop = static_cast<uint64_t>(GetDeviceCaps(aDC, BITSPIXEL) / 8) *
                                      static_cast<uint64_t>(GetDeviceCaps(aDC, HORZRES)) *
                                      static_cast<uint64_t>(GetDeviceCaps(aDC, VERTRES));
            ReleaseDC(nullptr, aDC);
            // Shifting by 20 turns bytes into whole megabytes, rounding down: 29 MB reported plus
            // a 3 MB desktop gives 32.
            const int64_t aMegabytes = static_cast<int64_t>((aTotal + aDesktop) >> 20);
            // Too little memory fails before the cache is consulted; low but sufficient memory
            // only warns and goes on.
            if (aMegabytes < mMinVidMemory)
                return SetFailureReason("Not enough video memory.");
            if (aMegabytes < mRecVidMemory)
                SetWarning("Low video memory.");
        }

        // The cache read may fill both texts; a test starts from what the memory check found.
        const std::string aMemoryWarning = mWarning;
        // A cached success ends the check with no render tests; a cached failure or any mismatch
        // falls through to a full test.
        if (ReadCachedResults())
            return false;
        // From here on Run stores whatever verdict this test reaches.
        mWriteResults = true;
        mFailureReason.clear();
        mWarning = aMemoryWarning;

        // Must precede IsAdapterSupported, whose fallback rule compares mDriverYear.
        ReadDriverYear();
        if (!IsAdapterSupported(mDescription.c_str()))
            SetWarning("Unsupported video card: " + mDescription);

        CheckDXError(mDD7->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D7)),
                     "QueryInterface IID_IDirect3D7");
        // DDSCL_NORMAL leaves the display mode alone; all drawing goes to the offscreen surface
        // below.
        CheckDXError(mDD7->SetCooperativeLevel(theWindow, DDSCL_NORMAL), "SetCooperativeLevel");
        DDSURFACEDESC2 aDesc;
        std::memset(&aDesc, 0, sizeof(aDesc));
        aDesc.dwSize = sizeof(aDesc);
        aDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        aDesc.dwWidth = RENDER_SIZE;
        aDesc.dwHeight = RENDER_SIZE;
        // An offscreen plain surface with the 3-D device cap is the render target, so the pictures
        // can be locked and read back by CopyPrimary.
        aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        CheckDXError(mDD7->CreateSurface(&aDesc, &mRenderSurface, nullptr), "CreateSurface (Primary)");
        // The HAL device needs hardware rasterization; if it cannot be created the adapter fails.
        CheckDXError(mD3D7->CreateDevice(IID_IDirect3DHALDevice, mRenderSurface, &mDevice), "CreateDevice");

        int aFormats = 0;
        CheckDXError(mDevice->EnumTextureFormats(&CollectFormats, &aFormats), "EnumTextureFormats");
        // A8R8G8B8 is preferred; A4R4G4B4 alone passes with a warning, and neither is a failure.
        if (!(aFormats & PixelFormat_A8R8G8B8))
        {
            SetWarning("A8R8G8B8 texture format not supported.");
            if (!(aFormats & PixelFormat_A4R4G4B4))
                return SetFailureReason("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
            gUseA8R8G8B8Textures = false;
        }
        else
            gUseA8R8G8B8Textures = true;

        DDSURFACEDESC2 aTexture;
        std::memset(&aTexture, 0, sizeof(aTexture));
        aTexture.dwSize = sizeof(aTexture);
        aTexture.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        aTexture.dwWidth = TEXTURE_SIZE;
        aTexture.dwHeight = TEXTURE_SIZE;
        aTexture.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        aTexture.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
        DDPIXELFORMAT& aFormat = aTexture.ddpfPixelFormat;
        aFormat.dwSize = sizeof(DDPIXELFORMAT);
        // The masks below give 32-bit 0xAARRGGBB or 16-bit 0xARGB with four bits per channel, the
        // layouts DrawImage writes texels in.
        aFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        if (gUseA8R8G8B8Textures)
        {
            aFormat.dwRGBBitCount = 32;
            aFormat.dwRGBAlphaBitMask = 0xFF000000;
            aFormat.dwRBitMask = 0x00FF0000;
            aFormat.dwGBitMask = 0x0000FF00;
            aFormat.dwBBitMask = 0x000000FF;
        }
        else
        {
            aFormat.dwRGBBitCount = 16;
            aFormat.dwRGBAlphaBitMask = 0xF000;
            aFormat.dwRBitMask = 0x0F00;
            aFormat.dwGBitMask = 0x00F0;
            aFormat.dwBBitMask = 0x000F;
        }
        CheckDXError(mDD7->CreateSurface(&aTexture, &mTexture1, nullptr), "CreateSurface (TextureSurface1)");
        CheckDXError(mDD7->CreateSurface(&aTexture, &mTexture2, nullptr), "CreateSurface (TextureSurfacd2)");
        // True tells Run that the render tests must follow.
        return true;
    }
    catch (const TestException& anException)
    {
        // Any DirectX failure above ends here; if it came after the cache check, mWriteResults is
        // already true and Run stores it.
        return SetFailureReason(anException.mMessage);
    }
}

void D3DTester::ReadDriverYear()
{
    std::string aPath = mDriver;
    // A driver name with no slash or backslash is looked up in the system folder, as <system
    // folder>\name.
    if (aPath.find('/') == std::string::npos && aPath.find('\\') == std::string::npos)
    {
        char aFolder[MAX_PATH] = {};
        GetSystemDirectoryA(aFolder, MAX_PATH);
        aPath = std::string(aFolder) + "\\" + aPath;
    }
    HANDLE aFile = CreateFileA(aPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing or unreadable driver file leaves mDriverYear at 0, which fails the year rule in
    // IsAdapterSupported.
    if (aFile == INVALID_HANDLE_VALUE)
        return;
    FILETIME aWriteTime = {};
    SYSTEMTIME aTime = {};
    // The year is taken from the file's last write time, converted to UTC.
    if (GetFileTime(aFile, nullptr, nullptr, &aWriteTime) && FileTimeToSystemTime(&aWriteTime, &aTime))
        mDriverYear = aTime.wYear;
    CloseHandle(aFile);
}

bool D3DTester::ReadCachedResults()
{
    // Set before any check so every early return reports the results as new.
    mNewResults = true;
    if (mRegKey == nullptr)
        return false;
    // A value counts only if it exists, has type REG_DWORD and is exactly four bytes.
    auto aReadDword = [this](const char* theName, DWORD* theValue)
    {
        DWORD aType = 0;
        DWORD aSize = sizeof(DWORD);
        return RegQueryValueExA(mRegKey, theName, nullptr, &aType, reinterpret_cast<BYTE*>(theValue),
                                &aSize) == ERROR_SUCCESS &&
               aType == REG_DWORD && aSize == sizeof(DWORD);
    };
    auto aReadString = [this](const char* theName, std::string* theValue)
    {
        // Values longer than the buffer fail the query and count as missing; strnlen stops at
        // aSize, so a value stored without its terminator is still read within bounds.
        char aBuffer[4096];
        DWORD aType = 0;
        DWORD aSize = sizeof(aBuffer);
        if (RegQueryValueExA(mRegKey, theName, nullptr, &aType, reinterpret_cast<BYTE*>(aBuffer), &aSize) !=
                ERROR_SUCCESS ||
            aType != REG_SZ)
            return false;
        *theValue = std::string(aBuffer, strnlen(aBuffer, aSize));
        return true;
    };
    DWORD aValue = 0;
    // Cache version, both memory limits and the adapter GUID must all match; any mismatch means
    // testing again.
    if (!aReadDword("Version", &aValue) || aValue != CACHE_VERSION)
        return false;
    if (!aReadDword("MinVidMemory", &aValue) || aValue != static_cast<DWORD>(mMinVidMemory))
        return false;
    if (!aReadDword("RecVidMemory", &aValue) || aValue != static_cast<DWORD>(mRecVidMemory))
        return false;
    GUID aGuid = {};
    DWORD aType = 0;
    DWORD aSize = sizeof(GUID);
    // The GUID is compared bytewise with the identity Test just read, so another adapter
    // invalidates the cache.
    if (RegQueryValueExA(mRegKey, "DisplayGUID", nullptr, &aType, reinterpret_cast<BYTE*>(&aGuid), &aSize) !=
            ERROR_SUCCESS ||
        aSize != sizeof(GUID) || std::memcmp(&aGuid, &mDisplayGUID, sizeof(GUID)) != 0)
        return false;
    // Both texts are read straight into the fields; if the second is missing the first may already
    // be overwritten, which Test then clears and restores.
    if (!aReadString("FailureReason", &mFailureReason) || !aReadString("Warning", &mWarning))
        return false;
    // A complete cache makes the results not new whichever verdict it holds; only a cached
    // success, an empty reason, skips the test.
    mNewResults = false;
    return mFailureReason.empty();
}

void D3DTester::WriteResults()
{
    // Without a key nothing is stored and the next Run tests again.
    if (mRegKey == nullptr)
        return;
    auto aWriteDword = [this](const char* theName, DWORD theValue)
    {
        RegSetValueExA(mRegKey, theName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&theValue),
                       sizeof(theValue));
    };
    aWriteDword("Version", CACHE_VERSION);
    aWriteDword("MinVidMemory", static_cast<DWORD>(mMinVidMemory));
    aWriteDword("RecVidMemory", static_cast<DWORD>(mRecVidMemory));
    RegSetValueExA(mRegKey, "DisplayGUID", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&mDisplayGUID),
                   sizeof(GUID));
    // The size includes the terminating NUL; an empty reason is stored as a single NUL and reads
    // back as empty, meaning success.
    RegSetValueExA(mRegKey, "FailureReason", 0, REG_SZ, reinterpret_cast<const BYTE*>(mFailureReason.c_str()),
                   static_cast<DWORD>(mFailureReason.size() + 1));
    RegSetValueExA(mRegKey, "Warning", 0, REG_SZ, reinterpret_cast<const BYTE*>(mWarning.c_str()),
                   static_cast<DWORD>(mWarning.size() + 1));
}

bool D3DTester::IsAdapterListed(FILE* theFile, const char* theDescription)
{
    char aLine[4000];
    // Lines longer than the buffer are read in pieces, each tested as its own pattern.
    while (std::fgets(aLine, sizeof(aLine), theFile) != nullptr)
    {
        const std::string aPattern = Trim(aLine);
        // Blank patterns are skipped because an empty one would be found in every description;
        // otherwise StrFindNoCase finding the pattern anywhere in the description counts as
        // listed.
        if (!aPattern.empty() && StrFindNoCase(theDescription, aPattern.c_str()) >= 0)
            return true;
    }
    return false;
}

bool D3DTester::IsAdapterSupported(const char* theDescription)
{
    // The deny list wins: a listed adapter is unsupported whatever the allow list says.
    if (FILE* aDenied = std::fopen("vhwb.dat", "rt"))
    {
        const bool isListed = IsAdapterListed(aDenied, theDescription);
        std::fclose(aDenied);
        if (isListed)
            return false;
    }
    // When the allow list exists it alone decides, and the fallback rule below is not consulted.
    if (FILE* anAllowed = std::fopen("vhw.dat", "rt"))
    {
        const bool isListed = IsAdapterListed(anAllowed, theDescription);
        std::fclose(anAllowed);
        return isListed;
    }
    // Without either list an adapter passes if its driver file dates from 2002 or later or its
    // description contains one of the three strings; the space after "ati" requires that match to
    // end there.
    return mDriverYear >= 2002 || StrFindNoCase(theDescription, "nvidia") >= 0 ||
           StrFindNoCase(theDescription, "radeon") >= 0 || StrFindNoCase(theDescription, "ati ") >= 0;
}

void D3DTester::BeginTest(const Blend& theBlend)
{
    // Each test opens its own scene; the caller ends it both on success and in its catch.
    CheckDXError(mDevice->BeginScene(), "");
    // Clearing to opaque black gives every test the same starting destination colour.
    CheckDXError(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), "Clear");
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE),
                 "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, theBlend.mSource), theBlend.mSourceStep);
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, theBlend.mDest), theBlend.mDestStep);
    // Culling is off so the strip DrawImage builds is drawn whatever its winding.
    CheckDXError(mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE),
                 "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

void D3DTester::DrawImage(D3DTestImage& theImage, int theX, int theY, uint32_t theVertexColor)
{
    // The image is cut into 64 x 64 tiles, each uploaded into mTexture1 and drawn before the next;
    // a 100-wide image gives tiles at 0 and 64, the second 36 pixels wide.
    for (int aTop = 0; aTop < theImage.mHeight; aTop += TEXTURE_SIZE)
        for (int aLeft = 0; aLeft < theImage.mWidth; aLeft += TEXTURE_SIZE)
        {
            const int w = std::min(TEXTURE_SIZE, theImage.mWidth - aLeft);
            const int h = std::min(TEXTURE_SIZE, theImage.mHeight - aTop);
            DDSURFACEDESC2 aDesc;
            std::memset(&aDesc, 0, sizeof(aDesc));
            aDesc.dwSize = sizeof(aDesc);
            CheckDXError(mTexture1->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr),
                         "Lock Texture");
            uint8_t* aBase = static_cast<uint8_t*>(aDesc.lpSurface);
            const int aBytes = gUseA8R8G8B8Textures ? 4 : 2;
            // A partial tile clears the whole texture first so texels outside the copied area are
            // zero, not left over from the previous tile.
            if (w < TEXTURE_SIZE || h < TEXTURE_SIZE)
                for (int y = 0; y < TEXTURE_SIZE; y++)
                    std::memset(aBase + static_cast<ptrdiff_t>(y) * aDesc.lPitch, 0,
                                static_cast<size_t>(TEXTURE_SIZE) * aBytes);
            // Rows step by lPitch, which may exceed the row's width in bytes.
            for (int y = 0; y < h; y++)
            {
                uint8_t* aRow = aBase + static_cast<ptrdiff_t>(y) * aDesc.lPitch;
                for (int x = 0; x < w; x++)
                {
                    const uint32_t c = theImage.At(aLeft + x, aTop + y);
                    // For 16-bit texels the top nibble of each channel is kept: alpha bits 31-28
                    // move to 15-12, red 23-20 to 11-8, green 15-12 to 7-4 and blue 7-4 to 3-0, so
                    // 0x80FF0000 becomes 0x8F00.
                    if (gUseA8R8G8B8Textures)
                        reinterpret_cast<uint32_t*>(aRow)[x] = c;
                    else
                        reinterpret_cast<uint16_t*>(aRow)[x] =
                            static_cast<uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                                  ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
                }
            }
            CheckDXError(mTexture1->Unlock(nullptr), "Texture Unlock");

            // The half-pixel offset puts texel centres on pixel centres, so each texel lands on
            // exactly one pixel.
            const float x1 = static_cast<float>(theX + aLeft) - 0.5f;
            const float y1 = static_cast<float>(theY + aTop) - 0.5f;
            // Texture coordinates cover only the filled part: a 36-pixel tile ends at u = 36 / 64
            // = 0.5625.
            const float u2 = static_cast<float>(w) / TEXTURE_SIZE;
            const float v2 = static_cast<float>(h) / TEXTURE_SIZE;
            // Pre-transformed corners in strip order top-left, bottom-left, top-right,
            // bottom-right, each carrying theVertexColor, which is how BlendTest scales the second
            // fill's alpha.
            D3DTLVERTEX aVertices[4] = {
                {x1, y1, 0.0f, 1.0f, theVertexColor, 0, 0.0f, 0.0f},
                {x1, y1 + h, 0.0f, 1.0f, theVertexColor, 0, 0.0f, v2},
                {x1 + w, y1, 0.0f, 1.0f, theVertexColor, 0, u2, 0.0f},
                {x1 + w, y1 + h, 0.0f, 1.0f, theVertexColor, 0, u2, v2},
            };
            CheckDXError(mDevice->SetTexture(0, mTexture1), "SetTexture theTexture");
            CheckDXError(
                mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aVertices, 4, D3DDP_WAIT),
                "DrawPrimitive");
            CheckDXError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
        }
}

void D3DTester::CopyPrimary()
{
    DDSURFACEDESC2 aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(aDesc);
    // The lock also returns the surface's pixel format, which decides how each pixel is read.
    CheckDXError(mRenderSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
    const DDPIXELFORMAT& aFormat = aDesc.ddpfPixelFormat;
    const DWORD aBits = aFormat.dwRGBBitCount;
    if (aBits != 16 && aBits != 32)
    {
        // A surface is never left locked behind an exception.
        mRenderSurface->Unlock(nullptr);
        throw TestException(aBits == 24 ? "Can't test 24-bit mode." : "Invalid Color Depth");
    }
    // Copying stops at the smaller of the surface and mTestImage in each direction, so neither is
    // indexed past its end.
    const int aWidth = std::min(static_cast<int>(aDesc.dwWidth), mTestImage.mWidth);
    const int aHeight = std::min(static_cast<int>(aDesc.dwHeight), mTestImage.mHeight);
    for (int y = 0; y < aHeight; y++)
    {
        const uint8_t* aRow =
            static_cast<const uint8_t*>(aDesc.lpSurface) + static_cast<ptrdiff_t>(y) * aDesc.lPitch;
        for (int x = 0; x < aWidth; x++)
        {
            // 16-bit pixels are widened to 32 bits before Channel extracts their channels.
            const uint32_t p = aBits == 32 ? reinterpret_cast<const uint32_t*>(aRow)[x]
                                           : reinterpret_cast<const uint16_t*>(aRow)[x];
            // Each channel moves by its mask to 0xRR0000, 0xGG00 or 0xBB and alpha is forced to
            // 0xFF, so pixels compare as 0xFFRRGGBB whatever the surface format.
            mTestImage.At(x, y) = 0xFF000000 | Channel(p, aFormat.dwRBitMask, 23) |
                                  Channel(p, aFormat.dwGBitMask, 15) | Channel(p, aFormat.dwBBitMask, 7);
        }
    }
    mRenderSurface->Unlock(nullptr);
}

bool D3DTester::BlendTest(const Blend& theBlend, bool modulateAlpha, uint32_t theFirst, uint32_t theSecond,
                          uint32_t theSecondVertexColor, uint32_t theExpected, const char* theFailure,
                          const char* theWarning)
{
    try
    {
        // The first fill, drawn with an opaque white vertex colour, becomes the destination the
        // second fill blends onto.
        BeginTest(theBlend);
        // With modulation the texture's alpha is multiplied by the vertex alpha, so an opaque fill
        // with vertex alpha 0x80 blends like a half-transparent one.
        if (modulateAlpha)
            CheckDXError(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE),
                         "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
        D3DTestImage anImage(TEXTURE_SIZE, TEXTURE_SIZE);
        anImage.Fill(theFirst);
        DrawImage(anImage, 0, 0, 0xFFFFFFFF);
        anImage.Fill(theSecond);
        DrawImage(anImage, 0, 0, theSecondVertexColor);
        CheckDXError(mDevice->EndScene(), "EndScene");
        CopyPrimary();
    }
    catch (const TestException& anException)
    {
        // Closes the scene BeginTest opened; its result is ignored because a failure is already
        // being reported.
        mDevice->EndScene();
        return SetFailureReason(anException.mMessage);
    }
    bool isUniform = true;
    // Only the top-left 10 x 10 pixels are checked; the limit 768 is 3 * 16 * 16, so a difference
    // of 16 in every channel still passes.
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
        {
            const uint32_t aPixel = mTestImage.At(x, y);
            if (Distance(aPixel, theExpected) > 768)
                return SetFailureReason(theFailure);
            // Pixels that pass but differ from the first pixel only warn.
            if (aPixel != mTestImage.At(0, 0))
                isUniform = false;
        }
    return isUniform ? true : SetWarning(theWarning);
}

bool D3DTester::ClipTest()
{
    try
    {
        BeginTest({D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                   "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA"});
        D3DTestImage anImage(TEXTURE_SIZE, TEXTURE_SIZE);
        // Columns alternate opaque black at even x and opaque white at odd x.
        for (int y = 0; y < TEXTURE_SIZE; y++)
            for (int x = 0; x < TEXTURE_SIZE; x++)
                anImage.At(x, y) = (x % 2 == 0) ? 0xFF000000 : 0xFFFFFFFF;
        // Drawing at -2, -2 pushes two columns and two rows off the surface, which the device must
        // clip.
        DrawImage(anImage, -2, -2, 0xFFFFFFFF);
        CheckDXError(mDevice->EndScene(), "EndScene");
        CopyPrimary();
    }
    catch (const TestException& anException)
    {
        mDevice->EndScene();
        return SetFailureReason(anException.mMessage);
    }
    // Screen column x shows image column x + 2, which has the same parity, so odd screen columns
    // must be white; 64 - 2 = 62 columns and rows are checked.
    for (int y = 0; y < 62; y++)
        for (int x = 0; x < 62; x++)
            if (Distance(mTestImage.At(x, y), (x % 2 == 1) ? 0xFFFFFF : 0x000000) > 768)
                return SetWarning("Clip problem detected.");
    return true;
}

bool D3DTester::RunRenderTests()
{
    // Red at alpha 0x80 over blue gives red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127,
    // within 1 of 0x7F007F.
    const Blend ALPHA = {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                         "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA"};
    // Additive adds both fills: 0x40 + 0x40 = 0x80 per channel.
    const Blend ADDITIVE = {D3DBLEND_ONE, D3DBLEND_ONE, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE",
                            "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE"};
    // Alpha-add gives 0x40 + 0x80 * 0x80 / 255, about 0x80 per channel.
    const Blend ALPHA_ADD = {D3DBLEND_SRCALPHA, D3DBLEND_ONE, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                             "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE"};
    // && stops at the first failure; a warning returns true so later tests still run, each later
    // warning replacing the earlier one. The fourth test repeats the alpha case with an opaque red
    // texture whose alpha is modulated by vertex alpha 0x80.
    return BlendTest(ALPHA, false, 0xFF0000FF, 0x80FF0000, 0xFFFFFFFF, 0x7F007F, "Alpha blend Not Supported",
                     "Alpha blend test not uniform.") &&
           BlendTest(ADDITIVE, false, 0xFF404040, 0xFF404040, 0xFFFFFFFF, 0x808080,
                     "Additive blend not supported.", "Additive blend test not uniform.") &&
           BlendTest(ALPHA_ADD, false, 0xFF404040, 0x80808080, 0xFFFFFFFF, 0x808080,
                     "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.") &&
           BlendTest(ALPHA, true, 0xFF0000FF, 0xFFFF0000, 0x80FFFFFF, 0x7F007F,
                     "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.") &&
           ClipTest();
}
} // namespace Ovra
