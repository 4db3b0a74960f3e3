// The developer keys in the real game on the sample data: Ctrl+Alt+D switches them on, F11
// takes a screenshot and Shift+F11 dumps the images the game holds.
#include "tests/e2e/GameDriver.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"
#include "platform/win32/Files.h"

#include <memory>

using namespace ovratest;

namespace
{
// Presses every key down in the given order, then releases them in reverse, like a held chord.
// {"Left Ctrl", "Left Alt", "D"} gives Ctrl, Alt, D down, then D, Alt, Ctrl up.
void PressKeys(StartedGame& theGame, std::initializer_list<const char*> theKeys)
{
    SDL_Window* aWindow = platform::GetSdlWindow(theGame.mHWnd);
    for (const char* aKey : theKeys)
        platform::PushSdlKey(aWindow, aKey, true);
    for (auto anItr = std::rbegin(theKeys); anItr != std::rend(theKeys); ++anItr)
        platform::PushSdlKey(aWindow, *anItr, false);
}

TEST_F(GameDriverTest, DeveloperKeysTakeAScreenshotAndDumpTheImages)
{
    auto aGame = std::make_unique<StartedGame>();
    int aStep = 0;
    std::string aLoadedFile;
    aGame->mScript = [&](StartedGame& theGame)
    {
        // One case runs per update, and aStep counts the updates, so the keys are sent on
        // successive updates.
        switch (aStep++)
        {
        case 0:
            EXPECT_FALSE(theGame.mDevKeysEnabled);
            // Without the switch F11 is the game's.
            PressKeys(theGame, {"F11"});
            break;
        case 1:
            PressKeys(theGame, {"Left Ctrl", "Left Alt", "D"});
            break;
        case 2:
            EXPECT_TRUE(theGame.mDevKeysEnabled);
            PressKeys(theGame, {"F11"});
            break;
        case 3:
            // Remembers the first held image that has a file path, to look for later in the dump's
            // list.
            for (Ovra::MemoryImage* anImage : theGame.mMemoryImageSet)
                if (aLoadedFile.empty() && !anImage->mFilePath.empty())
                    aLoadedFile = anImage->mFilePath;
            PressKeys(theGame, {"Left Shift", "F11"});
            break;
        default:
            theGame.Quit();
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    // At least four updates must have run, or some key presses were never sent.
    ASSERT_GE(aStep, 4);

    std::string aFolder = Ovra::GetAppDataFolder();
    // The F11 pressed before the switch must not have produced a screenshot, so only image1
    // exists.
    EXPECT_FALSE(Ovra::FileExists(aFolder + "_screenshots/image2.png")) << "one screenshot only";
    std::unique_ptr<ImageLib::Image> aShot(ImageLib::GetImage(aFolder + "_screenshots/image1.png", false));
    ASSERT_NE(aShot, nullptr);
    EXPECT_EQ(aShot->mWidth, 800);
    EXPECT_EQ(aShot->mHeight, 600);

    std::string aPage;
    FILE* aFile = platform::OpenFile(aFolder + "_dump/imagelist.html", "rb");
    ASSERT_NE(aFile, nullptr);
    char aChunk[4096];
    // Reads the whole list page in chunks of 4096 bytes until fread returns 0.
    for (size_t aRead; (aRead = fread(aChunk, 1, sizeof(aChunk), aFile)) > 0;)
        aPage.append(aChunk, aRead);
    fclose(aFile);
    // The game's pictures, listed with their files and written out.
    size_t aRows = 0;
    // Counts every "<TR>" in the page; aPos is advanced past each match so the search moves on.
    for (size_t aPos = 0; (aPos = aPage.find("<TR>", aPos)) != std::string::npos; ++aPos)
        ++aRows;
    EXPECT_GT(aRows, 10u);
    ASSERT_FALSE(aLoadedFile.empty());
    // The remembered image's path must appear as its own table cell in the list.
    EXPECT_NE(aPage.find("<TD>" + aLoadedFile + "</TD>"), std::string::npos) << aLoadedFile;
    EXPECT_TRUE(Ovra::FileExists(aFolder + "_dump/img0000.png"));
    EXPECT_TRUE(Ovra::FileExists(aFolder + "_dump/thumb0000.jpg"));
}
} // namespace
