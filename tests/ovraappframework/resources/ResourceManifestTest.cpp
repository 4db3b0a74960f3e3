/*
 * Checks ResourceManager's manifest parsing without loading anything: each test writes XML into a
 * temporary directory, parses it with a manager built from nullptr, and inspects the records left
 * in mImageMap, mSoundMap, mFontMap and mResGroupMap. The cases cover the error text with its line
 * and file suffix, the first error sticking, and SetDefaults paths and id prefixes carrying across
 * elements and files. They also cover how image, sound and font attributes are read and held in
 * range, the ReadIntVector and SplitResourceTags helpers, and ReparseResourcesFile updating
 * existing records in place.
 */
#include "ovraappframework/media/ResourceManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef ResourceManager::ImageRes ImageRes;
typedef ResourceManager::SoundRes SoundRes;
typedef ResourceManager::FontRes FontRes;

class ManifestTest : public TempDirTest
{
protected:
    // One manager for all parses in a test, so defaults, groups and a recorded error carry from
    // one file to the next.
    ResourceManager mMgr{nullptr};

    // A manifest file whose first line is the root's start tag.
    void WriteManifest(const std::string& theName, const std::string& theBody)
    {
        mDir.Write(theName, "<ResourceManifest>\n" + theBody + "</ResourceManifest>\n");
    }

    // at throws for an unknown id, failing the test with an exception rather than dereferencing a
    // missing record.
    ImageRes* Image(const std::string& theId) { return static_cast<ImageRes*>(mMgr.mImageMap.at(theId)); }
    SoundRes* Sound(const std::string& theId) { return static_cast<SoundRes*>(mMgr.mSoundMap.at(theId)); }
    FontRes* Font(const std::string& theId) { return static_cast<FontRes*>(mMgr.mFontMap.at(theId)); }

    // Ids of a group's records in the order the group holds them, repeats included.
    std::vector<std::string> GroupIds(const std::string& theGroup)
    {
        std::vector<std::string> anIds;
        for (ResourceManager::BaseRes* aRes : mMgr.mResGroupMap[theGroup])
            anIds.push_back(aRes->mId);
        return anIds;
    }
};

} // namespace

TEST_F(ManifestTest, ErrorsCarryLineAndFile)
{
    struct Case
    {
        const char* mText;
        const char* mError;
    };
    const Case CASES[] = {
        {"<Resources id=\"A\"/>\n", "Expecting ResourceManifest tag on Line 1 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources>\n</Resources>\n</ResourceManifest>\n",
         "No id specified. on Line 2 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"\">\n</Resources>\n</ResourceManifest>\n",
         "No id specified. on Line 2 in File 'm.xml'"},
        {"<ResourceManifest>\n<Group id=\"A\">\n</Group>\n</ResourceManifest>\n",
         "Invalid Section 'Group' on Line 2 in File 'm.xml'"},
        {"<ResourceManifest>\nstray words\n<Resources id=\"A\"/>\n</ResourceManifest>\n",
         "Element Not Expected 'stray words' on Line 3 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Music path=\"a\"/>\n</Resources>\n</ResourceManifest>\n",
         "Invalid Section 'Music' on Line 3 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\nloose\n<Image "
         "path=\"a.png\"/>\n</Resources>\n</ResourceManifest>\n",
         "Element Not Expected 'loose' on Line 4 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Image path=\"a.png\">\n<Sound path=\"b\"/>\n</Image>\n"
         "</Resources>\n</ResourceManifest>\n",
         "Unexpected element found. on Line 4 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Image id=\"X\"/>\n</Resources>\n</ResourceManifest>\n",
         "No path specified. on Line 3 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Sound path=\"\"/>\n</Resources>\n</ResourceManifest>\n",
         "No path specified. on Line 3 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Image path=\"a.png\"/>\n<Image path=\"b/a.jpg\"/>\n"
         "</Resources>\n</ResourceManifest>\n",
         "Resource already defined. on Line 4 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Image path=\"a.png\" anim=\"bounce\"/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "Invalid animation type. on Line 3 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Font "
         "path=\"!sys:Arial\"/>\n</Resources>\n</ResourceManifest>\n",
         "SysFont needs point size on Line 3 in File 'm.xml'"},
        {"<ResourceManifest>\n<Resources id=\"A\">\n<Font path=\"!sys:Arial\" size=\"0\"/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "SysFont needs point size on Line 3 in File 'm.xml'"},
    };
    // A fresh manager per case, since a manager keeps its first error.
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mText);
        mDir.Write("m.xml", aCase.mText);
        ResourceManager aMgr(nullptr);
        EXPECT_FALSE(aMgr.ParseResourcesFile("m.xml"));
        EXPECT_TRUE(aMgr.HadError());
        EXPECT_EQ(aMgr.GetErrorText(), aCase.mError);
        // The XML parser is released even after a failed parse.
        EXPECT_EQ(aMgr.mXMLParser, nullptr);
    }
}

