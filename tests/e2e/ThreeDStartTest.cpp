// The game started with 3-D acceleration stored as chosen: the 3-D test runs first, its
// verdict replaces the stored choice, and loading completes in 3-D with the picture of a
// 2-D start.
#include "tests/e2e/FramedGame.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/D3DTester.h"
#include "ovraappframework/display/DDInterface.h"

#include <cstring>
#include <vector>

using namespace ovratest;

namespace
{
// Registry key under HKEY_CURRENT_USER where the game's settings live: each run writes or removes
// Is3D here before the game starts, and the 3-D run reads the tester's results from its Test3D
// subkey.
const char* const GAME_KEY = "SOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet";

// Copies the surface into one value per pixel, row by row, so the two runs' frames can be compared
// pixel for pixel. If the lock fails, the vector stays empty and the size assertions after the
// loop fail instead of comparing nothing.
std::vector<uint32_t> ReadFrame(IDirectDrawSurface* theSurface)
{
    std::vector<uint32_t> aPixels;
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    if (theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr) != DD_OK)
        return aPixels;
    // Bytes per pixel come from the surface's own format: 4 under the forced X8R8G8B8 desktop.
    const DWORD aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < aDesc.dwHeight; y++)
        for (DWORD x = 0; x < aDesc.dwWidth; x++)
        {
            uint32_t aValue = 0;
            // Rows step by lPitch, not width times bytes, because a row in memory can be longer
            // than its visible pixels. At most three bytes are copied, so a 32-bit pixel's fourth
            // byte, which carries no colour in X8R8G8B8, never enters the comparison.
            std::memcpy(&aValue, static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        aBytes < 4 ? aBytes : 3);
            aPixels.push_back(aValue);
        }
    theSurface->Unlock(nullptr);
    return aPixels;
}

class ThreeDStartTest : public GameDriverTest
{
};
} // namespace

TEST_F(ThreeDStartTest, AStored3DChoiceIsTestedAndLoadsIn3D)
{
    // Both runs draw into the same 32-bit desktop format, so equal pictures give equal pixel
    // values.
    platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
    std::vector<uint32_t> aFrames[2];
    // Run 0 starts with no stored choice (2-D), run 1 with Is3D stored as 1; each run leaves its
    // frame in aFrames[is3D].
    for (int is3D = 0; is3D < 2; is3D++)
    {
        SCOPED_TRACE(is3D ? "3-D" : "2-D");
        HKEY aKey = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, GAME_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
                  ERROR_SUCCESS);
        const DWORD anOn = 1;
        if (is3D)
            RegSetValueExA(aKey, "Is3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&anOn), sizeof(anOn));
        else
            RegDeleteValueA(aKey, "Is3D");
        RegCloseKey(aKey);

        auto aGame = std::make_unique<FramedGame>();
        bool isShown = false;
        // The loading screen once the logos are over: the frame then no longer depends on how
        // far the logos had faded when loading completed.
        int aPresentsAfterLogos = 0;
        aGame->mScript = [](StartedGame&) {};
        aGame->mOnFrame = [&](FramedGame& theGame)
        {
            // Fires once: after loading has completed, the logos are over (phase 0), and two
            // frames have been presented since.
            if (isShown || theGame.mCompletions == 0 || theGame.mTitleScreen->mLogoPhase != 0 ||
                ++aPresentsAfterLogos < 2)
                return;
            isShown = true;
            Ovra::DDInterface* aDisplay = theGame.mDDInterface;
            EXPECT_EQ(aDisplay->mIs3D, is3D == 1);
            EXPECT_EQ(aDisplay->mD3DTester != nullptr, is3D == 1);
            EXPECT_EQ(Ovra::gD3DGlobals.mErrorText, "");
            if (is3D)
            {
                EXPECT_TRUE(aDisplay->mD3DTester->HasNewResults());
                EXPECT_EQ(GameStartTest::RegistryDword("Is3D"), -1); // erased by the new verdict
                HKEY aTestKey = nullptr;
                ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(GAME_KEY) + "\\Test3D").c_str(), 0,
                                        KEY_READ, &aTestKey),
                          ERROR_SUCCESS);
                DWORD aVersion = 0;
                DWORD aSize = sizeof(aVersion);
                EXPECT_EQ(RegQueryValueExA(aTestKey, "Version", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(&aVersion), &aSize),
                          ERROR_SUCCESS);
                EXPECT_EQ(aVersion, 2u);
                RegCloseKey(aTestKey);
            }
            aFrames[is3D] = ReadFrame(aDisplay->mDrawSurface);
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
        EXPECT_TRUE(isShown);
    }
    // Each frame must be a full 800 by 600 picture; aDifferent then counts the pixels that differ
    // between 2-D and 3-D.
    ASSERT_EQ(aFrames[0].size(), 800u * 600u);
    ASSERT_EQ(aFrames[1].size(), aFrames[0].size());
    size_t aDifferent = 0;
    for (size_t i = 0; i < 800u * 600u; i++)
        aDifferent += aFrames[0][i] != aFrames[1][i];
    EXPECT_EQ(aDifferent, 0u);
}
