/*
 * Drives ResourceManager's loading against files in a temporary directory: each test parses a
 * manifest body with Parse, then loads groups whole or one resource at a time and checks the
 * results and the recorded side effects. SetUp swaps the app's sound manager for a
 * RecordingSoundManager, so sound loads, volumes, pans and releases appear as an ordered text log
 * and take ids from a list the test controls. ResourceTestApp logs every shared-image request with
 * the global alpha compose colour at that moment, and WriteImage builds PNG fixtures pixel by
 * pixel. Throwing lookups are checked through ThrownText with the captureless lambdas declared
 * last in the namespace.
 */
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/ResourceManager.h"
#include "ovraappframework/media/ResourceManagerException.h"
#include "ovraappframework/media/SoundManager.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Hands out ids from a list and records every call that changes a sound.
class RecordingSoundManager : public SoundManager
{
public:
    // GetFreeSoundId hands out the front entry and each successful load erases it, so ids follow
    // load order (0, 1, 2, ...). Tests overwrite the list to choose ids, and an empty list makes
    // GetFreeSoundId return -1.
    std::vector<int> mFreeIds{0, 1, 2, 3, 4, 5, 6, 7};
    // File names whose load fails; a failing load is still logged but takes no id off the list.
    std::set<std::string> mBadPaths;
    // Ordered log such as "load 0 a", "volume 3 0.25", "pan 3 -300" or "release 0", which the
    // tests compare whole.
    std::vector<std::string> mCalls;

    bool Initialized() override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    // Logs before checking mBadPaths, so a failed load shows in mCalls too, which the step-by-step
    // test counts on.
    bool LoadSoundIntoId(unsigned int theSfxId, const std::string& theFilename) override
    {
        mCalls.push_back("load " + std::to_string(theSfxId) + " " + theFilename);
        if (mBadPaths.count(theFilename))
            return false;
        mFreeIds.erase(mFreeIds.begin());
        return true;
    }
    void ReleaseSound(unsigned int theSfxId) override { mCalls.push_back("release " + std::to_string(theSfxId)); }
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int theSfxId, double theBaseVolume) override
    {
        char aText[64];
        // Two decimals, so volume 0 logs as 0.00 and 0.25 as 0.25.
        std::snprintf(aText, sizeof(aText), "volume %u %.2f", theSfxId, theBaseVolume);
        mCalls.push_back(aText);
        return true;
    }
    bool SetBasePan(unsigned int theSfxId, int theBasePan) override
    {
        mCalls.push_back("pan " + std::to_string(theSfxId) + " " + std::to_string(theBasePan));
        return true;
    }
    SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    // An empty list gives -1, which the manager reports as Out of free sound ids in the
    // step-by-step test.
    int GetFreeSoundId() override { return mFreeIds.empty() ? -1 : mFreeIds.front(); }
    int GetNumSounds() override { return 0; }
};

// Minimal font whose Duplicate copy-constructs, so a !ref: font made from it is a separate object
// with the same mHeight.
class PlainFont : public Font
{
public:
    Font* Duplicate() override { return new PlainFont(*this); }
};

// Records the image loader's compose colour at each shared-image request.
class ResourceTestApp : public TestApp
{
public:
    // One entry per GetSharedImage call: the file name, and ImageLib::gAlphaComposeColor as it
    // stood when the request came in.
    std::vector<std::pair<std::string, int>> mRequests;

    // Records first, then defers to TestApp, so caching and loading behave as in the base app.
    SharedImageHandle GetSharedImage(const std::string& theFileName, const std::string& theVariant,
                                     bool* isNew) override
    {
        mRequests.push_back({theFileName, ImageLib::gAlphaComposeColor});
        return TestApp::GetSharedImage(theFileName, theVariant, isNew);
    }
};

class ResourceLoadingTest : public AppTest
{
protected:
    TempDir mDir{true};
    // Declared before mMgr, which is initialised from mApp.mResourceManager; members initialise in
    // declaration order, so swapping these two would read an app not yet constructed.
    ResourceTestApp mApp;
    RecordingSoundManager* mSounds = new RecordingSoundManager;
    ResourceManager* mMgr = mApp.mResourceManager;

