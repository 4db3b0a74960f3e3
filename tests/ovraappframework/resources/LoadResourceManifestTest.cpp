/*
 * Loads an app's manifest from properties/resources.xml twice. A valid one fills the Init group
 * with one sound and shows no box. One whose root is not ResourceManifest shows one box with the
 * parse error and exits with code 1, caught here as ExitCalled.
 */
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/media/ResourceManager.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
class LoadResourceManifestTest : public AppTest
{
protected:
    TempDir mDir{true};
};
} // namespace

TEST_F(LoadResourceManifestTest, ParsesTheManifestOrShowsTheErrorAndEnds)
{
    TestApp anApp;
    mDir.Write("properties/resources.xml",
               "<ResourceManifest>\n<Resources id=\"Init\">\n<Sound path=\"click\"/>\n</Resources>\n"
               "</ResourceManifest>\n");
    anApp.LoadResourceManifest();
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_EQ(anApp.mResourceManager->GetNumSounds("Init"), 1);

    mDir.Write("properties/resources.xml", "<Resources id=\"Init\"/>\n");
    TestApp aFailing;
    int aCode = -1;
    try
    {
        aFailing.LoadResourceManifest();
    }
    catch (const ExitCalled& anExit)
    {
        aCode = anExit.mCode;
    }
    EXPECT_EQ(aCode, 1);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    // The box names the file with a backslash, though the test wrote it with a forward slash.
    EXPECT_EQ(mBoxes.Boxes()[0].mText, "Expecting ResourceManifest tag on Line 1 in File 'properties\\resources.xml'");
}
