// An image host that records what software images ask of it, with a settable display,
// 3-D state and texture read-back.
#pragma once

#include "ovraappframework/graphics/ImageHost.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <functional>
#include <string>
#include <vector>

namespace ovratest
{
// One logged host request: the operation name and the image it concerned.
struct HostCall
{
    std::string mOp;
    // Only stored and compared, never dereferenced or freed here.
    Ovra::MemoryImage* mImage;
    // The defaulted equality compares both the name and the pointer, so a test can compare a whole
    // vector of HostCall against an expected list.
    bool operator==(const HostCall&) const = default;
};

// Logs the per-image requests in arrival order. Is3DAccelerated, GetNativeDisplay and
// ReadBitsFromTextures answer from the public fields a test sets.
class RecordingImageHost : public Ovra::ImageHost
{
public:
    std::vector<HostCall> mCalls;
    bool mIs3D = false;
    // Null by default, so GetNativeDisplay returns null until a test points it at a display, such
    // as one from MakeDisplay32.
    Ovra::NativeDisplay* mDisplay = nullptr;
    // Called for ReadBitsFromTextures; none answers false.
    std::function<bool(Ovra::MemoryImage*)> mReadBits;

    void AddMemoryImage(Ovra::MemoryImage* theImage) override { mCalls.push_back({"Add", theImage}); }
    void RemoveMemoryImage(Ovra::MemoryImage* theImage) override { mCalls.push_back({"Remove", theImage}); }
    void Remove3DData(Ovra::MemoryImage* theImage) override { mCalls.push_back({"Remove3DData", theImage}); }
    bool Is3DAccelerated() override { return mIs3D; }
    Ovra::NativeDisplay* GetNativeDisplay() override { return mDisplay; }
    bool ReadBitsFromTextures(Ovra::MemoryImage* theImage) override
    {
        mCalls.push_back({"ReadBitsFromTextures", theImage});
        // The request is logged before mReadBits is consulted, so it appears in mCalls whatever
        // the answer.
        return mReadBits ? mReadBits(theImage) : false;
    }
};

// Makes a host the process-wide one for the length of a test.
class ScopedImageHost
{
public:
    // Captures the current host before installing the new one, and the destructor reinstates it.
    // With nested scopes, each restores the host that was current when it was made.
    explicit ScopedImageHost(Ovra::ImageHost* theHost) : mPrevious(Ovra::GetImageHost())
    {
        Ovra::SetImageHost(theHost);
    }
    ~ScopedImageHost() { Ovra::SetImageHost(mPrevious); }
    // Copying is deleted so that only one object restores mPrevious.
    ScopedImageHost(const ScopedImageHost&) = delete;
    ScopedImageHost& operator=(const ScopedImageHost&) = delete;

private:
    Ovra::ImageHost* mPrevious;
};

// Pixel formats of the two display depths.
inline Ovra::NativeDisplay MakeDisplay32()
{
    // Each mask is its bit count of ones moved left by its shift: 0xFF shifted by 16 gives
    // 0xFF0000 for red.
    Ovra::NativeDisplay aDisplay;
    aDisplay.mBitCount = 32;
    aDisplay.mRedMask = 0xFF0000;
    aDisplay.mGreenMask = 0xFF00;
    aDisplay.mBlueMask = 0xFF;
    aDisplay.mRedBits = aDisplay.mGreenBits = aDisplay.mBlueBits = 8;
    aDisplay.mRedShift = 16;
    aDisplay.mGreenShift = 8;
    aDisplay.mBlueShift = 0;
    return aDisplay;
}

inline Ovra::NativeDisplay MakeDisplay565()
{
    // Red is 0x1F shifted by 11, giving 0xF800. Green is 0x3F shifted by 5, giving 0x07E0. Blue is
    // the low five bits, 0x001F. Together they fill all 16 bits.
    Ovra::NativeDisplay aDisplay;
    aDisplay.mBitCount = 16;
    aDisplay.mRedMask = 0xF800;
    aDisplay.mGreenMask = 0x07E0;
    aDisplay.mBlueMask = 0x001F;
    aDisplay.mRedBits = 5;
    aDisplay.mGreenBits = 6;
    aDisplay.mBlueBits = 5;
    aDisplay.mRedShift = 11;
    aDisplay.mGreenShift = 5;
    aDisplay.mBlueShift = 0;
    return aDisplay;
}
} // namespace ovratest
