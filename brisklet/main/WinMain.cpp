// The program entry: one game application, initialised, run until it shuts down, destroyed.
#include "brisklet/shell/GameApp.h"
#include "platform/crash/ImageHelp.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/dsound/DSound.h"
#include "platform/j2k/J2KCodec.h"
#include "platform/music/Bass.h"
#include "platform/music/FMod.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Modules.h"
#include "platform/win32/VersionInfo.h"

int WinMain(HINSTANCE theInstance, HINSTANCE, LPSTR, int)
{
    Ovra::gHInstance = theInstance;
    Ovra::GameApp* anApp = new Ovra::GameApp();
    anApp->Init();
    anApp->Start();
    delete anApp;
    return 0;
}

int main(int argc, char** argv)
{
    platform::SetCommandLineArgs(argc, argv);
    // The system libraries the application loads by name are our stand-ins.
    platform::RegisterDDrawModule();
    platform::RegisterDSoundModule();
    platform::RegisterBassModule();
    platform::RegisterFModModule();
    platform::RegisterJ2KCodecModule();
    platform::RegisterVersionModule(OVRA_PRODUCT_VERSION);
    platform::RegisterUser32Module();
    platform::RegisterImageHelpModule();
    return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), 1);
}
