// The display host of the benchmarks: an 800 x 600 screen (2-D unless the display is set
// to 3-D), the stand-in DirectDraw module, nothing recorded.
#pragma once

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "platform/win32/Modules.h"

#include <string>

namespace ovrabench
{
// Answers a display host's questions with fixed values. Only mDisplay varies: it decides the
// answers about 3-D data, 3-D acceleration, the native display and reading bits back from
// textures.
class BenchHost : public Ovra::DisplayHost
{
public:
    // May stay null. Every method that reads it checks for null first, except GetNativeDisplay,
    // which hands it back as it is.
    Ovra::DDInterface* mDisplay = nullptr;
    void AddMemoryImage(Ovra::MemoryImage*) override {}
    // Removing an image also drops its 3-D data, through the same null check as Remove3DData.
    void RemoveMemoryImage(Ovra::MemoryImage* theImage) override { Remove3DData(theImage); }
    void Remove3DData(Ovra::MemoryImage* theImage) override
    {
        if (mDisplay != nullptr)
            mDisplay->Remove3DData(theImage);
    }
    // True only when a display is set and that display reports mIs3D.
    bool Is3DAccelerated() override { return mDisplay != nullptr && mDisplay->mIs3D; }
    Ovra::NativeDisplay* GetNativeDisplay() override { return mDisplay; }
    bool ReadBitsFromTextures(Ovra::MemoryImage* theImage) override
    {
        // False with no display; otherwise whatever the display's Direct3D interface answers.
        return mDisplay != nullptr && mDisplay->mD3DInterface->ReadBitsFromTextures(theImage);
    }
    int GetWidth() override { return 800; }
    int GetHeight() override { return 600; }
    int GetFullScreenBits() override { return 16; }
    bool GetTest3D() override { return false; }
    std::string GetRegistryKey() override { return "OvraBench"; }
    bool IsPlayingDemo() override { return false; }
    void DemoSyncString(std::string&) override {}
    void DemoSyncBool(bool&) override {}
    int GetMinVidMemory3D() override { return 6; }
    int GetRecommendedVidMemory3D() override { return 14; }
    bool GetFullScreenPageFlip() override { return true; }
    bool GetInPopup() override { return false; }
    Ovra::Ratio GetAltAspect() override { return Ovra::Ratio(4, 3); }
    // Loads ddraw.dll on every call; LoadLibraryA gives null if it cannot be loaded.
    HMODULE GetDDrawModule() override { return LoadLibraryA("ddraw.dll"); }
    void SetVSyncBroken() override {}
    void SetPresentationRect(const Ovra::TRectangle<int>&) override {}
    void D3DTestFinished() override {}
    bool GetWindowIconic() override { return false; }
    // Nothing is written, and the false result reports that.
    bool RegistryWriteString(const std::string&, const std::string&) override { return false; }
};
} // namespace ovrabench
