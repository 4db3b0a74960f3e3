// A small ARGB picture the 3-D test draws and reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ovra
{
class D3DTestImage
{
public:
    std::vector<uint32_t> mBits; // 0xAARRGGBB, row-major
    int mWidth;
    int mHeight;

    D3DTestImage(int theWidth, int theHeight);
    virtual ~D3DTestImage();

    void Fill(uint32_t theColor);
    uint32_t& At(int x, int y) { return mBits[static_cast<std::size_t>(y) * mWidth + x]; }
};
} // namespace Ovra