    // Replaces the app's sound manager before each test body runs, so every sound call the
    // resource manager makes reaches the recorder.
    void SetUp() override
    {
        AppTest::SetUp();
        delete mApp.mSoundManager;
        mApp.mSoundManager = mSounds;
    }

    // Wraps theBody in the ResourceManifest root and requires the parse to succeed, printing the
    // manager's error text if it does not.
    void Parse(const std::string& theBody)
    {
        mDir.Write("res.xml", "<ResourceManifest>\n" + theBody + "</ResourceManifest>\n");
        ASSERT_TRUE(mMgr->ParseResourcesFile("res.xml")) << mMgr->GetErrorText();
    }

    // A PNG whose every pixel is given by theColor(x, y).
    template <class ColorOf> void WriteImage(const std::string& theName, int theWidth, int theHeight, ColorOf theColor)
    {
        ImageLib::Image anImage;
        anImage.mWidth = theWidth;
        anImage.mHeight = theHeight;
        // Bits are row-major 32-bit values with alpha in the top byte, as the checks read them
        // back: pixel (2, 1) of a 3-wide image sits at index 5.
        anImage.mBits = new uint32_t[theWidth * theHeight];
        for (int y = 0; y < theHeight; ++y)
            for (int x = 0; x < theWidth; ++x)
                anImage.mBits[y * theWidth + x] = theColor(x, y);
        ASSERT_TRUE(ImageLib::WritePNGImage(theName, &anImage));
    }

    void WriteFlat(const std::string& theName, int theWidth, int theHeight, uint32_t theColor)
    {
        WriteImage(theName, theWidth, theHeight, [theColor](int, int) { return theColor; });
    }

    // Runs theCall and returns the ResourceManagerException's text. If nothing is thrown, it
    // returns the marker "(nothing thrown)" so the comparison fails. Other exception types pass
    // through to the test.
    std::string ThrownText(void (*theCall)(ResourceManager*, const std::string&), const std::string& theId)
    {
        try
        {
            theCall(mMgr, theId);
        }
        catch (const ResourceManagerException& anException)
        {
            return anException.mWhat;
        }
        return "(nothing thrown)";
    }
};

// Captureless lambdas convert to the plain function pointer that ThrownText and the Case tables
// take.
const auto IMAGE_THROW = [](ResourceManager* theMgr, const std::string& theId) { theMgr->GetImageThrow(theId); };
const auto SOUND_THROW = [](ResourceManager* theMgr, const std::string& theId) { theMgr->GetSoundThrow(theId); };
const auto FONT_THROW = [](ResourceManager* theMgr, const std::string& theId) { theMgr->GetFontThrow(theId); };
} // namespace

TEST_F(ResourceLoadingTest, GroupsLoadOnceAndUndeclaredGroupsLoadEmpty)
{
    Parse("<Resources id=\"Sfx\">\n<Sound path=\"a\"/>\n<Sound path=\"!program\" id=\"P\"/>\n<Sound path=\"b\"/>\n"
          "</Resources>\n");

    // A group the manifest never declares loads as empty and still counts as loaded.
    EXPECT_TRUE(mMgr->LoadResources("Nowhere"));
    EXPECT_TRUE(mMgr->IsGroupLoaded("Nowhere"));

    ASSERT_TRUE(mMgr->LoadResources("Sfx")) << mMgr->GetErrorText();
    EXPECT_TRUE(mMgr->IsGroupLoaded("Sfx"));
    // The !program record P is skipped, so only a and b reach the recorder, taking ids 0 and 1 in
    // group order. Records without an id attribute are looked up by their path, as GetSound("a")
    // shows.
    EXPECT_EQ(mSounds->mCalls, (std::vector<std::string>{"load 0 a", "load 1 b"}));
    EXPECT_EQ(mMgr->GetSound("a"), 0);
    EXPECT_EQ(mMgr->GetSound("b"), 1);
    EXPECT_EQ(mMgr->GetSound("P"), -1);

    // A loaded group is not loaded again: the call succeeds with no new sound manager calls.
    EXPECT_TRUE(mMgr->LoadResources("Sfx"));
    EXPECT_EQ(mSounds->mCalls.size(), 2u);
}

