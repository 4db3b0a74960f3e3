/*
 * Builds five missions from one level file, one per section. For each section it rereads the whole
 * file with the XML parser and stores every start element of that section whose name is a mission
 * key. Each mission gets its bed count clamped to 0..10 and is handed to the list.
 */
#include "brisklet/stage/LevelFile.h"

#include "brisklet/stage/Mission.h"
#include "brisklet/stage/MissionList.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/Debug.h"
#include "ovraappframework/foundation/XMLParser.h"

#include <memory>

namespace StageManagement
{
namespace
{
constexpr int SECTION_COUNT = 5;
constexpr int MAX_BEDS = 10;
} // namespace

bool ReadLevelFile(const std::string& thePath, Stage* theOwner, MissionList& theMissions)
{
    // The file is read once per section: a section given twice fills its one mission in order.
    for (int aSection = 1; aSection <= SECTION_COUNT; ++aSection)
    {
        // A fresh mission has every key at 0, not the MakeDefault values, so a key or section
        // missing from the file reads 0.
        auto aMission = std::make_unique<Mission>(theOwner);
        aMission->mSection = aSection;
        aMission->GlobalMissionNumber = aSection;

        Ovra::XMLParser aParser;
        if (!aParser.OpenFile(thePath))
        {
            Ovra::OutputDebug("Level file '%s' could not be opened; no missions read from it\n",
                              thePath.c_str());
            // A failure on a later pass returns here with the earlier sections' missions already
            // in the list.
            return false;
        }
        const std::string aSectionName = "Section" + std::to_string(aSection);
        Ovra::XMLElement anElement;
        while (aParser.NextElement(&anElement))
        {
            if (anElement.mType != Ovra::TYPE_START || anElement.mSection != aSectionName)
                continue;
            int* aField = aMission->FindKey(anElement.mValue.c_str());
            if (aField == nullptr)
                continue;
            auto aText = anElement.mAttributes.find("text");
            int aValue = 0;
            // A missing or unparseable text attribute also overwrites an earlier value of that key
            // with 0.
            if (aText == anElement.mAttributes.end() || !Ovra::StringToInt(aText->second, &aValue))
                aValue = 0;
            *aField = aValue;
        }
        if (aParser.HasFailed())
            Ovra::OutputDebug("%s on Line %d in File '%s'\n", aParser.GetErrorText().c_str(),
                              aParser.GetCurrentLineNum(), thePath.c_str());
        // Example: -3 beds becomes 0 and 14 becomes 10; the mission is kept either way.
        if (aMission->NumberOfBed < 0 || aMission->NumberOfBed > MAX_BEDS)
        {
            int aBeds = aMission->NumberOfBed < 0 ? 0 : MAX_BEDS;
            Ovra::OutputDebug("Level file '%s', section %d: %d beds is outside 0..%d; using %d\n",
                              thePath.c_str(), aSection, aMission->NumberOfBed, MAX_BEDS, aBeds);
            aMission->NumberOfBed = aBeds;
        }
        // The list takes ownership and deletes the mission in its destructor.
        theMissions.Add(aMission.release());
    }
    return true;
}
} // namespace StageManagement
