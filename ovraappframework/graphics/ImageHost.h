// What a software image asks of the application it lives in: registration in the
// application's image set, the display's 3-D texture data and pixel format. The
// application implements it; graphics code reaches it only through this interface.
// Every caller treats a null host as "no registration, no 3-D data, not accelerated,
// no display".
#pragma once

namespace Ovra
{
class MemoryImage;
class NativeDisplay;

class ImageHost
{
public:
    virtual ~ImageHost();

    virtual void AddMemoryImage(MemoryImage* theImage) = 0;
    // Also drops the image's 3-D texture data.
    virtual void RemoveMemoryImage(MemoryImage* theImage) = 0;
    virtual void Remove3DData(MemoryImage* theImage) = 0;
    virtual bool Is3DAccelerated() = 0;
    // The display's pixel format; null while there is no display.
    virtual NativeDisplay* GetNativeDisplay() = 0;
    // Copies the image's texture pieces back into its already allocated bits; false
    // when it has no current texture data.
    virtual bool ReadBitsFromTextures(MemoryImage* theImage) = 0;
};

// The process-wide host, null until the application sets it. Images made with the
// default constructor register with it, and the display it names is the one whose
// pixel format a discarded image is kept in.
ImageHost* GetImageHost();
void SetImageHost(ImageHost* theHost);
} // namespace Ovra