TEST_F(ResourceLoadingTest, StepByStepLoadingStopsAtTheFirstFailure)
{
    Parse("<Resources id=\"Sfx\">\n<Sound path=\"a\"/>\n<Sound path=\"bad\"/>\n<Sound path=\"c\"/>\n</Resources>\n");
    mSounds->mBadPaths = {"bad"};

    // StartLoadResources picks the group, and each LoadNextResource loads the next record in group
    // order.
    mMgr->StartLoadResources("Sfx");
    EXPECT_TRUE(mMgr->LoadNextResource());
    EXPECT_EQ(mSounds->mCalls, std::vector<std::string>{"load 0 a"});
    // bad is tried with id 1, the one a left at the front, and its failure sets the error text
    // from its path.
    EXPECT_FALSE(mMgr->LoadNextResource());
    EXPECT_EQ(mMgr->GetErrorText(), "Failed to load sound: bad");
    // Once a step has failed, further steps return false without touching the sound manager, as
    // the unchanged call count shows.
    EXPECT_FALSE(mMgr->LoadNextResource());
    EXPECT_EQ(mSounds->mCalls.size(), 2u);

    // A whole-group load also returns false and leaves the group unloaded.
    EXPECT_FALSE(mMgr->LoadResources("Sfx"));
    EXPECT_FALSE(mMgr->IsGroupLoaded("Sfx"));
    EXPECT_EQ(mMgr->GetSound("a"), 0); // loaded before the failure, and not loaded again
    EXPECT_EQ(mMgr->GetSound("c"), -1);

    mSounds->mBadPaths.clear();
    // With nothing marked bad but no ids left, GetFreeSoundId returns -1 and the manager reports
    // the shortage instead of loading.
    mSounds->mFreeIds.clear();
    EXPECT_FALSE(mMgr->LoadResources("Sfx"));
    EXPECT_EQ(mMgr->GetErrorText(), "Out of free sound ids");
}

TEST_F(ResourceLoadingTest, BaseVolumeAndPanOnlyWhenGiven)
{
    Parse("<Resources id=\"Sfx\">\n"
          "<Sound path=\"silent\" volume=\"0\"/>\n"
          "<Sound path=\"plain\"/>\n"
          "<Sound path=\"centre\" pan=\"0\"/>\n"
          "<Sound path=\"left\" volume=\"0.25\" pan=\"-300\"/>\n"
          "</Resources>\n");
    ASSERT_TRUE(mMgr->LoadResources("Sfx"));
    // Each sound is loaded, then given its base volume, then its pan. volume="0" is still sent
    // because an absent volume reads as -1. pan="0" is not sent, since 0 is also the unset
    // panning. left gets both.
    EXPECT_EQ(mSounds->mCalls, (std::vector<std::string>{"load 0 silent", "volume 0 0.00", "load 1 plain",
                                                          "load 2 centre", "load 3 left", "volume 3 0.25",
                                                          "pan 3 -300"}));
}

TEST_F(ResourceLoadingTest, ReferenceFontsDuplicateEarlierFontsOnly)
{
    Parse("<Resources id=\"Fonts\">\n"
          "<Font id=\"Base\" path=\"!program\"/>\n"
          "<Font id=\"Copy\" path=\"!ref:Base\"/>\n"
          "</Resources>\n"
          "<Resources id=\"Later\">\n"
          "<Font id=\"Early\" path=\"!ref:Late\"/>\n"
          "<Font id=\"Late\" path=\"!ref:Base\"/>\n"
          "</Resources>\n");
    // ReplaceFont fills the !program record Base before the group loads, giving Copy something to
    // duplicate.
    PlainFont* aBase = new PlainFont;
    aBase->mHeight = 17;
    ASSERT_TRUE(mMgr->ReplaceFont("Base", aBase));

    ASSERT_TRUE(mMgr->LoadResources("Fonts")) << mMgr->GetErrorText();
    Font* aCopy = mMgr->GetFont("Copy");
    ASSERT_NE(aCopy, nullptr);
    // Copy is a new object made by Duplicate and carries Base's height of 17; GetFontThrow returns
    // that same copy.
    EXPECT_NE(aCopy, aBase);
    EXPECT_EQ(aCopy->mHeight, 17);
    EXPECT_EQ(mMgr->GetFontThrow("Copy"), aCopy);

    // In Later, Early refers to Late, which comes after it in group order and has no font yet.
    // Loading stops at Early with Late's name in the error, so Late is never loaded even though
    // its own target, Base, exists.
    EXPECT_FALSE(mMgr->LoadResources("Later"));
    EXPECT_EQ(mMgr->GetErrorText(), "Ref font not found: Late");
    EXPECT_EQ(mMgr->GetFont("Late"), nullptr);
}

