/*
 * Backs the M() tweak macros. A site gets its storage on its first read, which also marks its
 * source file in the file map. The first ReparseModValues walks the linker section to file every
 * site by ordinal and line. Each marked file is then rescanned with strings and comments skipped,
 * each marker in code is paired with the next site listed on its line, and the literal is parsed
 * into that site's storage. Getters return the stored value once one exists, else the compiled
 * default.
 */
#include "ovraappframework/foundation/ModVal.h"

#include "ovraappframework/foundation/Common.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

// Bounds of the address list the macro sites build; null when the program has no site.
extern "C"
{
    extern Ovra::ModValSite* const __start_ovra_modval[] __attribute__((weak));
    extern Ovra::ModValSite* const __stop_ovra_modval[] __attribute__((weak));
}

namespace Ovra
{
namespace
{
// Newest modification time seen; 0 means no reparse yet, so the next one takes the program's own
// date as the baseline and walks the section.
int64_t gLastModTime = 0;

// Built on first call, so a site read from another unit's static initialiser still finds the map;
// std::map keeps the file names sorted, which fixes the reparse order.
ModValFileMap& FileMap()
{
    static ModValFileMap sFileMap;
    return sFileMap;
}

std::map<std::string, int>& EnumMap()
{
    static std::map<std::string, int> sEnumMap;
    return sEnumMap;
}

// Storages outlive everything that may still read a site, static destructors included.
std::deque<ModValStorage>& Storages()
{
    // A deque never moves its elements on emplace_back, so the mStorage pointers held by sites
    // stay valid as more sites register.
    static std::deque<ModValStorage>* sStorages = new std::deque<ModValStorage>();
    return *sStorages;
}

bool IsLetter(char theChar)
{
    return (theChar >= 'a' && theChar <= 'z') || (theChar >= 'A' && theChar <= 'Z');
}

bool IsDigit(char theChar)
{
    return theChar >= '0' && theChar <= '9';
}

bool IsHexDigit(char theChar, uint32_t* theValue)
{
    if (IsDigit(theChar))
        *theValue = static_cast<uint32_t>(theChar - '0');
    else if (theChar >= 'a' && theChar <= 'f')
        *theValue = static_cast<uint32_t>(theChar - 'a' + 10);
    else if (theChar >= 'A' && theChar <= 'F')
        *theValue = static_cast<uint32_t>(theChar - 'A' + 10);
    else
        return false;
    return true;
}

// A non-empty run of decimal digits that fits an int.
bool ReadDecimal(const std::string& theText, int* theValue)
{
    // At most 10 digits keeps the int64_t sum from overflowing; a 10-digit value above INT32_MAX,
    // such as 2147483648, still fails at the check below.
    if (theText.empty() || theText.size() > 10)
        return false;
    int64_t aValue = 0;
    for (char aChar : theText)
    {
        if (!IsDigit(aChar))
            return false;
        aValue = aValue * 10 + (aChar - '0');
    }
    if (aValue > INT32_MAX)
        return false;
    *theValue = static_cast<int>(aValue);
    return true;
}

// Registers the site on its first read, so a site whose code never runs gets no storage and does
// not mark its file.
ModValStorage* StorageOf(ModValSite* theSite)
{
    if (theSite->mUnregistered != 0)
        RegisterModVal(theSite);
    return theSite->mStorage;
}

// GetModuleFileNameA returns the buffer size when it truncates, so the buffer doubles from 256
// until the length is smaller; a failure returns 0 and gives an empty name.
std::string ProgramFileName()
{
    std::vector<char> aBuffer(256);
    for (;;)
    {
        DWORD aLength = GetModuleFileNameA(nullptr, aBuffer.data(), static_cast<DWORD>(aBuffer.size()));
        if (aLength < aBuffer.size())
            return std::string(aBuffer.data(), aLength);
        aBuffer.resize(aBuffer.size() * 2);
    }
}

void ShowError(const char* theTitle, const std::string& theText)
{
    MessageBoxA(nullptr, theText.c_str(), theTitle, MB_OK | MB_ICONERROR);
}

// One line without its line end ("\n" or "\r\n"), of any length; false at the end.
bool ReadLine(FILE* theFile, std::string* theLine)
{
    theLine->clear();
    bool aReadAny = false;
    int aChar;
    while ((aChar = getc(theFile)) != EOF)
    {
        aReadAny = true;
        if (aChar == '\n')
            break;
        theLine->push_back(static_cast<char>(aChar));
    }
    if (!theLine->empty() && theLine->back() == '\r')
        theLine->pop_back();
    return aReadAny;
}

// theParen indexes the '('; a marker is 'M', or 'M' plus one digit 1 to 9, right before it, with
// no letter before the M, so names such as SUM( or LIM2( are not taken.
bool IsTweakSite(const std::string& theLine, size_t theParen)
{
    if (theParen >= 2 && theLine[theParen - 1] == 'M' && !IsLetter(theLine[theParen - 2]))
        return true;
    return theParen >= 3 && theLine[theParen - 1] >= '1' && theLine[theParen - 1] <= '9' &&
           theLine[theParen - 2] == 'M' && !IsLetter(theLine[theParen - 3]);
}

// Parsers run string, then int, then double; the first that succeeds wins and the later ones are
// not run. Example: "2.5f)" fails as a string, fails as an int because '.' is not ')', and parses
// as 2.5, so mInt is stored as 0 and mString as empty.
bool StoreLiteral(const char* theText, ModValSite* theSite)
{
    std::string aString;
    int anInt = 0;
    double aDouble = 0.0;
    if (!ParseModValString(theText, &aString) && !ParseModValInt(theText, &anInt) &&
        !ParseModValDouble(theText, &aDouble))
        return false;

    // A site in a marked file may not have been read yet; registering it here lets the value wait
    // for its first read.
    if (theSite->mUnregistered != 0)
        RegisterModVal(theSite);
    ModValStorage* aStorage = theSite->mStorage;
    aStorage->mInt = anInt;
    aStorage->mDouble = aDouble;
    aStorage->mString = aString;
    aStorage->mOverridden = true;
    return true;
}

enum class ScanMode
{
    CODE,
    STRING,
    LINE_COMMENT,
    BLOCK_COMMENT
};

bool ReparseFile(const std::string& theFileName, FileMod& theFileMod)
{
    std::unique_ptr<FILE, int (*)(FILE*)> aFile(platform::OpenFile(theFileName, "r"), fclose);
    if (!aFile)
    {
        MessageBoxA(nullptr, ("ERROR: Unable to open " + theFileName + " for reparsing.").c_str(),
                    "MODVAL ERROR!", MB_OK | MB_ICONERROR);
        return false;
    }

    auto aCursor = theFileMod.mModPointers.begin();
    auto anEnd = theFileMod.mModPointers.end();
    ScanMode aMode = ScanMode::CODE;
    bool anEscape = false;
    int aLineNum = 0;
    std::string aLine;
    while (ReadLine(aFile.get(), &aLine))
    {
        ++aLineNum;
        // Reset per line so a '/' ending one line and one starting the next do not form a comment
        // opener.
        char aPrev = 0;
        for (size_t i = 0; i < aLine.size() && aMode != ScanMode::LINE_COMMENT; ++i)
        {
            char aChar = aLine[i];
            if (aMode == ScanMode::STRING)
            {
                if (anEscape)
                    anEscape = false;
                else if (aChar == '\\')
                    anEscape = true;
                else if (aChar == '"')
                    aMode = ScanMode::CODE;
            }
            else if (aMode == ScanMode::BLOCK_COMMENT)
            {
                // The opener's '*' counts, so "/*/" is a whole comment.
                if (aChar == '/' && aPrev == '*')
                {
                    aMode = ScanMode::CODE;
                    aChar = 0; // the closing '/' starts nothing
                }
            }
            else if (aChar == '"')
            {
                aMode = ScanMode::STRING;
                anEscape = false;
            }
            else if (aChar == '/' && aPrev == '/')
                aMode = ScanMode::LINE_COMMENT;
            else if (aChar == '*' && aPrev == '/')
                aMode = ScanMode::BLOCK_COMMENT;
            else if (aChar == '(' && IsTweakSite(aLine, i))
            {
                while (aCursor != anEnd && aCursor->second.mLineNum < aLineNum)
                    ++aCursor;
                // A marker on a line with no listed site is left alone and uses up no site.
                if (aCursor != anEnd && aCursor->second.mLineNum == aLineNum)
                {
                    ModValSite* aSite = aCursor->second.mStrPtr;
                    ++aCursor;
                    // The literal is read from just after the '(' to the end of the line; one that
                    // parses as none of the three kinds stops the whole reparse.
                    if (!StoreLiteral(aLine.c_str() + i + 1, aSite))
                    {
                        ShowError("MODVAL ERROR", StrFormat("ERROR in %s on line %d.  Parsing Error.",
                                                            theFileName.c_str(), aLineNum));
                        return false;
                    }
                }
            }
            aPrev = aChar;
        }

        // A trailing backslash carries a string or a // comment onto the next line; a string left
        // open without one is an error.
        bool aContinued = !aLine.empty() && aLine.back() == '\\';
        if (aMode == ScanMode::STRING)
        {
            if (!aContinued)
            {
                ShowError("MODVAL ERROR", StrFormat("ERROR in %s on line %d: Error parsing quotes",
                                                    theFileName.c_str(), aLineNum));
                return false;
            }
            // That backslash set anEscape, which must not swallow the first character of the next
            // line.
            anEscape = false;
        }
        else if (aMode == ScanMode::LINE_COMMENT && !aContinued)
            aMode = ScanMode::CODE;
    }

    const char* aProblem = nullptr;
    if (aMode == ScanMode::STRING)
        aProblem = "quotes";
    else if (aMode == ScanMode::LINE_COMMENT)
        aProblem = "c++ comment";
    else if (aMode == ScanMode::BLOCK_COMMENT)
        aProblem = "c comment";
    if (aProblem)
    {
        ShowError("MODVAL ERROR", StrFormat("ERROR in %s on line %d: Error parsing %s", theFileName.c_str(),
                                            aLineNum, aProblem));
        return false;
    }
    return true;
}
} // namespace

int ModValInt(int, ModValSite* theSite, int theDefault)
{
    ModValStorage* aStorage = StorageOf(theSite);
    return aStorage->mOverridden ? aStorage->mInt : theDefault;
}

double ModValDouble(int, ModValSite* theSite, double theDefault)
{
    ModValStorage* aStorage = StorageOf(theSite);
    return aStorage->mOverridden ? aStorage->mDouble : theDefault;
}

float ModValFloat(int theId, ModValSite* theSite, float theDefault)
{
    return static_cast<float>(ModValDouble(theId, theSite, theDefault));
}

const char* ModValString(int, ModValSite* theSite, const char* theDefault)
{
    ModValStorage* aStorage = StorageOf(theSite);
    return aStorage->mOverridden ? aStorage->mString.c_str() : theDefault;
}

ModValStorage* RegisterModVal(ModValSite* theSite)
{
    // A key that does not split files its site under the whole key.
    std::string aFileName = theSite->mKey ? theSite->mKey : "";
    int anOrdinal = 0;
    int aLine = 0;
    ParseModValKey(aFileName, &aFileName, &anOrdinal, &aLine);
    FileMap()[aFileName].mHasMods = true;
    return PatchModValSite(theSite);
}

// Each call appends a fresh storage with mOverridden false; clearing mUnregistered stops StorageOf
// and StoreLiteral from registering the site again.
ModValStorage* PatchModValSite(ModValSite* theSite)
{
    ModValStorage* aStorage = &Storages().emplace_back();
    theSite->mStorage = aStorage;
    theSite->mUnregistered = 0;
    return aStorage;
}

void AddModValEnum(const std::string& theName, int theValue)
{
    EnumMap()[theName] = theValue;
}

bool ParseModValKey(const std::string& theKey, std::string* theFileName, int* theOrdinal, int* theLine)
{
    if (theKey.empty())
        return false;
    size_t aLast = theKey.size() - 1;
    size_t aStop = aLast;
    bool aCommaSeen = false;
    for (; aStop > 0; --aStop)
    {
        char aChar = theKey[aStop];
        if (IsDigit(aChar))
            continue;
        if (aChar == ',' && !aCommaSeen)
        {
            aCommaSeen = true;
            continue;
        }
        break;
    }
    if (aStop == aLast || aStop == 0)
        return false;

    std::string aNumbers = theKey.substr(aStop + 1);
    size_t aComma = aNumbers.find(',');
    int anOrdinal = 0;
    int aLine = 0;
    if (aComma == std::string::npos || !ReadDecimal(aNumbers.substr(0, aComma), &anOrdinal) ||
        !ReadDecimal(aNumbers.substr(aComma + 1), &aLine))
        return false;

    *theFileName = theKey.substr(0, aStop + 1);
    *theOrdinal = anOrdinal;
    *theLine = aLine;
    return true;
}

void FindModValMarkers()
{
    if (!__start_ovra_modval || !__stop_ovra_modval)
        return;
    ScanModValMarkers(__start_ovra_modval, static_cast<size_t>(__stop_ovra_modval - __start_ovra_modval));
}

// Filing does not mark a file; only a site's first read does, so files whose tweaks never run are
// not reparsed. A repeated ordinal in one file replaces the earlier entry.
bool ScanModValMarkers(ModValSite* const* theSites, size_t theCount)
{
    bool aFound = false;
    for (size_t i = 0; i < theCount; ++i)
    {
        ModValSite* aSite = theSites[i];
        if (!aSite || !aSite->mKey)
            continue;
        std::string aFileName;
        int anOrdinal = 0;
        int aLine = 0;
        if (!ParseModValKey(aSite->mKey, &aFileName, &anOrdinal, &aLine))
            continue;
        FileMap()[aFileName].mModPointers[anOrdinal] = ModPointer{aSite, aLine};
        aFound = true;
    }
    return aFound;
}

// Every marked file is reparsed and its literals stored even when none is newer; the dates only
// decide the result. Example: program dated 50, files dated 100 and 80: true, baseline 100; an
// immediate second call finds nothing newer, stores the literals again and warns.
bool ReparseModValues()
{
    if (gLastModTime == 0)
    {
        gLastModTime = GetFileDate(ProgramFileName());
        FindModValMarkers();
    }

    bool aChanged = false;
    std::string aParsedFiles;
    for (auto& [aFileName, aFileMod] : FileMap())
    {
        if (!aFileMod.mHasMods)
            continue;
        int64_t aDate = GetFileDate(aFileName);
        if (aDate > gLastModTime)
        {
            aChanged = true;
            gLastModTime = aDate;
        }
        if (!aParsedFiles.empty())
            aParsedFiles += "\r\n  ";
        aParsedFiles += aFileName;
        if (!ReparseFile(aFileName, aFileMod))
            return false;
    }
    if (aChanged)
        return true;

    std::string aText = "WARNING: No file changes detected.  Files parsed: \r\n  ";
    aText += aParsedFiles.empty() ? "none" : aParsedFiles;
    MessageBoxA(nullptr, aText.c_str(), "MODVAL WARNING!", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool ParseModValString(const char* theText, std::string* theValue)
{
    theValue->clear();
    if (*theText != '"')
        return false;
    std::string aValue;
    for (const char* aPos = theText + 1;; ++aPos)
    {
        char aChar = *aPos;
        if (aChar == 0)
            return false;
        if (aChar == '"')
            break;
        if (aChar == '\\')
        {
            ++aPos;
            switch (*aPos)
            {
            case '"':
                aChar = '"';
                break;
            case '\\':
                aChar = '\\';
                break;
            case 'n':
                aChar = '\n';
                break;
            case 't':
                aChar = '\t';
                break;
            default:
                return false;
            }
        }
        aValue.push_back(aChar);
    }
    *theValue = aValue;
    return true;
}

// A name found in the enum map wins whatever follows it; a name not found falls through and fails
// as a number.
bool ParseModValInt(const char* theText, int* theValue)
{
    *theValue = 0;
    if (IsLetter(*theText) || *theText == '_')
    {
        const char* anEnd = theText;
        while (IsLetter(*anEnd) || IsDigit(*anEnd) || *anEnd == '_')
            ++anEnd;
        auto anItr = EnumMap().find(std::string(theText, anEnd));
        if (anItr != EnumMap().end())
        {
            *theValue = anItr->second;
            return true;
        }
    }

    // The number rules of StringToInt, ended by ")"; unsigned so that overflow wraps.
    size_t anIndex = 0;
    bool aNegative = false;
    if (theText[0] == '-')
    {
        aNegative = true;
        anIndex = 1;
    }
    // Example: "0x1F)" reads 0, switches to hex at the 'x' in position 1, then 1 and F give 31;
    // "-5)" gives 5, negated as 0u - 5 and cast back to -5. The ')' must follow the last digit
    // directly, so "5u)" fails.
    uint32_t aValue = 0;
    uint32_t aRadix = 10;
    for (;; ++anIndex)
    {
        char aChar = theText[anIndex];
        uint32_t aDigit = 0;
        if (aRadix == 10 && IsDigit(aChar))
            aValue = aValue * 10 + static_cast<uint32_t>(aChar - '0');
        else if (aRadix == 16 && IsHexDigit(aChar, &aDigit))
            aValue = aValue * 16 + aDigit;
        else if ((aChar == 'x' || aChar == 'X') && anIndex == 1 && aValue == 0)
            aRadix = 16;
        else
            break;
    }
    if (theText[anIndex] != ')')
        return false;
    if (aNegative)
        aValue = 0u - aValue;
    *theValue = static_cast<int>(aValue);
    return true;
}

// Digits, an optional fraction, an optional 'f', then ')'; no exponent. Example: "2.5f)" gives 2,
// then 2 + 5 * 0.1 = 2.5, skips the 'f' and accepts the ')'.
bool ParseModValDouble(const char* theText, double* theValue)
{
    *theValue = 0.0;
    const char* aPos = theText;
    bool aNegative = false;
    if (*aPos == '-')
    {
        aNegative = true;
        ++aPos;
    }
    double aValue = 0.0;
    for (; IsDigit(*aPos); ++aPos)
        aValue = aValue * 10.0 + (*aPos - '0');
    if (*aPos == '.')
    {
        double aFactor = 0.1;
        for (++aPos; IsDigit(*aPos); ++aPos)
        {
            aValue = aValue + (*aPos - '0') * aFactor;
            aFactor = aFactor / 10.0;
        }
    }
    if (*aPos == 'f')
        ++aPos;
    if (*aPos != ')')
        return false;
    *theValue = aNegative ? -aValue : aValue;
    return true;
}

const ModValFileMap& GetModValFiles()
{
    return FileMap();
}

void ResetModValState()
{
    FileMap().clear();
    EnumMap().clear();
    gLastModTime = 0;
}
} // namespace Ovra
