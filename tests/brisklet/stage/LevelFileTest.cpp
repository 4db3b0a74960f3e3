// Reading level files into missions: the value forms, repeats, what is ignored, damaged and
// missing files, and the default mission.
#include "brisklet/stage/LevelFile.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/MissionList.h"
#include "platform/win32/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

using namespace StageManagement;

namespace
{
std::string Fixture(const char* theName)
{
    // OVRA_TEST_FIXTURES is a path macro given to the build; the level files sit in its levels
    // folder.
    return std::string(OVRA_TEST_FIXTURES) + "/levels/" + theName;
}

// Collects the debug output while it lives.
class LogCapture
{
public:
    // Holds everything written to the debug output since construction.
    std::string mText;
    LogCapture()
    {
        // The lambda captures this, so the object must outlive its time as the sink; the
        // destructor puts the previous sink back.
        mPrevious = platform::SetDebugOutputSink([this](const char* theText) { mText += theText; });
    }
    ~LogCapture() { platform::SetDebugOutputSink(mPrevious); }

private:
    platform::DebugSink mPrevious;
};

TEST(LevelFileTest, ValueFormsRepeatsAndIgnoredElements)
{
    MissionList aList;
    LogCapture aLog;
    // The second argument is null here. The read returns true and gives five missions, for
    // sections 1 to 5.
    ASSERT_TRUE(ReadLevelFile(Fixture("Values.xml"), nullptr, aList));
    ASSERT_EQ(aList.mMissions.size(), 5u);
    const Mission* aFirst = aList.FindBySection(1);
    ASSERT_NE(aFirst, nullptr);
    // Only GlobalMissionNumber, NumberOfDay and PetPrice read as nonzero, and NumberOfDay keeps
    // its negative sign.
    struct Case
    {
        const char* mKey;
        int mValue;
    } aCases[] = {{"GlobalMissionNumber", 31},
                  {"NumberOfDay", -5},
                  {"TotalTimeInDay", 0},
                  {"Budget", 0},
                  {"PassLine", 0},
                  {"BonusLine", 0},
                  {"PetPrice", 20},
                  {"GrowRate", 0}};
    Mission aCopy = *aFirst;
    for (const Case& c : aCases)
        EXPECT_EQ(*aCopy.FindKey(c.mKey), c.mValue) << c.mKey;
    EXPECT_EQ(aCopy.FindKey("budget"), nullptr); // names are exact

    // A section given twice fills one mission in file order; beds are held to 0..10.
    const Mission* aSecond = aList.FindBySection(2);
    EXPECT_EQ(aSecond->Budget, 200);
    // Section 2 is held at 10 beds and section 3 at 0, and the log mentions the 12 beds asked for.
    EXPECT_EQ(aSecond->NumberOfBed, 10);
    EXPECT_EQ(aList.FindBySection(3)->NumberOfBed, 0);
    EXPECT_NE(aLog.mText.find("12 beds"), std::string::npos) << aLog.mText;
    // Sections the file leaves out keep their number and nothing else.
    const Mission* aFifth = aList.FindBySection(5);
    EXPECT_EQ(aFifth->GlobalMissionNumber, 5);
    EXPECT_EQ(aFifth->Budget, 0);
    // Sections run 1 to 5 here, so 0 and 6 are not found.
    EXPECT_EQ(aList.FindBySection(0), nullptr);
    EXPECT_EQ(aList.FindBySection(6), nullptr);
}

TEST(LevelFileTest, SectionsInsideARootElementAreNotRead)
{
    MissionList aList;
    // The file reads without error, yet every mission holds only its section number.
    ASSERT_TRUE(ReadLevelFile(Fixture("Wrapped.xml"), nullptr, aList));
    ASSERT_EQ(aList.mMissions.size(), 5u);
    int aSection = 1;
    for (const Mission* aMission : aList.mMissions)
    {
        EXPECT_EQ(aMission->mSection, aSection);
        EXPECT_EQ(aMission->GlobalMissionNumber, aSection);
        EXPECT_EQ(aMission->Budget, 0);
        ++aSection;
    }
}

TEST(LevelFileTest, AParseErrorKeepsWhatWasReadBeforeIt)
{
    MissionList aList;
    LogCapture aLog;
    ASSERT_TRUE(ReadLevelFile(Fixture("Broken.xml"), nullptr, aList));
    const Mission* aFirst = aList.FindBySection(1);
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(aFirst->Budget, 300);
    EXPECT_EQ(aFirst->PassLine, 400);
    EXPECT_EQ(aFirst->BonusLine, 0);
    EXPECT_EQ(aList.mMissions.size(), 5u);
    EXPECT_NE(aLog.mText.find("Broken.xml"), std::string::npos) << aLog.mText;
}

TEST(LevelFileTest, AMissingFileAddsNothingAndSaysSo)
{
    MissionList aList;
    LogCapture aLog;
    // A missing file is the case here that returns false.
    EXPECT_FALSE(ReadLevelFile(Fixture("NoSuchStage.xml"), nullptr, aList));
    EXPECT_TRUE(aList.mMissions.empty());
    EXPECT_NE(aLog.mText.find("NoSuchStage.xml"), std::string::npos) << aLog.mText;
}

TEST(LevelFileTest, ASecondReadAppendsAndTheFirstRecordIsFound)
{
    MissionList aList;
    ReadLevelFile(Fixture("Values.xml"), nullptr, aList);
    const Mission* aFirst = aList.FindBySection(2);
    ReadLevelFile(Fixture("Values.xml"), nullptr, aList);
    // A second read appends five more missions rather than merging them.
    EXPECT_EQ(aList.mMissions.size(), 10u);
    // FindBySection returns the first match, which is the mission from the first read.
    EXPECT_EQ(aList.FindBySection(2), aFirst);
}

TEST(MissionTest, TheDefaultMissionHasTheBuiltInValues)
{
    // The 5 becomes NumberOfBed; section and number stay 0.
    Mission aDefault = Mission::MakeDefault(nullptr, 5);
    struct Case
    {
        int mValue, mExpected;
        const char* mName;
    } aCases[] = {{aDefault.mSection, 0, "section"},
                  {aDefault.GlobalMissionNumber, 0, "number"},
                  {aDefault.NumberOfDay, 1, "days"},
                  {aDefault.TotalTimeInDay, 240, "day length"},
                  {aDefault.Budget, 2150, "budget"},
                  {aDefault.PetPrice, 500, "pet price"},
                  {aDefault.NumberOfBed, 5, "beds"},
                  {aDefault.GrowRate, 0, "grow rate"},
                  {aDefault.PetPatientIncreaseFactor, 19, "patience gain"},
                  {aDefault.MinClientInterval, 10, "interval min"},
                  {aDefault.MaxClientInterval, 16, "interval max"},
                  {aDefault.ClientPatient, 280, "client patience"},
                  {aDefault.MaxSpecialClientCount, 1, "special customers"}};
    for (const Case& c : aCases)
        EXPECT_EQ(c.mValue, c.mExpected) << c.mName;
}

TEST(MissionListTest, ReplacingTheDefaultDeletesTheOldOne)
{
    MissionList aList;
    // The list owns its default: setting another one deletes the old one.
    aList.SetDefault(new Mission(nullptr));
    Mission* aSecond = new Mission(nullptr);
    aList.SetDefault(aSecond);
    EXPECT_EQ(aList.GetDefault(), aSecond); // the first is freed (the sanitizer build checks)
    // Setting the current default again keeps it alive and in place.
    aList.SetDefault(aSecond);
    EXPECT_EQ(aList.GetDefault(), aSecond);
}
} // namespace
