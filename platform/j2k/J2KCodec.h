// The JPEG 2000 decoder module "j2k-codec.dll", in-process over OpenJPEG. Callers reach
// it only through LoadLibraryA/GetProcAddress by the entry names below, as they would a
// closed library; this header gives them the entry types.
// Limits: decodes to 32-bit blue, green, red, alpha only (option "bpp=4") at full
// resolution ("rl=0"); colour components are taken as RGB without colour-space conversion.
#pragma once

#include "platform/win32/Modules.h"

#include <cstdint>

// Stream callbacks a caller hands to OpenCustom; theSource is the caller's own pointer.
struct J2K_Callbacks
{
    // Moves to theOffset bytes from the start; 0 on success.
    int (*mSeek)(void* theSource, int theOffset);
    // Reads up to theSize bytes; the count read, 0 at the end.
    int (*mRead)(void* theBuffer, int theSize, void* theSource);
    void (*mClose)(void* theSource);
};

typedef int (*J2K_getVersion_Func)();
typedef void* (*J2K_OpenCustom_Func)(void* theSource, J2K_Callbacks* theCallbacks);
typedef void* (*J2K_OpenFile_Func)(const char* theFileName);
typedef void (*J2K_Close_Func)(void* theImage);
// 0 on success; the size of the image at full resolution and its component count.
typedef int (*J2K_GetInfo_Func)(void* theImage, int* theWidth, int* theHeight, int* theComponents);
// 0 on success; the size at theLevel (each level halves it, rounding up).
typedef int (*J2K_GetResolutionDimensions_Func)(void* theImage, int theLevel, int* theWidth, int* theHeight);
// 0 on success; rows of blue, green, red, alpha at thePitch bytes apart into theBuffer.
typedef int (*J2K_Decode_Func)(void* theImage, unsigned char* theBuffer, int theBufferSize,
                               const char* theOptions, int thePitch);
typedef int (*J2K_getLastError_Func)();
typedef const char* (*J2K_getErrorStr_Func)(int theError);

// The error codes getLastError answers (per thread; set by every failing call).
enum J2KError
{
    J2K_ERR_NONE = 0,
    J2K_ERR_ARGUMENT = 1,
    J2K_ERR_IO = 2,
    J2K_ERR_FORMAT = 3,
    J2K_ERR_HEADER = 4,
    J2K_ERR_DECODE = 5,
    J2K_ERR_BUFFER_TOO_SMALL = 6,
    J2K_ERR_OPTIONS = 7,
    J2K_ERR_MEMORY = 8,
};

namespace platform
{
constexpr int J2K_CODEC_VERSION = 0x120000;

// The module's entries by their exported names.
ModuleEntries J2KCodecEntries();
// Registers "j2k-codec.dll"; the application does so at start-up.
void RegisterJ2KCodecModule();
} // namespace platform