TEST_F(ResourceLoadingTest, AnImageFontsMissingImageFailsWithItsPath)
{
    Parse("<Resources id=\"Fonts\">\n<Font id=\"F\" path=\"fonts/f.txt\" image=\"fonts/missing.png\"/>\n"
          "</Resources>\n");
    // Neither fonts/f.txt nor the image exists, yet the error names the image, so the image is
    // tried before the descriptor; the failed font is not registered.
    EXPECT_FALSE(mMgr->LoadResources("Fonts"));
    EXPECT_EQ(mMgr->GetErrorText(), "Failed to load image: fonts/missing.png");
    EXPECT_EQ(mMgr->GetFont("F"), nullptr);
}

// Descriptor fonts become image fonts carrying the manifest's tags; one whose descriptor does
// not load fails with its path and leaves no font behind.
TEST_F(ResourceLoadingTest, DescriptorFontsLoadWithTheirTags)
{
    // A descriptor with one layer whose image maps A to the 8x10 rectangle at the origin and gives
    // it width 8.
    mDir.Write("fonts/f.txt", "CreateLayer Main;\n"
                              "LayerSetImage Main 'f.png';\n"
                              "LayerSetImageMap Main ('A') ((0 0 8 10));\n"
                              "LayerSetCharWidths Main ('A') (8);\n");
    mDir.Write("fonts/bad.txt", "Bogus 1;\n");
    // The layer image, sized to A's rectangle.
    WriteFlat("fonts/f.png", 8, 10, 0xFFFFFFFF);
    // F's tags are split on commas and spaces with the empty pieces dropped, then uppercased on
    // load, giving A and B.
    Parse("<Resources id=\"Fonts\">\n<Font id=\"F\" path=\"fonts/f.txt\" tags=\",  a,,b \"/>\n</Resources>\n"
          "<Resources id=\"Bad\">\n<Font id=\"B\" path=\"fonts/bad.txt\"/>\n</Resources>\n");

    ASSERT_TRUE(mMgr->LoadResources("Fonts")) << mMgr->GetErrorText();
    ImageFont* aFont = dynamic_cast<ImageFont*>(mMgr->GetFontThrow("F"));
    ASSERT_NE(aFont, nullptr);
    EXPECT_EQ(aFont->mTagVector, (std::vector<std::string>{"A", "B"}));
    // Two A's of width 8 measure 16.
    EXPECT_EQ(aFont->StringWidth("AA"), 16);

    mBoxes.Answer(IDOK, 4);
    // Bogus is not a descriptor command, so loading B fails with the descriptor's path and leaves
    // no font.
    EXPECT_FALSE(mMgr->LoadResources("Bad"));
    EXPECT_EQ(mMgr->GetErrorText(), "Failed to load font: fonts/bad.txt");
    EXPECT_EQ(mMgr->GetFont("B"), nullptr);
}

