// Image files to 32-bit pixels and back. Readers go through the pak layer, so images come
// from the archive or from loose files: TGA (uncompressed 32-bit, top-left origin), JPEG
// (libjpeg), PNG (libpng), GIF (first image, our own LZW decoder) and JPEG 2000 (the
// "j2k-codec.dll" module, loaded at run time). Writers make PNG, JPEG, TGA and BMP files.
// Every loader gives null for a missing, foreign or broken file, and for an image with a
// side of 0 or more than MAX_IMAGE_PIXELS pixels; writers give false and leave no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ImageLib
{
constexpr size_t MAX_IMAGE_PIXELS = size_t(1) << 26;

// A decoded image: mWidth × mHeight pixels 0xAARRGGBB, rows top to bottom, owned.
class Image
{
public:
    int mWidth;
    int mHeight;
    uint32_t* mBits;

public:
    Image();
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() const { return mBits; }
    // Hands over the pixels (new[]-allocated, with one spare word past them, as every
    // loader makes them); the image keeps its size but no bits.
    uint32_t* TakeBits();
};

// Colour (0xRRGGBB) given to an image made from an alpha image alone. Per thread: the
// resource manager sets it around one request while the loading thread may be loading.
extern thread_local int gAlphaComposeColor;
// When false, GetImage never looks for an alpha image.
extern bool gAutoLoadAlpha;
// JPEG 2000 images come out fully opaque.
extern bool gIgnoreJPEG2000Alpha;

// Loads by the name's extension, or tries .tga, .jpg, .png, .gif, .j2k, .jp2 in that order
// when it has none. With theLookForAlpha, the blue channel of "_<name>" (or "<name>_")
// becomes the alpha of the image.
Image* GetImage(const std::string& theFileName, bool theLookForAlpha = true);

Image* GetTGAImage(const std::string& theFileName);
Image* GetJPEGImage(const std::string& theFileName);
Image* GetPNGImage(const std::string& theFileName);
Image* GetGIFImage(const std::string& theFileName);
Image* GetJPEG2000Image(const std::string& theFileName);

// PNG, JPEG and TGA decoders write every pixel of their buffer, which is not cleared first.
// For tests: each pixel of such a fresh buffer starts as theFill, so one the decoder missed
// shows; a negative fill leaves the memory as allocated. Sanitizer builds start with a
// pattern. Gives the fill before.
int64_t SetUnwrittenPixelFill(int64_t theFill);

// Loads the "j2k-codec.dll" module (none when it is not there); the application does so once
// at start-up and frees it at shut-down. A module that lacks an entry or is older than
// version 0x120000 is freed at the first JPEG 2000 load and never used.
void LoadJPEG2000Codec();
void FreeJPEG2000Codec();

bool WritePNGImage(const std::string& theFileName, Image* theImage);
bool WriteJPEGImage(const std::string& theFileName, Image* theImage);
bool WriteTGAImage(const std::string& theFileName, Image* theImage);
bool WriteBMPImage(const std::string& theFileName, Image* theImage);
// The same writers on pixels the caller keeps (0xAARRGGBB, theWidth × theHeight), not copied.
bool WritePNGBits(const std::string& theFileName, uint32_t* theBits, int theWidth, int theHeight);
bool WriteJPEGBits(const std::string& theFileName, uint32_t* theBits, int theWidth, int theHeight);
} // namespace ImageLib
