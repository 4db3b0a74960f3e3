// JPEG 2000 through the "j2k-codec.dll" module, reached only by its entry names. The entries
// are looked up once, on the first load; a module found unusable then is freed for good.
#include "ovraappframework/media/ImageLibPrivate.h"

#include "platform/j2k/J2KCodec.h"
#include "platform/win32/Modules.h"

#include <atomic>
#include <mutex>

namespace ImageLib
{
namespace
{
// Checked against what mGetVersion reports; a lower version makes the module unusable.
constexpr int J2K_MIN_VERSION = 0x120000;

// One pointer per module entry. They are filled by name lookup and are all non-null only when
// every lookup succeeded.
struct J2KFunctions
{
    J2K_getVersion_Func mGetVersion = nullptr;
    J2K_OpenCustom_Func mOpenCustom = nullptr;
    J2K_OpenFile_Func mOpenFile = nullptr;
    J2K_Close_Func mClose = nullptr;
    J2K_GetInfo_Func mGetInfo = nullptr;
    J2K_GetResolutionDimensions_Func mGetResolutionDimensions = nullptr;
    J2K_Decode_Func mDecode = nullptr;
    J2K_getLastError_Func mGetLastError = nullptr;
    J2K_getErrorStr_Func mGetErrorStr = nullptr;
};

// Atomic, so the load, free and image paths on different threads each see a whole handle.
std::atomic<HMODULE> gJ2KModule{nullptr};
std::once_flag gJ2KLookupOnce;
// Written only inside the once-call, so every caller after it sees them complete.
J2KFunctions gJ2K;
bool gJ2KUsable = false;

// The codec reaches the pak file only through these adapters. Its opaque handle is the PakFile
// pointer given to mOpenCustom, and a seek is always from the start of the file.
int J2KSeek(void* theFile, int theOffset)
{
    return PakFSeek(static_cast<PakFile*>(theFile), theOffset, SEEK_SET);
}

int J2KRead(void* theBuffer, int theSize, void* theFile)
{
    return PakFRead(theBuffer, 1, theSize, static_cast<PakFile*>(theFile));
}

// The loader closes its own file.
void J2KClose(void*) {}

// Casts the exported address to the entry's pointer type; a missing export leaves it null and
// gives false.
template <typename F> bool FindEntry(HMODULE theModule, const char* theName, F& theFunction)
{
    theFunction = reinterpret_cast<F>(GetProcAddress(theModule, theName));
    return theFunction != nullptr;
}

void LookUpJ2KEntries()
{
    HMODULE aModule = gJ2KModule.load();
    // The chain stops at the first missing entry, leaving later pointers null. The version is
    // asked only once every entry was found.
    bool aFound = aModule && FindEntry(aModule, "_J2K_getVersion@0", gJ2K.mGetVersion) &&
                  FindEntry(aModule, "_J2K_OpenCustom@8", gJ2K.mOpenCustom) &&
                  FindEntry(aModule, "_J2K_OpenFile@4", gJ2K.mOpenFile) &&
                  FindEntry(aModule, "_J2K_Close@4", gJ2K.mClose) &&
                  FindEntry(aModule, "_J2K_GetInfo@16", gJ2K.mGetInfo) &&
                  FindEntry(aModule, "_J2K_GetResolutionDimensions@16", gJ2K.mGetResolutionDimensions) &&
                  FindEntry(aModule, "_J2K_Decode@20", gJ2K.mDecode) &&
                  FindEntry(aModule, "_J2K_getLastError@0", gJ2K.mGetLastError) &&
                  FindEntry(aModule, "_J2K_getErrorStr@4", gJ2K.mGetErrorStr);
    gJ2KUsable = aFound && gJ2K.mGetVersion() >= J2K_MIN_VERSION;
    // Clearing the module handle here makes each later GetJPEG2000Image return at its first check,
    // even if the module is loaded again, because the lookup never reruns.
    if (!gJ2KUsable)
        FreeJPEG2000Codec();
}
} // namespace

// Does nothing when a module is already held. A missing module leaves the handle null, which
// disables JPEG 2000 loading.
void LoadJPEG2000Codec()
{
    if (!gJ2KModule.load())
        gJ2KModule = LoadLibraryA("j2k-codec.dll");
}

void FreeJPEG2000Codec()
{
    // The exchange lets only one caller get the handle, so the module is freed once.
    if (HMODULE aModule = gJ2KModule.exchange(nullptr))
        FreeLibrary(aModule);
}

Image* GetJPEG2000Image(const std::string& theFileName)
{
    // Checked before the file is opened, so a missing codec costs no file access.
    if (!gJ2KModule.load())
        return nullptr;
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    if (!aFile)
        return nullptr;
    PakFileCloser aCloser(aFile);

    // Runs the lookup once per process, from whichever load comes first.
    std::call_once(gJ2KLookupOnce, LookUpJ2KEntries);
    if (!gJ2KUsable)
        return nullptr;

    J2K_Callbacks aCallbacks = {J2KSeek, J2KRead, J2KClose};
    void* aJ2KImage = gJ2K.mOpenCustom(aFile, &aCallbacks);
    if (!aJ2KImage)
    {
        // The text is only of use in a debugger.
        int anError = gJ2K.mGetLastError();
        (void)gJ2K.mGetErrorStr(anError);
        return nullptr;
    }

    int aWidth = 0, aHeight = 0, aComponents = 0;
    uint32_t* aBits = nullptr;
    // A nonzero return means failure. The sizes from mGetInfo are replaced by those of resolution
    // level 0, and those are what is allocated and decoded.
    if (gJ2K.mGetInfo(aJ2KImage, &aWidth, &aHeight, &aComponents) != 0 ||
        gJ2K.mGetResolutionDimensions(aJ2KImage, 0, &aWidth, &aHeight) != 0 || aWidth <= 0 || aHeight <= 0 ||
        !(aBits = AllocateImageBits(static_cast<uint64_t>(aWidth), static_cast<uint64_t>(aHeight))))
    {
        gJ2K.mClose(aJ2KImage);
        return nullptr;
    }
    // Four bytes per pixel, with the row pitch given separately as aWidth * 4. For example, 640 ×
    // 480 gives 1228800 bytes.
    int aSize = aWidth * aHeight * 4;
    if (gJ2K.mDecode(aJ2KImage, reinterpret_cast<unsigned char*>(aBits), aSize, "bpp=4,rl=0", aWidth * 4) !=
        0)
    {
        gJ2K.mClose(aJ2KImage);
        delete[] aBits;
        return nullptr;
    }
    // The codec image is closed here; the pak file is closed later by aCloser.
    gJ2K.mClose(aJ2KImage);

    // OR-ing sets the top byte, the alpha of 0xAARRGGBB, to 0xFF and keeps the colour.
    if (gIgnoreJPEG2000Alpha)
    {
        size_t aCount = static_cast<size_t>(aWidth) * static_cast<size_t>(aHeight);
        for (size_t i = 0; i < aCount; ++i)
            aBits[i] |= 0xFF000000;
    }
    return MakeImage(aWidth, aHeight, aBits);
}
} // namespace ImageLib
