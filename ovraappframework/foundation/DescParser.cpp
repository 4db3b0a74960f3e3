/*
 * Turns descriptor text into DataElement trees for the subclass. LoadDescriptor reads bytes
 * through the pak layer, drops carriage returns and comments, and cuts commands at ';' or at
 * unindented lines, as mCmdSep selects. ParseDescriptorLine tokenises each command with
 * ParseToList and passes it to HandleCommand. The DataTo* helpers turn arguments into values,
 * replacing define names from mDefineMap. Failures go through the virtual Error, so callers can
 * write return Error(...).
 */
#include "ovraappframework/foundation/DescParser.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"

#include <cstdio>

namespace Ovra
{
namespace
{
bool IsSeparator(char theChar)
{
    return theChar == ' ' || theChar == '\t' || theChar == '\n' || theChar == ',';
}

bool IsQuote(char theChar)
{
    return theChar == '\'' || theChar == '"';
}

std::string DereferenceFailure(const std::string& theName)
{
    return "Unable to Dereference \"" + theName + "\"";
}

// Deletes the children as well as dropping them, because a list owns its elements.
void ClearList(ListDataElement* theList)
{
    for (DataElement* anElement : theList->mElements)
        delete anElement;
    theList->mElements.clear();
}
} // namespace

DescParser::DescParser() : mCmdSep(CMDSEP_SEMICOLON), mCurrentLineNum(0) {}

DescParser::~DescParser() = default;

bool DescParser::Error(const std::string& theError)
{
    mError = theError;
    return false;
}

DataElement* DescParser::FindDefine(const std::string& theName)
{
    // The name is upper-cased before the lookup, so define names match regardless of case as long
    // as the map's keys are stored upper-case.
    auto anIt = mDefineMap.find(StringToUpper(theName));
    return anIt == mDefineMap.end() ? nullptr : anIt->second;
}

bool DescParser::IsLiteral(const std::string& theString)
{
    if (theString.empty())
        return false;
    char aChar = theString[0];
    // Examples: "12", "-3", "+1" and "'a b'" count as literals; "WIDTH" and ".5" do not, and are
    // looked up as define names.
    return (aChar >= '0' && aChar <= '9') || aChar == '-' || aChar == '+' || IsQuote(aChar);
}

std::string DescParser::Unquote(const std::string& theString)
{
    if (theString.empty() || !IsQuote(theString[0]))
        return theString;

    // Only the first character's quote kind is special. Trace for 'it''s': the opening quote is
    // dropped, i and t are kept, the next quote is dropped, the one after it is kept because it
    // follows a quote, s is kept and the closing quote is dropped, giving it's.
    char aQuote = theString[0];
    std::string aResult;
    bool afterQuote = false;
    for (char aChar : theString)
    {
        if (aChar == aQuote)
        {
            if (afterQuote)
                aResult += aChar;
            afterQuote = true;
        }
        else
        {
            aResult += aChar;
            afterQuote = false;
        }
    }
    return aResult;
}

bool DescParser::DereferenceList(ListDataElement* theSrc, ListDataElement* theDest)
{
    // theDest owns what it held; deleting it here keeps a reused list from leaking.
    ClearList(theDest);

    for (DataElement* anElement : theSrc->mElements)
    {
        if (anElement->mIsList)
        {
            // The child joins theDest before the recursive call, so theDest owns and later frees
            // it even when the call fails part-way.
            ListDataElement* aChild = new ListDataElement();
            theDest->mElements.push_back(aChild);
            if (!DereferenceList(static_cast<ListDataElement*>(anElement), aChild))
                return false;
            continue;
        }

        const std::string& aText = static_cast<SingleDataElement*>(anElement)->mString;
        if (aText.empty())
            continue;
        if (IsQuote(aText[0]))
            theDest->mElements.push_back(new SingleDataElement(Unquote(aText)));
        else if (IsLiteral(aText))
            theDest->mElements.push_back(new SingleDataElement(aText));
        else
        {
            // Any other text is a define name, looked up in mDefineMap directly rather than
            // through FindDefine. An unknown name fails and leaves the items copied so far in
            // theDest.
            auto anIt = mDefineMap.find(StringToUpper(aText));
            if (anIt == mDefineMap.end())
                return Error(DereferenceFailure(aText));
            theDest->mElements.push_back(anIt->second->Duplicate());
        }
    }
    return true;
}

std::string DescParser::DataElementToString(const DataElement* theDataElement)
{
    if (!theDataElement->mIsList)
        return static_cast<const SingleDataElement*>(theDataElement)->mString;

    const ListDataElement* aList = static_cast<const ListDataElement*>(theDataElement);
    std::string aResult = "(";
    for (size_t i = 0; i < aList->mElements.size(); ++i)
    {
        if (i != 0)
            aResult += ", ";
        aResult += DataElementToString(aList->mElements[i]);
    }
    aResult += ")";
    return aResult;
}

bool DescParser::DataToString(DataElement* theSource, std::string* theString)
{
    theString->clear();
    if (theSource->mIsList)
        return false;

    const std::string& aText = static_cast<SingleDataElement*>(theSource)->mString;
    // A token naming a define takes that define's value, which must be a single token. Any other
    // token is unquoted and returned, so an unknown bare word is not an error here.
    DataElement* aDefine = FindDefine(aText);
    if (aDefine == nullptr)
    {
        *theString = Unquote(aText);
        return true;
    }
    if (aDefine->mIsList)
        return false;
    *theString = Unquote(static_cast<SingleDataElement*>(aDefine)->mString);
    return true;
}

bool DescParser::DataToInt(DataElement* theSource, int* theInt)
{
    *theInt = 0;
    std::string aText;
    if (!DataToString(theSource, &aText))
        return false;
    return StringToInt(aText, theInt);
}

bool DescParser::DataToStringVector(DataElement* theSource, std::vector<std::string>* theStringVector)
{
    theStringVector->clear();

    ListDataElement aScratch;
    ListDataElement* aList = nullptr;
    // A written list is dereferenced into a scratch list that frees its copies on return. A token
    // must name a list define, whose items are taken as stored, without lookup or unquoting.
    if (theSource->mIsList)
    {
        if (!DereferenceList(static_cast<ListDataElement*>(theSource), &aScratch))
            return false;
        aList = &aScratch;
    }
    else
    {
        const std::string& aName = static_cast<SingleDataElement*>(theSource)->mString;
        DataElement* aDefine = FindDefine(aName);
        if (aDefine == nullptr)
            return Error(DereferenceFailure(aName));
        if (!aDefine->mIsList)
            return false;
        aList = static_cast<ListDataElement*>(aDefine);
    }

    for (DataElement* anElement : aList->mElements)
    {
        if (anElement->mIsList)
        {
            theStringVector->clear();
            return false;
        }
        theStringVector->push_back(static_cast<SingleDataElement*>(anElement)->mString);
    }
    return true;
}

bool DescParser::DataToList(DataElement* theSource, ListDataElement* theList)
{
    if (theSource->mIsList)
        return DereferenceList(static_cast<ListDataElement*>(theSource), theList);

    // A name is replaced by a deep copy of its list define; as in DataToStringVector, the copied
    // items are not dereferenced.
    DataElement* aDefine = FindDefine(static_cast<SingleDataElement*>(theSource)->mString);
    if (aDefine == nullptr || !aDefine->mIsList)
        return false;
    *theList = *static_cast<ListDataElement*>(aDefine);
    return true;
}

bool DescParser::DataToIntVector(DataElement* theSource, std::vector<int>* theIntVector)
{
    theIntVector->clear();
    std::vector<std::string> aStrings;
    if (!DataToStringVector(theSource, &aStrings))
        return false;
    // Conversion stops at the first item StringToInt rejects, leaving the earlier values in
    // theIntVector.
    for (const std::string& aString : aStrings)
    {
        int aValue;
        if (!StringToInt(aString, &aValue))
            return false;
        theIntVector->push_back(aValue);
    }
    return true;
}

bool DescParser::DataToDoubleVector(DataElement* theSource, std::vector<double>* theDoubleVector)
{
    theDoubleVector->clear();
    std::vector<std::string> aStrings;
    if (!DataToStringVector(theSource, &aStrings))
        return false;
    for (const std::string& aString : aStrings)
    {
        double aValue;
        if (!StringToDouble(aString, &aValue))
            return false;
        theDoubleVector->push_back(aValue);
    }
    return true;
}

bool DescParser::ParseToList(const std::string& theString, ListDataElement* theList, bool expectListEnd,
                             int* theStringPos)
{
    return ParseToListAt(theString, theList, expectListEnd, theStringPos, 0);
}

bool DescParser::ParseToListAt(const std::string& theString, ListDataElement* theList, bool expectListEnd,
                               int* theStringPos, int theDepth)
{
    int aLocalPos = 0;
    // All nesting levels share one read position, so when a nested call returns after its ')', the
    // caller resumes at the next byte.
    int* aPos = theStringPos != nullptr ? theStringPos : &aLocalPos;
    const int aLength = static_cast<int>(theString.size());

    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool escaped = false;
    SingleDataElement* aCurrent = nullptr;

    while (*aPos < aLength)
    {
        char aChar = theString[(*aPos)++];

        bool isTokenByte = true;
        // A byte after a backslash is taken as it is: it is stored, toggles no quote state, and is
        // never a separator or bracket. The backslash itself is not stored.
        if (escaped)
            escaped = false;
        else
        {
            // Quote characters toggle the quote state and are also kept in the token, which is why
            // Unquote runs later. Inside quotes, spaces, commas and brackets are ordinary token
            // bytes.
            if (aChar == '\'' && !inDoubleQuotes)
                inSingleQuotes = !inSingleQuotes;
            else if (aChar == '"' && !inSingleQuotes)
                inDoubleQuotes = !inDoubleQuotes;

            if (aChar == '\\')
            {
                escaped = true;
                isTokenByte = false;
            }
            else if (!inSingleQuotes && !inDoubleQuotes)
            {
                // A ')' ends this level with success only inside a nested call; at the top level
                // it is an error.
                if (aChar == ')')
                {
                    if (expectListEnd)
                        return true;
                    return Error("Unexpected List End");
                }
                if (aChar == '(')
                {
                    // A '(' directly after token bytes, as in "a(b)", is an error; "a (b)" gives a
                    // token and then a list.
                    if (aCurrent != nullptr)
                        return Error("Unexpected List Start");
                    // The top level is depth 0, so lists may nest 64 levels; a '(' met at depth 64
                    // fails.
                    if (theDepth >= MAX_LIST_DEPTH)
                        return Error("List Nesting Too Deep");
                    ListDataElement* aChild = new ListDataElement();
                    if (!ParseToListAt(theString, aChild, true, aPos, theDepth + 1))
                    {
                        delete aChild;
                        return false;
                    }
                    theList->mElements.push_back(aChild);
                    isTokenByte = false;
                }
                else if (IsSeparator(aChar))
                {
                    aCurrent = nullptr;
                    isTokenByte = false;
                }
            }
        }

        if (isTokenByte)
        {
            if (aCurrent == nullptr)
            {
                aCurrent = new SingleDataElement();
                theList->mElements.push_back(aCurrent);
            }
            aCurrent->mString += aChar;
        }
    }

    if (inSingleQuotes)
        return Error("Unterminated Single Quotes");
    if (inDoubleQuotes)
        return Error("Unterminated Double Quotes");
    if (expectListEnd)
        return Error("Unterminated List");
    return true;
}

bool DescParser::ParseDescriptorLine(const std::string& theDescriptorLine)
{
    ListDataElement aParams;
    if (!ParseToList(theDescriptorLine, &aParams, false, nullptr))
        return false;
    if (aParams.mElements.empty())
        return true;
    if (aParams.mElements[0]->mIsList)
        return Error("Missing Command");
    return HandleCommand(aParams);
}

bool DescParser::LoadDescriptor(const std::string& theFileName)
{
    mCurrentLineNum = 0;
    mError.clear();

    PakFile* aFile = PakFOpen(theFileName.c_str(), "r");
    if (aFile == nullptr)
        return false;

    int aLineCounter = 0;
    bool aResult = true;
    bool atFileEnd = false;
    // A failed read (a folder opened as a file) gives EOF without the end-of-file mark;
    // stopping at the first EOF keeps that from looping forever.
    while (aResult && !atFileEnd && !PakFEof(aFile))
    {
        bool atLineStart = true;
        bool indentSeen = false;
        bool inComment = false;
        bool inSingleQuotes = false;
        bool inDoubleQuotes = false;
        bool backslashPending = false;

        for (;;)
        {
            int aByte = PakFGetC(aFile);
            // An EOF with the end mark set is a normal end, and the pending command is still
            // parsed. Without the mark, it counts as a read failure and the pending command is
            // dropped.
            if (aByte == EOF)
            {
                atFileEnd = true;
                if (!PakFEof(aFile))
                    aResult = false;
                break;
            }
            char aChar = static_cast<char>(aByte);

            if (aChar == '\r')
                continue;
            if (aChar == '\n')
                ++aLineCounter;

            if (atLineStart)
            {
                if (aChar == ' ' || aChar == '\t')
                {
                    indentSeen = true;
                    continue;
                }
                if (aChar == '\n')
                    continue;
                // With CMDSEP_NO_INDENT, an unindented line ends the command collected so far, and
                // its byte is pushed back to start the next one: "Foo 1\n  2\nBar" gives "Foo
                // 1\n2\n", then Bar.
                if ((mCmdSep & CMDSEP_NO_INDENT) && !indentSeen && !mCurrentLine.empty())
                {
                    PakUnGetC(aByte, aFile);
                    break;
                }
                // '#' starts a comment only as the first non-blank byte of a line; elsewhere it is
                // ordinary text.
                if (aChar == '#')
                    inComment = true;
                atLineStart = false;
            }

            if (aChar == '\n')
            {
                atLineStart = true;
                indentSeen = false;
                // The newline closing a comment is dropped; other newlines are kept and act as
                // separators in the tokeniser.
                if (inComment)
                {
                    inComment = false;
                    continue;
                }
            }

            if (inComment)
                continue;

            // A backslash inside quotes is held back so the next byte cannot toggle the quote
            // state. Both are then stored, leaving the escape for the tokeniser.
            if ((inSingleQuotes || inDoubleQuotes) && aChar == '\\' && !backslashPending)
            {
                backslashPending = true;
                continue;
            }

            if (!backslashPending)
            {
                if (aChar == '\'' && !inDoubleQuotes)
                    inSingleQuotes = !inSingleQuotes;
                else if (aChar == '"' && !inSingleQuotes)
                    inDoubleQuotes = !inDoubleQuotes;
            }

            if (aChar == ';' && !inSingleQuotes && !inDoubleQuotes && (mCmdSep & CMDSEP_SEMICOLON))
                break;

            if (backslashPending)
            {
                mCurrentLine += '\\';
                backslashPending = false;
            }

            // The command's line number is taken at its first stored byte. aLineCounter counts
            // newlines read, so a command starting after two newlines gets 3.
            if (mCurrentLine.empty())
                mCurrentLineNum = aLineCounter + 1;
            mCurrentLine += aChar;
        }

        if (aResult && !mCurrentLine.empty())
        {
            if (!ParseDescriptorLine(mCurrentLine))
                aResult = false;
            mCurrentLine.clear();
        }
    }

    mCurrentLine.clear();
    mCurrentLineNum = 0;
    PakFClose(aFile);
    return aResult;
}
} // namespace Ovra
