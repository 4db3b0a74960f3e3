// The RGBA colour of every drawing call and its packed forms. The packed integer is
// 0xAARRGGBB; PackedRGBA is the little-endian memory image of that word. Channels are
// not clamped: the consumers assert 0-255.
#pragma once

#include <cstdint>

namespace Ovra
{
struct PackedRGBA
{
    uint8_t mBlue;
    uint8_t mGreen;
    uint8_t mRed;
    uint8_t mAlpha;
};

class Color
{
public:
    int32_t mRed;
    int32_t mGreen;
    int32_t mBlue;
    int32_t mAlpha;

    static const Color White;
    static const Color Black;

    constexpr Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    // 0xAARRGGBB; an alpha byte of 0 reads as opaque, so 0x00RRGGBB works as well.
    constexpr Color(int theColor)
        : mRed(Byte(theColor, 16)), mGreen(Byte(theColor, 8)), mBlue(Byte(theColor, 0)),
          mAlpha(Byte(theColor, 24) == 0 ? 255 : Byte(theColor, 24))
    {
    }
    // The top byte of theColor is ignored; theAlpha is taken as it is, 0 included.
    constexpr Color(int theColor, int theAlpha)
        : mRed(Byte(theColor, 16)), mGreen(Byte(theColor, 8)), mBlue(Byte(theColor, 0)), mAlpha(theAlpha)
    {
    }
    constexpr Color(int theRed, int theGreen, int theBlue)
        : mRed(theRed), mGreen(theGreen), mBlue(theBlue), mAlpha(255)
    {
    }
    constexpr Color(int theRed, int theGreen, int theBlue, int theAlpha)
        : mRed(theRed), mGreen(theGreen), mBlue(theBlue), mAlpha(theAlpha)
    {
    }
    constexpr Color(const PackedRGBA& theColor)
        : mRed(theColor.mRed), mGreen(theColor.mGreen), mBlue(theColor.mBlue), mAlpha(theColor.mAlpha)
    {
    }
    // Three bytes red, green, blue; opaque.
    constexpr Color(const uint8_t* theElements)
        : mRed(theElements[0]), mGreen(theElements[1]), mBlue(theElements[2]), mAlpha(255)
    {
    }
    // Three ints red, green, blue; opaque.
    constexpr Color(const int* theElements)
        : mRed(theElements[0]), mGreen(theElements[1]), mBlue(theElements[2]), mAlpha(255)
    {
    }

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // Red, green, blue, alpha for 0 to 3; reads 0 for any other index.
    int operator[](int theIdx) const;
    // Any other index gives a spare int, so a write through it changes no colour.
    int& operator[](int theIdx);

    // The channels are shifted into place unmasked.
    int ToInt() const;
    PackedRGBA ToPackedRGBA() const;

    bool operator==(const Color& theColor) const = default;

private:
    static constexpr int32_t Byte(int theColor, int theShift)
    {
        return static_cast<int32_t>((static_cast<uint32_t>(theColor) >> theShift) & 0xFF);
    }
};

// Constant-initialised, so they are ready before any other start-up code runs.
inline constexpr Color Color::White(255, 255, 255, 255);
inline constexpr Color Color::Black(0, 0, 0, 255);
} // namespace Ovra
