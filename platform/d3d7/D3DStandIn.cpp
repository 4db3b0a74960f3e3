/*
 * Keeps the process-wide Direct3D settings and hands out Direct3D objects that make devices
 * according to them. Every access to the settings takes the shared DirectDraw mutex. Each
 * Direct3DObject holds a reference to its DirectDraw object for its whole life. CreateDevice first
 * spends any injected failure, then checks its arguments and builds a software device, which the
 * recording driver wraps.
 */
#include "platform/d3d7/D3DStandIn.h"

#include "platform/d3d7/D3DRecordingDevice.h"
#include "platform/d3d7/D3DSoftwareDevice.h"
#include "platform/ddraw/DDrawShared.h"
#include "platform/win32/DebugOutput.h"

#include <atomic>

namespace platform
{
namespace
{
// These are the only names SetD3DDriver accepts.
const char* const DRIVERS[] = {"software", "recording"};

D3DCapabilities gCapabilities;
std::string gDriver = "software";
// While the flag is set, each CreateDevice spends one skip, and the first call finding none clears
// the flag and returns the stored result.
bool gFailCreateDevice = false;
HRESULT gCreateDeviceResult = D3D_OK;
uint32_t gCreateDeviceSkip = 0;

// The Direct3D object of one DirectDraw object: makes devices of the chosen driver.
class Direct3DObject final : public IDirect3D7
{
public:
    // The reference taken here is dropped in the destructor, which only Release reaches.
    explicit Direct3DObject(IDirectDraw7* theDraw) : mDraw(theDraw) { mDraw->AddRef(); }

    HRESULT QueryInterface(REFIID theIid, void** theObject) override
    {
        if (theObject == nullptr)
            return DDERR_INVALIDPARAMS;
        *theObject = nullptr;
        // Both interfaces yield the same pointer, with a reference added for the caller.
        if (!IsEqualGUID(theIid, IID_IUnknown) && !IsEqualGUID(theIid, IID_IDirect3D7))
            return E_NOINTERFACE;
        AddRef();
        *theObject = static_cast<IDirect3D7*>(this);
        return D3D_OK;
    }

    ULONG AddRef() override { return ++mRefCount; }

    ULONG Release() override
    {
        ULONG aCount = --mRefCount;
        if (aCount == 0)
            delete this;
        return aCount;
    }

    HRESULT CreateDevice(REFIID theDeviceType, LPDIRECTDRAWSURFACE7 theSurface,
                         LPDIRECT3DDEVICE7* theDevice) override
    {
        std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
        // For example, with a skip of 2 the first two calls bring it to 1 and 0 and go on, and the
        // third returns the injected result. This check precedes the argument checks, so even a
        // null theDevice gets that result.
        if (gFailCreateDevice && gCreateDeviceSkip > 0)
            gCreateDeviceSkip--;
        else if (gFailCreateDevice)
        {
            gFailCreateDevice = false;
            return gCreateDeviceResult;
        }
        if (theDevice == nullptr)
            return DDERR_INVALIDPARAMS;
        *theDevice = nullptr;
        // Only the HAL device GUID makes a device.
        if (!IsEqualGUID(theDeviceType, IID_IDirect3DHALDevice))
            return D3DERR_INVALID_DEVICE;
        D3DSoftwareDevice* aDevice = nullptr;
        HRESULT aResult = D3DSoftwareDevice::Create(this, theSurface, gCapabilities, &aDevice);
        if (FAILED(aResult))
            return aResult;
        // The software device is made either way; the recording driver hands out a wrapper over
        // it.
        if (gDriver == "recording")
            *theDevice = new D3DRecordingDevice(aDevice);
        else
            *theDevice = aDevice;
        return D3D_OK;
    }

private:
    ~Direct3DObject() override { mDraw->Release(); }

    std::atomic<ULONG> mRefCount{1};
    IDirectDraw7* mDraw;
};
} // namespace

void SetD3DCapabilities(const D3DCapabilities& theCapabilities)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gCapabilities = theCapabilities;
}

D3DCapabilities GetD3DCapabilities()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    return gCapabilities;
}

bool SetD3DDriver(const std::string& theName)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    for (const char* aDriver : DRIVERS)
        if (theName == aDriver)
        {
            gDriver = theName;
            return true;
        }
    OutputDebugStringA(("SetD3DDriver: no Direct3D driver \"" + theName + "\"\n").c_str());
    return false;
}

std::string GetD3DDriver()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    return gDriver;
}

DDPIXELFORMAT D3DTextureFormat(D3DTextureFormatBits theFormat)
{
    // The format is zeroed with its size set, so a value outside the four formats gets no flags or
    // masks. Each aggregate below gives size, flags, FourCC, bit count, then the red, green, blue
    // and alpha masks.
    DDPIXELFORMAT aFormat = {};
    aFormat.dwSize = sizeof(DDPIXELFORMAT);
    switch (theFormat)
    {
    case D3D_TEXTURE_A8R8G8B8:
        aFormat = {sizeof(DDPIXELFORMAT),
                   DDPF_RGB | DDPF_ALPHAPIXELS,
                   0,
                   32,
                   0x00FF0000,
                   0x0000FF00,
                   0x000000FF,
                   0xFF000000};
        break;
    case D3D_TEXTURE_A4R4G4B4:
        aFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
        break;
    case D3D_TEXTURE_R5G6B5:
        aFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        break;
    case D3D_TEXTURE_PALETTE8:
        aFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 8, 0, 0, 0, 0};
        break;
    }
    return aFormat;
}

bool InjectD3DFailure(const std::string& theOperation, HRESULT theResult, uint32_t theSkip)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theOperation != "CreateDevice")
        return false;
    gFailCreateDevice = true;
    gCreateDeviceResult = theResult;
    gCreateDeviceSkip = theSkip;
    return true;
}

IDirect3D7* CreateDirect3D7(IDirectDraw7* theDraw)
{
    return new Direct3DObject(theDraw);
}

void ResetD3DStandIn()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gCapabilities = D3DCapabilities();
    gDriver = "software";
    // Only the flag is cleared, since InjectD3DFailure sets the result and skip along with it.
    gFailCreateDevice = false;
}
} // namespace platform