TEST_F(ResourceLoadingTest, SystemFontsTakeFaceSizeAndStyles)
{
    Parse("<Resources id=\"Fonts\">\n"
          "<Font id=\"Plain\" path=\"!sys:Tahoma\" size=\"12\"/>\n"
          "<Font id=\"Big\" path=\"!sys:Tahoma\" size=\"24\" bold=\"\" shadow=\"\"/>\n"
          "</Resources>\n");
    ASSERT_TRUE(mMgr->LoadResources("Fonts")) << mMgr->GetErrorText();

    SysFont* aPlain = dynamic_cast<SysFont*>(mMgr->GetFont("Plain"));
    SysFont* aBig = dynamic_cast<SysFont*>(mMgr->GetFont("Big"));
    ASSERT_NE(aPlain, nullptr);
    ASSERT_NE(aBig, nullptr);
    // A SysFont built directly with the same face and size must measure the same as Plain, so the
    // manifest's size reaches the font unchanged.
    SysFont aReference("Tahoma", 12);
    EXPECT_EQ(aPlain->GetHeight(), aReference.GetHeight());
    EXPECT_EQ(aPlain->StringWidth("Hello"), aReference.StringWidth("Hello"));
    EXPECT_GT(aBig->GetHeight(), aPlain->GetHeight());
    // shadow sets mDrawShadow, while bold leaves mSimulateBold off.
    EXPECT_FALSE(aPlain->mDrawShadow);
    EXPECT_TRUE(aBig->mDrawShadow);
    EXPECT_FALSE(aBig->mSimulateBold);

    // Unloading the group removes its system fonts.
    mMgr->UnloadGroup("Fonts");
    EXPECT_EQ(mMgr->GetFont("Plain"), nullptr);
}

TEST_F(ResourceLoadingTest, ThrowingLookups)
{
    // Nothing here is loaded, so the lookups below meet both real-path and !program records in
    // their unloaded state.
    Parse("<Resources id=\"G\">\n"
          "<Image id=\"Img\" path=\"img.png\"/>\n<Image id=\"ProgImg\" path=\"!program\"/>\n"
          "<Sound id=\"Snd\" path=\"snd\"/>\n<Sound id=\"ProgSnd\" path=\"!program\"/>\n"
          "<Font id=\"Fnt\" path=\"fonts/f.txt\"/>\n<Font id=\"ProgFnt\" path=\"!program\"/>\n"
          "</Resources>\n");

    struct Case
    {
        void (*mCall)(ResourceManager*, const std::string&);
        const char* mId;
        const char* mText;
    };
    // Unknown ids and declared but unloaded ones; each throw records its text first.
    const Case CASES[] = {
        {IMAGE_THROW, "Nope", "Image resource not found: Nope"},
        {IMAGE_THROW, "Img", "Image resource not found: Img"},
        {IMAGE_THROW, "ProgImg", "Image resource not found: ProgImg"},
        {SOUND_THROW, "Snd", "Sound resource not found: Snd"},
        {SOUND_THROW, "ProgSnd", "Sound resource not found: ProgSnd"},
        {FONT_THROW, "Fnt", "Font resource not found: Fnt"},
        {FONT_THROW, "ProgFnt", "Font resource not found: ProgFnt"},
    };
    // Each failing lookup stores its text as the error. Without the reset, the next case would
    // throw with the text already stored, as the check after the loop shows.
    for (const Case& aCase : CASES)
    {
        mMgr->StartLoadResources("none"); // clears the error
        EXPECT_EQ(ThrownText(aCase.mCall, aCase.mId), aCase.mText);
        EXPECT_EQ(mMgr->GetErrorText(), aCase.mText);
    }
    // A lookup while an older error is recorded throws with the older text.
    EXPECT_EQ(ThrownText(SOUND_THROW, "Nope"), "Font resource not found: ProgFnt");

    // With missing program resources allowed, lookups of unloaded !program records return an empty
    // image, -1 or nullptr instead of throwing. A real-path record like Snd still throws, with the
    // error text left from the loop.
    mMgr->SetAllowMissingProgramResources(true);
    EXPECT_EQ(mMgr->GetImageThrow("ProgImg").GetImage(), nullptr);
    EXPECT_EQ(mMgr->GetSoundThrow("ProgSnd"), -1);
    EXPECT_EQ(mMgr->GetFontThrow("ProgFnt"), nullptr);
    EXPECT_EQ(ThrownText(SOUND_THROW, "Snd"), "Font resource not found: ProgFnt");

    DDImage* aReplacement = new DDImage(nullptr);
    // ReplaceImage installs an image into an existing record, and the throwing lookup then returns
    // it.
    ASSERT_TRUE(mMgr->ReplaceImage("ProgImg", aReplacement));
    EXPECT_EQ(mMgr->GetImageThrow("ProgImg").GetImage(), aReplacement);
    // An id with no record is refused.
    EXPECT_FALSE(mMgr->ReplaceImage("Nope", nullptr));
    // ReplaceSound does the same with a sound id.
    ASSERT_TRUE(mMgr->ReplaceSound("ProgSnd", 5));
    EXPECT_EQ(mMgr->GetSoundThrow("ProgSnd"), 5);
    // After DeleteImage the record holds no image, so the non-throwing GetImage gives an empty
    // handle.
    ASSERT_TRUE(mMgr->DeleteImage("ProgImg"));
    EXPECT_EQ(mMgr->GetImage("ProgImg").GetImage(), nullptr);
}