TEST_F(ManifestTest, MissingMalformedAndEmptyFiles)
{
    EXPECT_FALSE(mMgr.ParseResourcesFile("nope.xml"));
    // A file that does not exist fails before any XML is read, so there is no line suffix.
    EXPECT_EQ(mMgr.GetErrorText(), "Resource file not found: nope.xml");

    // The XML parser's own text, completed with line and file.
    mDir.Write("bad.xml",
               "<ResourceManifest>\n<Resources id=\"A\">\n<Image path=\"a.png\" <\n</Resources>\n");
    ResourceManager aBad(nullptr);
    EXPECT_FALSE(aBad.ParseResourcesFile("bad.xml"));
    EXPECT_EQ(aBad.GetErrorText(), "Unexpected '<' on Line 3 in File 'bad.xml'");

    // An empty file: the parser's empty text with the suffixes.
    mDir.Write("empty.xml", "");
    ResourceManager anEmpty(nullptr);
    EXPECT_FALSE(anEmpty.ParseResourcesFile("empty.xml"));
    EXPECT_TRUE(anEmpty.HadError());
    EXPECT_EQ(anEmpty.GetErrorText(), " on Line 1 in File 'empty.xml'");
}

TEST_F(ManifestTest, TheFirstErrorWinsAndRecordsBeforeItRemain)
{
    WriteManifest("m.xml",
                  "<Resources id=\"A\">\n<Image path=\"a.png\"/>\n<Image path=\"a.png\" anim=\"x\"/>\n"
                  "<Font path=\"!sys:Arial\"/>\n</Resources>\n");
    EXPECT_FALSE(mMgr.ParseResourcesFile("m.xml"));
    const std::string anError = "Resource already defined. on Line 4 in File 'm.xml'";
    EXPECT_EQ(mMgr.GetErrorText(), anError);
    // Records parsed before the error stay in their group.
    EXPECT_EQ(GroupIds("A"), std::vector<std::string>{"a"});

    WriteManifest("n.xml", "<Oops/>\n");
    // A second file failing with its own error leaves the stored text alone, and Fail returns
    // false without replacing it either.
    EXPECT_FALSE(mMgr.ParseResourcesFile("n.xml"));
    EXPECT_FALSE(mMgr.Fail("later"));
    EXPECT_EQ(mMgr.GetErrorText(), anError);
}

