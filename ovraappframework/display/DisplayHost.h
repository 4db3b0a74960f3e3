// What the display reads and writes of the application it runs in: the draw-buffer size,
// the full-screen depth, the 3-D wishes and video-memory limits, page flipping and popups,
// the presentation rectangle and the DirectDraw library. The application implements it;
// tests hand in a double.
#pragma once

#include "ovraappframework/foundation/Ratio.h"
#include "ovraappframework/graphics/ImageHost.h"
#include "ovraappframework/graphics/Rect.h"
#include "platform/win32/WinDefs.h"

#include <string>

namespace Ovra
{
class DisplayHost : public ImageHost
{
public:
    ~DisplayHost() override;

    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // The colour depth asked for full screen (16).
    virtual int GetFullScreenBits() = 0;
    // The stored setting asks for the 3-D test.
    virtual bool GetTest3D() = 0;
    // Megabytes: the least the 3-D test accepts and what it recommends (6 and 14).
    virtual int GetMinVidMemory3D() = 0;
    virtual int GetRecommendedVidMemory3D() = 0;
    // False on machines where page flipping misbehaves.
    virtual bool GetFullScreenPageFlip() = 0;
    // True while the application shows a popup window over the game.
    virtual bool GetInPopup() = 0;
    // The alternative aspect ratio the window may be shown in (4:3).
    virtual Ratio GetAltAspect() = 0;
    // The loaded "ddraw.dll"; null when none.
    virtual HMODULE GetDDrawModule() = 0;

    // The display found the monitor's refresh rate unusable for pacing.
    virtual void SetVSyncBroken() = 0;
    virtual void SetPresentationRect(const TRectangle<int>& theRect) = 0;
    // Called after a 3-D test that produced new results.
    virtual void D3DTestFinished() = 0;
    // The main window is minimised: the renderer draws nothing then.
    virtual bool GetWindowIconic() = 0;
    // The application's registry key below HKEY_CURRENT_USER\SOFTWARE.
    virtual std::string GetRegistryKey() = 0;
    // A demo is being played back: recorded results stand in for tests.
    virtual bool IsPlayingDemo() = 0;
    // Recorded into a demo being recorded, replaced by the recorded value in playback.
    virtual void DemoSyncString(std::string& theString) = 0;
    virtual void DemoSyncBool(bool& theBool) = 0;
    // A string value below the application's registry key ("Sub\Name" names a subkey).
    virtual bool RegistryWriteString(const std::string& theValueName, const std::string& theString) = 0;
};
} // namespace Ovra