TEST_F(ResourceLoadingTest, UnloadKeepsRecordsAndCountsSkipProgramRecords)
{
    Parse("<Resources id=\"A\">\n<Sound id=\"S1\" path=\"s1\"/>\n<Sound id=\"S2\" path=\"s2\"/>\n"
          "<Image id=\"P\" path=\"!program\"/>\n</Resources>\n"
          "<Resources id=\"B\">\n<Sound id=\"S3\" path=\"s3\"/>\n<Font id=\"F\" path=\"!program\"/>\n</Resources>\n");
    // A named group's counts leave out program records: A's !program image makes GetNumImages("A")
    // 0, and B's !program font leaves B at 1.
    EXPECT_EQ(mMgr->GetNumSounds("A"), 2);
    EXPECT_EQ(mMgr->GetNumImages("A"), 0);
    // An empty group name counts records in every group, program ones included: the single image P
    // gives 1, and all five records give 5.
    EXPECT_EQ(mMgr->GetNumImages(""), 1);
    EXPECT_EQ(mMgr->GetNumResources("B"), 1);
    EXPECT_EQ(mMgr->GetNumResources(""), 5);

    ASSERT_TRUE(mMgr->LoadResources("A"));
    ASSERT_TRUE(mMgr->LoadResources("B"));
    mSounds->mCalls.clear();
    // Unloading releases A's sounds in group order and leaves B loaded, with S3 still at id 2.
    mMgr->UnloadGroup("A");
    EXPECT_EQ(mSounds->mCalls, (std::vector<std::string>{"release 0", "release 1"}));
    EXPECT_FALSE(mMgr->IsGroupLoaded("A"));
    EXPECT_TRUE(mMgr->IsGroupLoaded("B"));
    EXPECT_EQ(mMgr->GetSound("S1"), -1);
    EXPECT_EQ(mMgr->GetSound("S3"), 2);
    // Records survive the unload, so A still counts two sounds and can load again.
    EXPECT_EQ(mMgr->GetNumSounds("A"), 2);

    // Reloading takes fresh ids from the recorder, here 6 and 7.
    mSounds->mFreeIds = {6, 7};
    ASSERT_TRUE(mMgr->LoadResources("A"));
    EXPECT_EQ(mMgr->GetSound("S1"), 6);
    EXPECT_EQ(mMgr->GetSound("S2"), 7);
}

TEST_F(ResourceLoadingTest, DumpShowsTheGroupAndWhereLoadingStands)
{
    Parse("<Resources id=\"Menu\">\n<Sound id=\"CLICK\" path=\"snd/click\"/>\n"
          "<Image id=\"LOGO\" path=\"!program\"/>\n<Font id=\"F\" path=\"!ref:X\"/>\n</Resources>\n");
    mMgr->StartLoadResources("Menu");
    // One step loads CLICK, leaving loading positioned at LOGO.
    ASSERT_TRUE(mMgr->LoadNextResource());
    // Starts non-empty to show that the dump replaces the string rather than appending to it.
    std::string aText = "old";
    mMgr->DumpCurResGroup(aText);
    // Each record gives "id: path" and a kind line, each ending in CRLF. The marker line falls
    // right after CLICK, where loading stands. The !program LOGO is labelled by origin rather than
    // by kind.
    EXPECT_EQ(aText, "About to dump 3 elements from current res group name Menu\r\n"
                     "CLICK: snd/click\r\n"
                     "     res is a sound\r\n"
                     "iterator has reached mCurResGroupItr\r\n"
                     "LOGO: !program\r\n"
                     "     res is from program\r\n"
                     "F: !ref:X\r\n"
                     "     res is a font\r\n"
                     "Done dumping resources\r\n");
}