TEST_F(ManifestTest, DefaultsIdsAndGroupsCarryAcrossElementsAndFiles)
{
    WriteManifest("one.xml", "<!-- comments are skipped -->\n"
                             "<Resources id=\"Menu\">\n"
                             "  <SetDefaults path=\"art\\\" idprefix=\"IMAGE_\"/>\n"
                             "  <Image path=\"images/Foo.png\"/>\n"
                             "  <Image id=\"\" path=\"images/bare.png\"/>\n"
                             "  <Image id=\"Own\" path=\"!program\"/>\n"
                             "</Resources>\n"
                             "<Resources id=\"Game\">\n"
                             "  <Image path=\"b\\Bar.v2.jpg\"/>\n"
                             "  <Sound path=\"!programmed\"/>\n"
                             "</Resources>\n"
                             "<Resources id=\"Menu\">\n"
                             "  <Sound id=\"Foo\" path=\"sounds/foo\"/>\n"
                             "</Resources>\n");
    WriteManifest("two.xml", "<Resources id=\"Menu\">\n"
                             "  <Font path=\"fonts/Small.txt\"/>\n"
                             "  <SetDefaults path=\"gfx/\" idprefix=\"P_\\\"/>\n"
                             "  <Image path=\"x.png\"/>\n"
                             "</Resources>\n");
    // Both files go through the same manager, so two.xml continues Menu and keeps one.xml's
    // defaults until it sets its own.
    ASSERT_TRUE(mMgr.ParseResourcesFile("one.xml")) << mMgr.GetErrorText();
    ASSERT_TRUE(mMgr.ParseResourcesFile("two.xml")) << mMgr.GetErrorText();

    EXPECT_EQ(Image("IMAGE_Foo")->mPath, "art/images/Foo.png");
    EXPECT_EQ(Image("IMAGE_Foo")->mResGroup, "Menu");
    // An empty id attribute gives the bare prefix, not an id from the path.
    EXPECT_EQ(Image("IMAGE_")->mPath, "art/images/bare.png");
    // An explicit id still takes the prefix, and the !program path is kept as written.
    EXPECT_TRUE(Image("IMAGE_Own")->mFromProgram);
    EXPECT_EQ(Image("IMAGE_Own")->mPath, "!program");
    // Only the last extension is dropped from the id, and a backslash also ends the directory
    // part. Backslashes inside the element's own path are kept.
    EXPECT_EQ(Image("IMAGE_Bar.v2")->mPath, "art/b\\Bar.v2.jpg");
    EXPECT_EQ(Image("IMAGE_Bar.v2")->mResGroup, "Game");
    // Only the exact "!program" is supplied by the program.
    EXPECT_FALSE(Sound("IMAGE_!programmed")->mFromProgram);
    // !programmed takes no default path either, and its id is built from the whole path.
    EXPECT_EQ(Sound("IMAGE_!programmed")->mPath, "!programmed");
    // An image and a sound may share an id.
    EXPECT_EQ(Sound("IMAGE_Foo")->mPath, "art/sounds/foo");
    // Defaults set in one.xml still apply to the first element of two.xml.
    EXPECT_EQ(Font("IMAGE_Small")->mPath, "art/fonts/Small.txt");
    EXPECT_EQ(Image("P_x")->mPath, "gfx/x.png");
    // mXMLAttributes holds the element's own attributes as written, before any default is applied.
    EXPECT_EQ(Image("IMAGE_Foo")->mXMLAttributes,
              (std::map<std::string, std::string>{{"path", "images/Foo.png"}}));

    // The reopened Menu block and two.xml both append to the one Menu group, and the sound
    // IMAGE_Foo sits beside the image with the same id.
    EXPECT_EQ(GroupIds("Menu"), (std::vector<std::string>{"IMAGE_Foo", "IMAGE_", "IMAGE_Own", "IMAGE_Foo",
                                                          "IMAGE_Small", "P_x"}));
    EXPECT_EQ(GroupIds("Game"), (std::vector<std::string>{"IMAGE_Bar.v2", "IMAGE_!programmed"}));
}

