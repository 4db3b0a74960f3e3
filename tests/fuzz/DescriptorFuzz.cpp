// A descriptor file in the generic command language: every command's arguments are read
// back in each of the parser's forms, and Define keeps its value for later commands.
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/DataElement.h"
#include "ovraappframework/foundation/DescParser.h"
#include "tests/fuzz/FuzzInput.h"

#include <string>
#include <vector>

namespace
{
// Accepts every command. Define stores a copy of its value under the upper-cased name, and the
// parser owns those copies.
class AnyCommandParser : public Ovra::DescParser
{
public:
    ~AnyCommandParser() override
    {
        // The stored values are copies made with Duplicate, so they are deleted here and not by
        // whoever built the command list.
        for (auto& aDefine : mDefineMap)
            delete aDefine.second;
    }

    bool HandleCommand(Ovra::ListDataElement& theParams) override
    {
        std::vector<Ovra::DataElement*>& anArgs = theParams.mElements;
        std::string aWord;
        // The first element is taken as the command word.
        DataToString(anArgs[0], &aWord);
        // Define counts only with exactly a name and a value and a name that is not a list. Any
        // other shape falls through to the generic reads below.
        if (aWord == "Define" && anArgs.size() == 3 && !anArgs[1]->mIsList)
        {
            std::string aName =
                Ovra::StringToUpper(static_cast<Ovra::SingleDataElement*>(anArgs[1])->mString);
            // A repeated name, matched case-insensitively through the upper-casing, deletes the
            // earlier copy before the new one is stored, so redefining never strands the old
            // value.
            auto anOld = mDefineMap.find(aName);
            if (anOld != mDefineMap.end())
            {
                delete anOld->second;
                mDefineMap.erase(anOld);
            }
            mDefineMap[aName] = anArgs[2]->Duplicate();
            return true;
        }
        // Every argument after the word goes through each conversion the parser offers, and all
        // the results are dropped. The point is that each conversion finishes on any element,
        // single or list.
        for (size_t i = 1; i < anArgs.size(); ++i)
        {
            std::string aString;
            int anInt;
            std::vector<std::string> aStrings;
            std::vector<int> anInts;
            std::vector<double> aDoubles;
            Ovra::ListDataElement aList;
            DataToString(anArgs[i], &aString);
            DataToInt(anArgs[i], &anInt);
            DataToStringVector(anArgs[i], &aStrings);
            DataToIntVector(anArgs[i], &anInts);
            DataToDoubleVector(anArgs[i], &aDoubles);
            DataToList(anArgs[i], &aList);
            DataElementToString(anArgs[i]);
        }
        // Only the word "Stop" makes this return false.
        return aWord != "Stop";
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    std::string aPath = ovrafuzz::WriteInput("input.txt", theData, theSize);
    // Each separator mode gets its own parser, so Defines made under one mode never reach the
    // other.
    for (int aSeparator : {Ovra::DescParser::CMDSEP_SEMICOLON, Ovra::DescParser::CMDSEP_NO_INDENT})
    {
        AnyCommandParser aParser;
        aParser.mCmdSep = aSeparator;
        aParser.LoadDescriptor(aPath);
    }
    return 0;
}