TEST_F(ResourceLoadingTest, ImagesLoadThroughTheSharedImagesWithTheirSettings)
{
    WriteFlat("pic.png", 4, 2, 0xFF102030);
    WriteFlat("anim.png", 6, 2, 0xFF405060);
    // Pic sets several options and a non-default alpha colour, Same reuses Pic's file, Anim is a
    // 3-column looping strip, and Gone names a file never written.
    Parse("<Resources id=\"Img\">\n"
          "<Image id=\"Pic\" path=\"pic.png\" nopal=\"\" a4r4g4b4=\"\" minsubdivide=\"\" alphacolor=\"FF0000\"/>\n"
          "<Image id=\"Same\" path=\"pic.png\" nopal=\"\"/>\n"
          "<Image id=\"Anim\" path=\"anim.png\" cols=\"3\" anim=\"loop\" framedelay=\"4\" a8r8g8b8=\"\"/>\n"
          "</Resources>\n"
          "<Resources id=\"Bad\">\n<Image id=\"Gone\" path=\"gone.png\"/>\n</Resources>\n");
    ASSERT_TRUE(mMgr->LoadResources("Img")) << mMgr->GetErrorText();

    // Each request sees its record's alpha colour as the global compose colour: Pic's FF0000, and
    // the default FFFFFF for the others. The global is left at FFFFFF once loading ends.
    EXPECT_EQ(mApp.mRequests, (std::vector<std::pair<std::string, int>>{
                                  {"pic.png", 0xFF0000}, {"pic.png", 0xFFFFFF}, {"anim.png", 0xFFFFFF}}));
    EXPECT_EQ(ImageLib::gAlphaComposeColor, 0xFFFFFF);

    MemoryImage* aPic = mMgr->GetImage("Pic").GetImage();
    ASSERT_NE(aPic, nullptr);
    // Same loads pic.png too and gets the very image object Pic holds.
    EXPECT_EQ(mMgr->GetImage("Same").GetImage(), aPic);
    EXPECT_EQ(aPic->mWidth, 4);
    EXPECT_EQ(aPic->GetBits()[0], 0xFF102030u);
    EXPECT_EQ(aPic->mTextureFlags & 5, 5);

    MemoryImage* anAnim = mMgr->GetImageThrow("Anim").GetImage();
    ASSERT_NE(anAnim, nullptr);
    EXPECT_EQ(anAnim->mNumCols, 3);
    // cols 3 on the 6x2 image gives 3 columns and the default single row.
    EXPECT_EQ(anAnim->mNumRows, 1);
    EXPECT_EQ(anAnim->mTextureFlags & 8, 8);
    ASSERT_NE(anAnim->mCelAnimation, nullptr);
    EXPECT_EQ(anAnim->mCelAnimation->mKind, CelAnimLoop);
    // Three cels at framedelay 4 give a total duration of 12.
    EXPECT_EQ(anAnim->mCelAnimation->mTotalDuration, 12);

    // LoadImage on an already loaded id returns the held image without a new shared-image request.
    EXPECT_EQ(mMgr->LoadImage("Pic").GetImage(), aPic);
    EXPECT_EQ(mApp.mRequests.size(), 3u);

    EXPECT_FALSE(mMgr->LoadResources("Bad"));
    // A missing file fails the group with the file's path, and the global compose colour is still
    // FFFFFF afterwards.
    EXPECT_EQ(mMgr->GetErrorText(), "Failed to load image: gone.png");
    EXPECT_EQ(mMgr->GetImage("Gone").GetImage(), nullptr);
    EXPECT_EQ(ImageLib::gAlphaComposeColor, 0xFFFFFF);

    mMgr->UnloadGroup("Img");
    EXPECT_EQ(mMgr->GetImage("Pic").GetImage(), nullptr);
    // Unloading drops the images but keeps the group's three records.
    EXPECT_EQ(mMgr->GetNumImages("Img"), 3);
}

