// The display host of the benchmarks: an 800 x 600 screen in 2-D, the stand-in DirectDraw
// module, nothing recorded.
#pragma once

#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "platform/win32/Modules.h"

#include <string>

namespace ovrabench
{
class BenchHost : public Ovra::DisplayHost
{
public:
    Ovra::DDInterface* mDisplay = nullptr;
    void AddMemoryImage(Ovra::MemoryImage*) override {}
    void RemoveMemoryImage(Ovra::MemoryImage*) override {}
    void Remove3DData(Ovra::MemoryImage*) override {}
    bool Is3DAccelerated() override { return false; }
    Ovra::NativeDisplay* GetNativeDisplay() override { return mDisplay; }
    bool ReadBitsFromTextures(Ovra::MemoryImage*) override { return false; }
    int GetWidth() override { return 800; }
    int GetHeight() override { return 600; }
    int GetFullScreenBits() override { return 16; }
    bool GetTest3D() override { return false; }
    int GetMinVidMemory3D() override { return 6; }
    int GetRecommendedVidMemory3D() override { return 14; }
    bool GetFullScreenPageFlip() override { return true; }
    bool GetInPopup() override { return false; }
    Ovra::Ratio GetAltAspect() override { return Ovra::Ratio(4, 3); }
    HMODULE GetDDrawModule() override { return LoadLibraryA("ddraw.dll"); }
    void SetVSyncBroken() override {}
    void SetPresentationRect(const Ovra::TRectangle<int>&) override {}
    void D3DTestFinished() override {}
    bool GetWindowIconic() override { return false; }
    bool RegistryWriteString(const std::string&, const std::string&) override { return false; }
};
} // namespace ovrabench