TEST_F(ManifestTest, ImageAttributes)
{
    WriteManifest(
        "m.xml",
        "<Resources id=\"A\">\n"
        "<SetDefaults path=\"art\"/>\n"
        "<Image id=\"Plain\" path=\"p.png\" framedelay=\"9\" perframedelay=\"4,4\"/>\n"
        "<Image id=\"Flags\" path=\"f.png\" nopal=\"\" noalpha=\"no\" ddsurface=\"\" nobits=\"\" "
        "a4r4g4b4=\"\" a8r8g8b8=\"\" minsubdivide=\"\" alphaimage=\"_f.png\" alphagrid=\"g.png\" "
        "variant=\"Big\" alphacolor=\"0xFF8000\"/>\n"
        "<Image id=\"Loop\" path=\"l.png\" anim=\"LoOp\" cols=\"4\" framedelay=\"5\"/>\n"
        "<Image id=\"Per\" path=\"q.png\" anim=\"once\" rows=\"3\" framedelay=\"2\" "
        "perframedelay=\"3,,7\" begindelay=\"10\"/>\n"
        "<Image id=\"Ping\" path=\"r.png\" anim=\"PingPong\" cols=\"3\" framemap=\"2,2\"/>\n"
        "<Image id=\"Map\" path=\"s.png\" anim=\"loop\" cols=\"5\" framemap=\"4,0,3\" enddelay=\"6\"/>\n"
        "<Image id=\"Zero\" path=\"z.png\" rows=\"0\" cols=\"-2\" alphacolor=\"zz\"/>\n"
        "</Resources>\n");
    ASSERT_TRUE(mMgr.ParseResourcesFile("m.xml")) << mMgr.GetErrorText();

    ImageRes* aPlain = Image("Plain");
    // Without flags an image wants a palette, finds its alpha itself and has alpha colour FFFFFF.
    EXPECT_TRUE(aPlain->mWantPalette);
    EXPECT_TRUE(aPlain->mAutoFindAlpha);
    EXPECT_FALSE(aPlain->mNoBits || aPlain->mDDSurface || aPlain->mA4R4G4B4 || aPlain->mA8R8G8B8 ||
                 aPlain->mMinSubdivide);
    EXPECT_EQ(aPlain->mAlphaColor, 0xFFFFFF);
    // Without "anim" the delay attributes are not read.
    EXPECT_EQ(aPlain->mAnimInfo.mKind, CelAnimNone);
    EXPECT_EQ(aPlain->mAnimInfo.mFrameDelay, 1);
    EXPECT_TRUE(aPlain->mAnimInfo.mFrameDelays.empty());

    ImageRes* aFlags = Image("Flags");
    EXPECT_FALSE(aFlags->mWantPalette);
    // noalpha with the value no still turns alpha finding off.
    EXPECT_FALSE(aFlags->mAutoFindAlpha);
    EXPECT_TRUE(aFlags->mDDSurface && aFlags->mNoBits && aFlags->mA4R4G4B4 && aFlags->mA8R8G8B8 &&
                aFlags->mMinSubdivide);
    // Alpha image paths take the default path, like the main path.
    EXPECT_EQ(aFlags->mAlphaImage, "art/_f.png");
    EXPECT_EQ(aFlags->mAlphaGridImage, "art/g.png");
    EXPECT_EQ(aFlags->mVariant, "Big");
    // A 0x prefix is accepted in alphacolor.
    EXPECT_EQ(aFlags->mAlphaColor, 0xFF8000);

    const CelAnimation& aLoop = Image("Loop")->mAnimInfo;
    // anim is matched without regard to case.
    EXPECT_EQ(aLoop.mKind, CelAnimLoop);
    EXPECT_EQ(aLoop.mFrameDelay, 5);
    EXPECT_EQ(aLoop.mCelCount, 4);
    // 4 columns at 5 ticks each give 20.
    EXPECT_EQ(aLoop.mTotalDuration, 20);

    // The empty item reads 0, which the frame delay replaces; the begin delay takes frame 0.
    const CelAnimation& aPer = Image("Per")->mAnimInfo;
    EXPECT_EQ(aPer.mKind, CelAnimOnce);
    EXPECT_EQ(aPer.mFrameDelays, (std::vector<int>{10, 2, 7}));
    // 10 + 2 + 7 = 19.
    EXPECT_EQ(aPer.mTotalDuration, 19);

    const CelAnimation& aPing = Image("Ping")->mAnimInfo;
    EXPECT_EQ(aPing.mKind, CelAnimPingPong);
    // Ping-pong runs 0 to 2 and back without repeating either end, and its framemap of 2,2 is not
    // used.
    EXPECT_EQ(aPing.mFrameOrder, (std::vector<int>{0, 1, 2, 1}));

    const CelAnimation& aMap = Image("Map")->mAnimInfo;
    // With a framemap, the order is the map and the cel count is its length, 3, not the 5 columns.
    // enddelay sets the last frame's delay to 6, while the others keep the default 1.
    EXPECT_EQ(aMap.mFrameOrder, (std::vector<int>{4, 0, 3}));
    EXPECT_EQ(aMap.mCelCount, 3);
    EXPECT_EQ(aMap.mFrameDelays, (std::vector<int>{1, 1, 6}));

    // Rows and columns below 1 would divide by zero later.
    EXPECT_EQ(Image("Zero")->mRows, 1);
    EXPECT_EQ(Image("Zero")->mCols, 1);
    // An unreadable alphacolor leaves the default.
    EXPECT_EQ(Image("Zero")->mAlphaColor, 0xFFFFFF);
}

