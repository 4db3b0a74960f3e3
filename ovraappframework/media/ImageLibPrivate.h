// Helpers shared by the image loaders and writers; not for use outside ImageLib.
#pragma once

#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/media/ImageLib.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace ImageLib
{
// A zero-filled pixel array with one spare word past the pixels (so an image can take it as
// its own bits), or null for a side of 0, too many pixels or no memory.
uint32_t* AllocateImageBits(uint64_t theWidth, uint64_t theHeight);
// The same for a decoder that writes every pixel: not cleared (see SetUnwrittenPixelFill).
uint32_t* AllocateDecodedBits(uint64_t theWidth, uint64_t theHeight);
// Takes ownership of theBits, from AllocateImageBits for theWidth × theHeight pixels.
Image* MakeImage(int theWidth, int theHeight, uint32_t* theBits);

// Closes a pak file when it goes out of scope.
class PakFileCloser
{
public:
    explicit PakFileCloser(PakFile* theFile) : mFile(theFile) {}
    ~PakFileCloser()
    {
        if (mFile)
            PakFClose(mFile);
    }
    PakFileCloser(const PakFileCloser&) = delete;
    PakFileCloser& operator=(const PakFileCloser&) = delete;

private:
    PakFile* mFile;
};

// libjpeg's error manager with the jump back to the loader or writer that owns it.
struct JPEGErrorManager
{
    jpeg_error_mgr mPub;
    jmp_buf mJumpBuffer;
};

// Has the error manager output the message, then returns to the owner's recovery point.
void JPEGErrorExit(j_common_ptr theInfo);
} // namespace ImageLib
