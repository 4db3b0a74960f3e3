// Decides whether the adapter can draw the game through Direct3D 7: its video memory, its
// identity against the lists "vhwb.dat" (never) and "vhw.dat" (allowed) in the working
// folder and a driver-age rule, then five rendered pictures read back and compared. The
// verdict, a failure reason (3-D unsupported) or a warning (not recommended), is cached in
// the registry under the application's key "Test3D" with the adapter's identity, and
// tested again only when the identity, the memory limits or the cache version change, or
// when the cached verdict was a failure. During demo playback the recorded verdict holds.
#pragma once

#include "ovraappframework/display/D3DTestImage.h"
#include "platform/d3d7/D3D7.h"
#include "platform/win32/Registry.h"

#include <cstdio>
#include <exception>
#include <string>

namespace Ovra
{
class DisplayHost;

// The render tests' textures: A8R8G8B8 (true) or A4R4G4B4.
extern bool gUseA8R8G8B8Textures;

// The adapter's identity through Direct3D 8; false when that is not there.
bool GetD3D8AdapterIdentifier(GUID* theGuid, std::string* theDriver, std::string* theDescription);

class D3DTester
{
public:
    class TestException : public std::exception
    {
    public:
        explicit TestException(const std::string& theMessage) : mMessage(theMessage) {}
        const char* what() const noexcept override { return mMessage.c_str(); }
        std::string mMessage;
    };

    IDirectDraw7* mDD7;
    IDirectDrawSurface7* mRenderSurface;
    IDirectDrawSurface7* mTexture1;
    IDirectDrawSurface7* mTexture2;
    IDirect3D7* mD3D7;
    IDirect3DDevice7* mDevice;
    HKEY mRegKey;
    GUID mDisplayGUID;
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mTestImage;
    std::string mFailureReason; // empty: 3-D supported
    std::string mWarning;       // empty: 3-D recommended
    int mMinVidMemory;          // megabytes
    int mRecVidMemory;
    bool mWriteResults;
    bool mNewResults;
    int mDriverYear;

    explicit D3DTester(DisplayHost* theApp);
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;
    virtual ~D3DTester();

    void SetVidMemoryConstraints(int theMin, int theRecommended);
    // Tests (or takes the cached or recorded verdict); the DirectX objects live only during it.
    void Run(HWND theWindow, IDirectDraw7* theDD7);
    bool Is3DSupported() const { return mFailureReason.empty(); }
    bool Is3DRecommended() const { return Is3DSupported() && mWarning.empty(); }
    bool HasNewResults() const { return mNewResults; }

    // True when the render tests must run.
    bool Test(HWND theWindow, IDirectDraw7* theDD7);
    bool RunRenderTests();
    bool ReadCachedResults();
    void WriteResults();
    bool IsAdapterSupported(const char* theDescription);
    bool IsAdapterListed(FILE* theFile, const char* theDescription);
    void Cleanup();
    bool SetFailureReason(const std::string& theReason);
    bool SetWarning(const std::string& theWarning);
    // Throws TestException "DXError - step: NAME" for a failed result.
    void CheckDXError(HRESULT theResult, const char* theStep);

private:
    struct Blend
    {
        DWORD mSource;
        DWORD mDest;
        const char* mSourceStep;
        const char* mDestStep;
    };
    // One blend test: two fills drawn, the top-left 10 x 10 compared with theExpected.
    bool BlendTest(const Blend& theBlend, bool modulateAlpha, uint32_t theFirst, uint32_t theSecond,
                   uint32_t theSecondVertexColor, uint32_t theExpected, const char* theFailure,
                   const char* theWarning);
    bool ClipTest();
    void BeginTest(const Blend& theBlend);
    void DrawImage(D3DTestImage& theImage, int theX, int theY, uint32_t theVertexColor);
    void CopyPrimary();
    void ReadDriverYear();

    DisplayHost* mApp;
};
} // namespace Ovra