TEST_F(ResourceLoadingTest, AlphaImageAndAlphaGrid)
{
    WriteFlat("base.png", 3, 2, 0xFF112233);
    // Alpha source whose low byte is 10 * i + 5 for pixel index i = y * 3 + x, so 5, 15, ..., 55.
    WriteImage("alpha.png", 3, 2, [](int x, int y) { return 0xFF000000u | uint32_t(10 * (y * 3 + x) + 5); });
    WriteFlat("grid.png", 96, 64, 0xFF445566);
    // A 32x32 alpha cel whose low byte varies with position, so a misplaced tile shows up in the
    // check.
    WriteImage("cel.png", 32, 32, [](int x, int y) { return 0xFF000000u | uint32_t((x * 7 + y * 3) & 0xFF); });
    WriteFlat("narrow.png", 2, 2, 0xFFFFFFFF);
    // 31x32, one column short of a 32x32 cel of grid.png.
    WriteFlat("small.png", 31, 32, 0xFFFFFFFF);
    Parse("<Resources id=\"Good\">\n"
          "<Image id=\"Base\" path=\"base.png\" alphaimage=\"alpha.png\" nopal=\"\"/>\n"
          "<Image id=\"Grid\" path=\"grid.png\" rows=\"2\" cols=\"3\" alphagrid=\"cel.png\" nopal=\"\"/>\n"
          "</Resources>\n"
          "<Resources id=\"Bad1\">\n<Image id=\"B1\" path=\"base.png\" variant=\"b\" alphaimage=\"narrow.png\"/>\n</Resources>\n"
          "<Resources id=\"Bad2\">\n<Image id=\"B2\" path=\"grid.png\" variant=\"c\" rows=\"2\" cols=\"3\" "
          "alphagrid=\"small.png\"/>\n</Resources>\n"
          "<Resources id=\"Bad3\">\n<Image id=\"B3\" path=\"base.png\" variant=\"d\" alphagrid=\"none.png\"/>\n</Resources>\n");
    ASSERT_TRUE(mMgr->LoadResources("Good")) << mMgr->GetErrorText();

    const uint32_t* aBase = mMgr->GetImage("Base").GetImage()->GetBits();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(aBase[i], (uint32_t(10 * i + 5) << 24) | 0x112233u) << i;

    MemoryImage* aGrid = mMgr->GetImage("Grid").GetImage();
    const uint32_t* aBits = aGrid->GetBits();
    int aWrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            // grid.png splits into 3x2 cels of 32x32 and cel.png is applied to each cel, so alpha
            // repeats every 32 pixels. For example, (40, 33) reads cel position (8, 1), giving 8 *
            // 7 + 1 * 3 = 59.
            uint32_t anAlpha = uint32_t(((x % 32) * 7 + (y % 32) * 3) & 0xFF);
            aWrong += aBits[y * 96 + x] != ((anAlpha << 24) | 0x445566u);
        }
    EXPECT_EQ(aWrong, 0);

    struct Case
    {
        const char* mGroup;
        const char* mError;
    };
    // narrow.png is 2x2 against the 3x2 base. small.png is 31x32 against a 32x32 cel, the size the
    // good grid case accepted. none.png was never written.
    const Case CASES[] = {
        {"Bad1", "AlphaImage size mismatch between base.png and narrow.png"},
        {"Bad2", "GridAlphaImage size mismatch between grid.png and small.png"},
        {"Bad3", "Failed to load image: none.png"},
    };
    for (const Case& aCase : CASES)
    {
        EXPECT_FALSE(mMgr->LoadResources(aCase.mGroup));
        EXPECT_EQ(mMgr->GetErrorText(), aCase.mError);
        // A failed alpha step leaves the group unloaded.
        EXPECT_FALSE(mMgr->IsGroupLoaded(aCase.mGroup));
    }
}
