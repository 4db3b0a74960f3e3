// A display on a test window with the null presenter and a forced desktop format, over a
// host double that records what the display tells the application.
#pragma once

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/win32/Modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace displaytest
{
inline HWND Window()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x200));
}

class HostDouble : public Ovra::DisplayHost
{
public:
    int mWidth = 800;
    int mHeight = 600;
    bool mVSyncBroken = false;
    bool mPageFlip = true;
    bool mInPopup = false;
    Ovra::TRectangle<int> mPresentation;
    Ovra::DDInterface* mDisplay = nullptr;
    std::set<Ovra::MemoryImage*> mImages;

    void AddMemoryImage(Ovra::MemoryImage* theImage) override { mImages.insert(theImage); }
    // As the application: a gone image takes its textures with it.
    void RemoveMemoryImage(Ovra::MemoryImage* theImage) override
    {
        mImages.erase(theImage);
        Remove3DData(theImage);
    }
    void Remove3DData(Ovra::MemoryImage* theImage) override
    {
        if (mDisplay != nullptr)
            mDisplay->Remove3DData(theImage);
    }
    bool Is3DAccelerated() override { return mDisplay != nullptr && mDisplay->mIs3D; }
    Ovra::NativeDisplay* GetNativeDisplay() override { return mDisplay; }
    bool ReadBitsFromTextures(Ovra::MemoryImage* theImage) override
    {
        return mDisplay != nullptr && mDisplay->mD3DInterface->ReadBitsFromTextures(theImage);
    }
    int GetWidth() override { return mWidth; }
    int GetHeight() override { return mHeight; }
    int GetFullScreenBits() override { return 16; }
    bool GetTest3D() override { return mTest3D; }
    std::string GetRegistryKey() override { return mRegistryKey; }
    bool IsPlayingDemo() override { return mPlayingDemo; }
    void DemoSyncString(std::string& theString) override
    {
        if (mPlayingDemo && !mRecordedStrings.empty())
        {
            theString = mRecordedStrings.front();
            mRecordedStrings.erase(mRecordedStrings.begin());
        }
        else
            mSyncedStrings.push_back(theString);
    }
    void DemoSyncBool(bool& theBool) override
    {
        if (mPlayingDemo)
            theBool = mRecordedBool;
        else
            mSyncedBools.push_back(theBool);
    }
    int GetMinVidMemory3D() override { return 6; }
    int GetRecommendedVidMemory3D() override { return 14; }
    bool GetFullScreenPageFlip() override { return mPageFlip; }
    bool GetInPopup() override { return mInPopup; }
    Ovra::Ratio GetAltAspect() override { return Ovra::Ratio(4, 3); }
    HMODULE GetDDrawModule() override { return LoadLibraryA("ddraw.dll"); }
    void SetVSyncBroken() override { mVSyncBroken = true; }
    void SetPresentationRect(const Ovra::TRectangle<int>& theRect) override { mPresentation = theRect; }
    void D3DTestFinished() override { mTestsFinished++; }
    bool GetWindowIconic() override { return mIconic; }
    bool RegistryWriteString(const std::string& theValueName, const std::string& theString) override
    {
        mRegistryWrites.emplace_back(theValueName, theString);
        return true;
    }

    bool mIconic = false;
    bool mTest3D = false;
    std::string mRegistryKey = "OvraTests\\Display";
    bool mPlayingDemo = false;
    std::vector<std::string> mRecordedStrings; // played back in order
    bool mRecordedBool = false;
    std::vector<std::string> mSyncedStrings;
    std::vector<bool> mSyncedBools;
    int mTestsFinished = 0;
    std::vector<std::pair<std::string, std::string>> mRegistryWrites;
};

class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override { Open(true); }

    void Open(bool withCreateEx)
    {
        mDisplay.reset();
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule(withCreateEx);
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        mPresenter = dynamic_cast<platform::NullPresenter*>(platform::OpenPresenter(Window(), nullptr));
        ASSERT_NE(mPresenter, nullptr);
        mDisplay = std::make_unique<Ovra::DDInterface>(&mHost);
        mHost.mDisplay = mDisplay.get();
    }

    void TearDown() override
    {
        mDisplay.reset();
        mHost.mDisplay = nullptr;
        platform::ResetDDrawStandIn();
    }

    // Windowed on theFormat; asserts success.
    void InitWindowed(platform::DesktopFormat theFormat)
    {
        platform::ForceDesktopFormat(theFormat);
        ASSERT_EQ(mDisplay->Init(Window(), true), Ovra::DDInterface::RESULT_OK) << mDisplay->mErrorString;
    }

    HostDouble mHost;
    std::unique_ptr<Ovra::DDInterface> mDisplay;
    platform::NullPresenter* mPresenter = nullptr;
};

// Every pixel of a surface as stored, row by row.
inline std::vector<uint32_t> ReadSurface(IDirectDrawSurface* theSurface)
{
    std::vector<uint32_t> aPixels;
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    if (theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr) != DD_OK)
        return aPixels;
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < aDesc.dwHeight; y++)
        for (DWORD x = 0; x < aDesc.dwWidth; x++)
        {
            uint32_t aValue = 0;
            std::memcpy(&aValue, static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        aBytes);
            aPixels.push_back(aValue);
        }
    theSurface->Unlock(nullptr);
    return aPixels;
}

inline void WriteSurface(IDirectDrawSurface* theSurface, const std::vector<uint32_t>& thePixels)
{
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    ASSERT_EQ(theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < aDesc.dwHeight; y++)
        for (DWORD x = 0; x < aDesc.dwWidth; x++)
            std::memcpy(static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        &thePixels[y * aDesc.dwWidth + x], aBytes);
    theSurface->Unlock(nullptr);
}
} // namespace displaytest