// A damaged manifest's delays and counts are held at parse time: the animation loads with a
// total that neither wraps nor reaches INT_MAX, and shows its cels.
TEST_F(ManifestTest, HugeAnimationValuesAreHeld)
{
    // "5" followed by 20000 commas: 20001 items, all empty after the first.
    const std::string aLongList = "5" + std::string(20000, ',');
    WriteManifest("m.xml",
                  "<Resources id=\"A\">\n"
                  "<Image id=\"Begin\" path=\"a.png\" anim=\"loop\" cols=\"4\" begindelay=\"2147483647\"/>\n"
                  "<Image id=\"Per\" path=\"b.png\" anim=\"once\" rows=\"3\" "
                  "perframedelay=\"2000000000,2000000000,2000000000\" enddelay=\"99999999999\"/>\n"
                  "<Image id=\"Frame\" path=\"c.png\" anim=\"loop\" cols=\"2000000000\" "
                  "framedelay=\"2000000000\"/>\n"
                  "<Image id=\"Ping\" path=\"d.png\" anim=\"pingpong\" rows=\"2147483647\"/>\n"
                  "<Image id=\"List\" path=\"e.png\" anim=\"loop\" cols=\"2\" perframedelay=\"" +
                      aLongList + "\" framemap=\"" + aLongList +
                      "\"/>\n"
                      "</Resources>\n");
    ASSERT_TRUE(mMgr.ParseResourcesFile("m.xml")) << mMgr.GetErrorText();
    struct Case
    {
        const char* mId;
        int mCels;
    };
    // Counts are held in range: Frame's 2000000000 columns give 1024 cels, and Ping's rows are
    // held to 1024, so its ping-pong order runs 2 * 1024 - 2 = 2046 steps. List's 20001-item frame
    // map keeps 2048 cels.
    const Case CASES[] = {{"Begin", 4}, {"Per", 3}, {"Frame", 1024}, {"Ping", 2046}, {"List", 2048}};
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mId);
        const CelAnimation& anAnim = Image(aCase.mId)->mAnimInfo;
        EXPECT_EQ(anAnim.mCelCount, aCase.mCels);
        EXPECT_GT(anAnim.mTotalDuration, 0);
        EXPECT_LT(anAnim.mTotalDuration, INT_MAX);
        // Every per-frame delay and the frame delay are held to at most 1000000.
        for (int aDelay : anAnim.mFrameDelays)
            EXPECT_LE(aDelay, 1000000);
        EXPECT_LE(anAnim.mFrameDelay, 1000000);
        // Tick 0 shows the first mapped cel, or cel 0 when there is no map, and the last tick
        // still maps to a real cel.
        EXPECT_EQ(anAnim.GetCel(0), anAnim.mFrameOrder.empty() ? 0 : anAnim.mFrameOrder.front());
        EXPECT_GE(anAnim.GetCel(anAnim.mTotalDuration - 1), 0);
    }
    EXPECT_EQ(Image("Frame")->mCols, 1024);
    EXPECT_EQ(Image("Ping")->mRows, 1024);
    // Begin's delay of 2147483647 is held to 1000000, so frame 0 covers ticks 0 to 999999 and tick
    // 1000000 is the first of cel 1.
    EXPECT_EQ(Image("Begin")->mAnimInfo.GetCel(999999), 0);
    EXPECT_EQ(Image("Begin")->mAnimInfo.GetCel(1000000), 1);
}

TEST_F(ManifestTest, SoundAndFontAttributes)
{
    WriteManifest("m.xml",
                  "<Resources id=\"A\">\n"
                  "<SetDefaults path=\"data\" idprefix=\"R_\"/>\n"
                  "<Sound id=\"Quiet\" path=\"q\" volume=\"0\"/>\n"
                  "<Sound id=\"Plain\" path=\"p\" volume=\"loud\" pan=\"left\"/>\n"
                  "<Sound id=\"Left\" path=\"l\" volume=\" 0.5e0\" pan=\"-300db\"/>\n"
                  "<Font id=\"Sys\" path=\"!sys:Arial Unicode MS\" size=\"12pt\" bold=\"\" "
                  "underline=\"\" tags=\"a b\"/>\n"
                  "<Font id=\"Img\" path=\"fonts/Big.txt\" image=\"fonts/big.png\" size=\"0\" bold=\"\"/>\n"
                  "<Font id=\"Ref\" path=\"!ref:Img\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(mMgr.ParseResourcesFile("m.xml")) << mMgr.GetErrorText();

    // volume 0 is kept as 0. An unreadable volume gives -1 and an unreadable pan gives 0, the
    // unset values.
    EXPECT_EQ(Sound("R_Quiet")->mVolume, 0.0);
    EXPECT_EQ(Sound("R_Plain")->mVolume, -1.0);
    EXPECT_EQ(Sound("R_Plain")->mPanning, 0);
    // Leading spaces and exponents are read, and trailing text after a number is ignored: -300db
    // gives -300.
    EXPECT_EQ(Sound("R_Left")->mVolume, 0.5);
    EXPECT_EQ(Sound("R_Left")->mPanning, -300);
    // A parsed sound has no sound id yet: -1.
    EXPECT_EQ(Sound("R_Left")->mSoundId, -1);

    FontRes* aSys = Font("R_Sys");
    EXPECT_TRUE(aSys->mSysFont);
    // The face name after !sys: is kept whole, spaces included, with no default path; 12pt reads
    // as 12.
    EXPECT_EQ(aSys->mPath, "Arial Unicode MS");
    EXPECT_EQ(aSys->mSize, 12);
    EXPECT_TRUE(aSys->mBold && aSys->mUnderline);
    EXPECT_FALSE(aSys->mItalic || aSys->mShadow);
    // Tags are stored raw, unsplit.
    EXPECT_EQ(aSys->mTags, "a b");

    // The point size and styles belong to system fonts only; the image path takes no prefix.
    FontRes* anImg = Font("R_Img");
    EXPECT_FALSE(anImg->mSysFont);
    EXPECT_EQ(anImg->mPath, "data/fonts/Big.txt");
    EXPECT_EQ(anImg->mImagePath, "fonts/big.png");
    EXPECT_EQ(anImg->mSize, 0);
    EXPECT_FALSE(anImg->mBold);
    // A !ref: path takes no default path.
    EXPECT_EQ(Font("R_Ref")->mPath, "!ref:Img");
}

TEST(ReadIntVectorTest, ItemsBetweenCommas)
{
    struct Case
    {
        const char* mText;
        std::vector<int> mItems;
    };
    // Items are the integers between commas. An empty item, or one that does not start with a
    // number, reads 0; an empty text gives one 0; a trailing comma adds a 0. A sign, surrounding
    // spaces and trailing letters are accepted.
    const Case CASES[] = {
        {"3,5,,7", {3, 5, 0, 7}}, {"", {0}},      {"42", {42}},
        {" -2,x9", {-2, 0}},      {"1,", {1, 0}}, {"+4, 5 ,6z", {4, 5, 6}},
    };
    for (const Case& aCase : CASES)
    {
        // Starting from 99 shows the vector is cleared, not appended to.
        std::vector<int> anItems{99};
        ReadIntVector(aCase.mText, anItems);
        EXPECT_EQ(anItems, aCase.mItems) << aCase.mText;
    }
}

TEST(SplitResourceTagsTest, PiecesOfAnyLength)
{
    // Commas and whitespace (space, tab, CR, LF) both separate tags; empty pieces are dropped and
    // case is kept.
    EXPECT_EQ(SplitResourceTags(",  a,,b "), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitResourceTags("\tBold\r\nsmall,"), (std::vector<std::string>{"Bold", "small"}));
    EXPECT_TRUE(SplitResourceTags(" ,\n").empty());
    // Longer than any fixed working buffer.
    std::string aLong(3000, 'x');
    EXPECT_EQ(SplitResourceTags("a," + aLong + " b"), (std::vector<std::string>{"a", aLong, "b"}));
}

TEST_F(ManifestTest, ReparseUpdatesRecordsInPlace)
{
    WriteManifest("one.xml", "<Resources id=\"G\">\n"
                             "<Image id=\"First\" path=\"first.png\"/>\n"
                             "<Image id=\"Hero\" path=\"hero.png\" rows=\"2\" anim=\"loop\" nopal=\"\" "
                             "alphaimage=\"_hero.png\" variant=\"v1\"/>\n"
                             "<Sound id=\"Boom\" path=\"boom\" volume=\"0.5\" pan=\"100\"/>\n"
                             "</Resources>\n");
    WriteManifest("two.xml", "<Resources id=\"Other\">\n"
                             "<Image id=\"Hero\" path=\"hero2.png\" variant=\"v2\"/>\n"
                             "<Sound id=\"Boom\" path=\"boom2\"/>\n"
                             "<Image id=\"New\" path=\"new.png\"/>\n"
                             "</Resources>\n");
    ASSERT_TRUE(mMgr.ParseResourcesFile("one.xml"));
    ImageRes* aHero = Image("Hero");
    SoundRes* aBoom = Sound("Boom");
    aBoom->mSoundId = 7; // as if loaded

    // Reparsing lets known ids update their existing records instead of failing, and
    // mAllowRedefinition is false again afterwards.
    ASSERT_TRUE(mMgr.ReparseResourcesFile("two.xml")) << mMgr.GetErrorText();
    EXPECT_FALSE(mMgr.HadError());
    EXPECT_FALSE(mMgr.mAllowRedefinition);

    // The same Hero record is updated in place and stays in its first group G, though two.xml puts
    // it in Other.
    EXPECT_EQ(Image("Hero"), aHero);
    EXPECT_EQ(aHero->mPath, "hero2.png");
    EXPECT_EQ(aHero->mResGroup, "G");
    // The attribute map is replaced by two.xml's, so rows, anim and nopal fall back to their
    // defaults. alphaimage, absent from two.xml, keeps its old value.
    EXPECT_EQ(aHero->mXMLAttributes.count("rows"), 0u);
    EXPECT_EQ(aHero->mRows, 1);
    EXPECT_EQ(aHero->mAnimInfo.mKind, CelAnimNone);
    EXPECT_TRUE(aHero->mWantPalette);
    EXPECT_EQ(aHero->mAlphaImage, "_hero.png");
    EXPECT_EQ(aHero->mVariant, "v2");

    EXPECT_EQ(Sound("Boom"), aBoom);
    EXPECT_EQ(aBoom->mPath, "boom2");
    // Boom keeps its sound id 7, and also the volume and pan that two.xml does not give.
    EXPECT_EQ(aBoom->mSoundId, 7);
    EXPECT_EQ(aBoom->mVolume, 0.5);
    EXPECT_EQ(aBoom->mPanning, 100);

    // Updated records keep their place in G; only the new id joins Other.
    EXPECT_EQ(GroupIds("G"), (std::vector<std::string>{"First", "Hero", "Boom"}));
    EXPECT_EQ(GroupIds("Other"), std::vector<std::string>{"New"});

    // Outside a reparse a known id fails again.
    EXPECT_FALSE(mMgr.ParseResourcesFile("two.xml"));
    EXPECT_EQ(mMgr.GetErrorText(), "Resource already defined. on Line 3 in File 'two.xml'");
}
