/*
 * Implements the framework's string, number, formatting and system-version helpers as thin public
 * wrappers over templates in an unnamed namespace, so each byte-string and wide-string entry point
 * shares one body. Characters are compared by their code through Code, which widens through the
 * unsigned type so bytes above 0x7F never turn negative. Case mapping and space tests look only at
 * ASCII ranges. The version queries keep their answers in function-local statics, so the system is
 * asked again only until one query succeeds.
 */
#include "ovraappframework/foundation/Common.h"

#include "ovraappframework/foundation/Assert.h"
#include "platform/win32/System.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <vector>

namespace Ovra
{
namespace
{
template <class C> uint32_t Code(C theChar)
{
    // Converting through the unsigned type first makes a char holding -23 become 233 rather than a
    // huge wrapped value, so range tests against ASCII codes work the same for char and wchar_t.
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(theChar));
}

template <class C> C ToUpperAscii(C theChar)
{
    uint32_t aCode = Code(theChar);
    // ASCII letters differ from their capitals by exactly 32, so 'a' (97) maps to 'A' (65); every
    // other code, including Latin-1 letters above 0x7F, is returned unchanged.
    return (aCode >= 'a' && aCode <= 'z') ? static_cast<C>(aCode - 32) : theChar;
}

template <class C> C ToLowerAscii(C theChar)
{
    uint32_t aCode = Code(theChar);
    return (aCode >= 'A' && aCode <= 'Z') ? static_cast<C>(aCode + 32) : theChar;
}

template <class C> bool IsSpaceAscii(C theChar)
{
    uint32_t aCode = Code(theChar);
    // The range '\t' through '\r' covers the five control codes 9 to 13: tab, line feed, vertical
    // tab, form feed and carriage return.
    return aCode == ' ' || (aCode >= '\t' && aCode <= '\r');
}

// Copies the text and maps each unit in place, so the length never changes.
template <class C> std::basic_string<C> MapUpper(const std::basic_string<C>& theString)
{
    std::basic_string<C> aResult = theString;
    for (C& aChar : aResult)
        aChar = ToUpperAscii(aChar);
    return aResult;
}

template <class C> std::basic_string<C> MapLower(const std::basic_string<C>& theString)
{
    std::basic_string<C> aResult = theString;
    for (C& aChar : aResult)
        aChar = ToLowerAscii(aChar);
    return aResult;
}

template <class C> std::basic_string<C> TrimText(const std::basic_string<C>& theString)
{
    // Walks in from both ends; anEnd never passes aStart, so an all-blank text gives an empty
    // substring rather than a reversed range.
    size_t aStart = 0;
    while (aStart < theString.size() && IsSpaceAscii(theString[aStart]))
        ++aStart;
    size_t anEnd = theString.size();
    while (anEnd > aStart && IsSpaceAscii(theString[anEnd - 1]))
        --anEnd;
    return theString.substr(aStart, anEnd - aStart);
}

// Maps one hex digit of either case to 0..15, e.g. 'c' gives 12; for any other code it returns
// false and leaves *theValue untouched.
bool HexDigitValue(uint32_t theCode, uint32_t* theValue)
{
    if (theCode >= '0' && theCode <= '9')
        *theValue = theCode - '0';
    else if (theCode >= 'A' && theCode <= 'F')
        *theValue = theCode - 'A' + 10;
    else if (theCode >= 'a' && theCode <= 'f')
        *theValue = theCode - 'a' + 10;
    else
        return false;
    return true;
}

// Reads units left to right, multiplying the running value by the radix. An 'x' or 'X' is accepted
// only at index 1 while the value is still 0, so "0x1F" reads '0', switches to radix 16, then
// gives 1*16+15 = 31. Any other character clears the output and returns false.
template <class C> bool ParseInt(const std::basic_string<C>& theString, int* theIntVal)
{
    *theIntVal = 0;
    if (theString.empty())
        return false;

    size_t anIndex = 0;
    bool aNegative = false;
    // The sign is taken only from index 0; a lone "-" leaves the digit loop empty and yields 0
    // with true.
    if (Code(theString[0]) == '-')
    {
        aNegative = true;
        anIndex = 1;
    }

    // Unsigned, so that overflow wraps instead of being undefined.
    uint32_t aValue = 0;
    uint32_t aRadix = 10;
    for (; anIndex < theString.size(); ++anIndex)
    {
        uint32_t aCode = Code(theString[anIndex]);
        uint32_t aDigit = 0;
        if (aRadix == 10 && aCode >= '0' && aCode <= '9')
            aValue = aValue * 10 + (aCode - '0');
        else if (aRadix == 16 && HexDigitValue(aCode, &aDigit))
            aValue = aValue * 16 + aDigit;
        else if ((aCode == 'x' || aCode == 'X') && anIndex == 1 && aValue == 0)
            aRadix = 16;
        else
        {
            *theIntVal = 0;
            return false;
        }
    }
    // Negating in unsigned arithmetic and then casting keeps the 32-bit pattern: "4294967295"
    // becomes -1, and "-5" becomes 0u - 5, which casts back to -5.
    if (aNegative)
        aValue = 0u - aValue;
    *theIntVal = static_cast<int>(aValue);
    return true;
}

// Two passes: integer digits until a '.', then fraction digits weighted 0.1, 0.01 and so on.
// "2.25" gives 2, then 2 + 2*0.1 + 5*0.01, which is 2.25 up to double rounding. A second '.', an
// exponent or any other character returns false with the output left at 0.
template <class C> bool ParseDouble(const std::basic_string<C>& theString, double* theDoubleVal)
{
    *theDoubleVal = 0.0;
    if (theString.empty())
        return false;

    size_t anIndex = 0;
    bool aNegative = false;
    if (Code(theString[0]) == '-')
    {
        aNegative = true;
        anIndex = 1;
    }

    double aValue = 0.0;
    bool aPoint = false;
    // The !aPoint test is checked after the increment, so this loop stops just past the '.' and
    // the fraction loop starts at the first digit after it.
    for (; anIndex < theString.size() && !aPoint; ++anIndex)
    {
        uint32_t aCode = Code(theString[anIndex]);
        if (aCode >= '0' && aCode <= '9')
            aValue = aValue * 10.0 + (aCode - '0');
        else if (aCode == '.')
            aPoint = true;
        else
            return false;
    }

    double aFactor = 0.1;
    for (; anIndex < theString.size(); ++anIndex)
    {
        uint32_t aCode = Code(theString[anIndex]);
        if (aCode < '0' || aCode > '9')
            return false;
        aValue = aValue + (aCode - '0') * aFactor;
        aFactor = aFactor / 10.0;
    }

    *theDoubleVal = aNegative ? -aValue : aValue;
    return true;
}

// Each attempt works on its own copy of the argument list, because FormatText calls this
// repeatedly with the same theArgs and a consumed va_list cannot be read again.
int FormatInto(char* theBuffer, size_t theSize, const char* theFormat, va_list theArgs)
{
    va_list anArgs;
    va_copy(anArgs, theArgs);
    int aCount = vsnprintf(theBuffer, theSize, theFormat, anArgs);
    va_end(anArgs);
    return aCount;
}

// Same as the byte version, but vswprintf returns a negative count when the output does not fit
// instead of the length it would need.
int FormatInto(wchar_t* theBuffer, size_t theSize, const wchar_t* theFormat, va_list theArgs)
{
    va_list anArgs;
    va_copy(anArgs, theArgs);
    int aCount = vswprintf(theBuffer, theSize, theFormat, anArgs);
    va_end(anArgs);
    return aCount;
}

// A first try in a fixed buffer, then doubling limits. Overflow shows as -1 (the wide
// formatter) or as a count above the limit (the byte formatter reports the length needed).
template <class C> std::basic_string<C> FormatText(const C* theFormat, va_list theArgs)
{
    // The first try uses a stack buffer of 161 units; each retry doubles the limit on the heap,
    // 320, 640 and so on, until 1310720, the first doubling at or above GROWTH_END, which bounds
    // the loop to 13 retries.
    const int FIRST_LIMIT = 160;
    const int GROWTH_END = 1000000;

    C aFixed[FIRST_LIMIT + 1];
    std::vector<C> aHeap;
    C* aBuffer = aFixed;
    int aLimit = FIRST_LIMIT;
    // The size passed is aLimit + 1 so the formatter has room for its terminator after aLimit
    // characters.
    int aCount = FormatInto(aBuffer, aLimit + 1, theFormat, theArgs);
    while ((aCount < 0 || aCount > aLimit) && aLimit < GROWTH_END)
    {
        aLimit *= 2;
        aHeap.assign(aLimit + 1, C(0));
        aBuffer = aHeap.data();
        aCount = FormatInto(aBuffer, aLimit + 1, theFormat, theArgs);
    }
    if (aCount >= 0 && aCount <= aLimit)
        return std::basic_string<C>(aBuffer, aCount);

    // Still too long at the last limit: keep what the formatter wrote, cut at the limit.
    aBuffer[aLimit] = C(0);
    return std::basic_string<C>(aBuffer);
}

// Pairs an entity name, without '&' and ';', with the single character it decodes to.
struct Entity
{
    const char* mName;
    char mChar;
};

// Names are matched case-sensitively, so "&LT;" stays as it is.
const Entity ENTITIES[] = {{"lt", '<'},    {"amp", '&'},  {"gt", '>'}, {"quot", '"'},
                           {"apos", '\''}, {"nbsp", ' '}, {"cr", '\n'}};

// Copies the text unit by unit; at each '&' it takes the text up to the next ';' as a name and
// compares it with each table entry, by length first and then code by code. "a&lt;b" gives "a<b":
// the name "lt" matches, '<' is appended and i jumps to the ';'.
template <class C> std::basic_string<C> DecodeEntities(const std::basic_string<C>& theString)
{
    std::basic_string<C> aResult;
    aResult.reserve(theString.size());
    for (size_t i = 0; i < theString.size(); ++i)
    {
        C aChar = theString[i];
        if (aChar != C('&'))
        {
            aResult += aChar;
            continue;
        }
        const Entity* aFound = nullptr;
        // The search runs to the next ';' anywhere after the '&', so in "&x &lt;" the first
        // candidate name is "x &lt", which matches nothing and keeps the '&'; the later "&lt;" is
        // still decoded when the loop reaches it.
        size_t aSemicolon = theString.find(C(';'), i + 1);
        if (aSemicolon != std::basic_string<C>::npos)
        {
            size_t aNameLength = aSemicolon - i - 1;
            for (const Entity& anEntity : ENTITIES)
            {
                if (strlen(anEntity.mName) != aNameLength)
                    continue;
                size_t k = 0;
                while (k < aNameLength && Code(theString[i + 1 + k]) == static_cast<uint32_t>(anEntity.mName[k]))
                    ++k;
                if (k == aNameLength)
                {
                    aFound = &anEntity;
                    break;
                }
            }
        }
        // Anything but a known entity keeps its '&' and the text after it.
        if (aFound)
        {
            aResult += C(aFound->mChar);
            // Setting i to the ';' lets the loop's ++i resume just after the entity.
            i = aSemicolon;
        }
        else
            aResult += aChar;
    }
    return aResult;
}

// One cached yes/no per query; mAsked turns true only after mAnswer is stored, so a caller that
// sees mAsked reads a finished answer.
struct VersionAnswer
{
    std::atomic<bool> mAsked{false};
    std::atomic<bool> mAnswer{false};
};

// The extended record first, the basic one when that is refused.
bool AskVersion(OSVERSIONINFOEXA* theInfo)
{
    memset(theInfo, 0, sizeof(*theInfo));
    // GetVersionExA reads dwOSVersionInfoSize to decide which layout to fill.
    theInfo->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(theInfo)))
        return true;
    // When the extended layout is refused, the record is zeroed again and the smaller size used,
    // so the extended fields stay 0.
    memset(theInfo, 0, sizeof(*theInfo));
    theInfo->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(theInfo)) != FALSE;
}

// When AskVersion fails nothing is cached and false is returned, so the next call asks the system
// again; after a success every later call returns the stored answer. Two threads arriving together
// may both ask and both store the same answer.
template <class Test> bool CachedVersionTest(VersionAnswer& theAnswer, Test theTest)
{
    if (theAnswer.mAsked)
        return theAnswer.mAnswer;
    OSVERSIONINFOEXA anInfo;
    if (!AskVersion(&anInfo))
        return false;
    theAnswer.mAnswer = theTest(anInfo);
    theAnswer.mAsked = true;
    return theAnswer.mAnswer;
}
} // namespace

// StringToUpper and Upper, and their lower and wide counterparts, share one body each: ASCII-only
// mapping with the length unchanged.
std::string StringToUpper(const std::string& theString)
{
    return MapUpper(theString);
}

std::string StringToLower(const std::string& theString)
{
    return MapLower(theString);
}

std::wstring WStringToUpper(const std::wstring& theString)
{
    return MapUpper(theString);
}

std::wstring WStringToLower(const std::wstring& theString)
{
    return MapLower(theString);
}

std::string Upper(const std::string& theString)
{
    return MapUpper(theString);
}

std::string Lower(const std::string& theString)
{
    return MapLower(theString);
}

std::wstring WUpper(const std::wstring& theString)
{
    return MapUpper(theString);
}

std::wstring WLower(const std::wstring& theString)
{
    return MapLower(theString);
}

// Each byte is zero-extended through unsigned char, so byte 0xE9 becomes the wide unit 0xE9 rather
// than a negative value.
std::wstring StringToWString(const std::string& theString)
{
    std::wstring aResult;
    aResult.reserve(theString.size());
    for (char aChar : theString)
        aResult += static_cast<wchar_t>(static_cast<unsigned char>(aChar));
    return aResult;
}

std::string WStringToString(const std::wstring& theString)
{
    std::string aResult;
    aResult.reserve(theString.size());
    for (wchar_t aChar : theString)
    {
        // A single unit above 0xFF makes the whole result empty, not just that character, after
        // OVRA_ASSERT_TEXT reports it.
        uint32_t aCode = Code(aChar);
        if (aCode > 0xFF)
        {
            OVRA_ASSERT_TEXT(false, "aRequiredLength != (size_t)-1");
            return std::string();
        }
        aResult += static_cast<char>(aCode);
    }
    return aResult;
}

// OvraString is std::string, so this pair only copies.
OvraString StringToOvraString(const std::string& theString)
{
    return theString;
}

std::string OvraStringToString(const OvraString& theString)
{
    return theString;
}

// Narrowing follows WStringToString, including the empty result for any unit above 0xFF.
OvraString WStringToOvraString(const std::wstring& theString)
{
    return WStringToString(theString);
}

std::wstring OvraStringToWString(const OvraString& theString)
{
    return StringToWString(theString);
}

std::string Trim(const std::string& theString)
{
    return TrimText(theString);
}

std::wstring WTrim(const std::wstring& theString)
{
    return TrimText(theString);
}

// Parsing rules live in ParseInt and ParseDouble, shared by the byte and wide entry points.
bool StringToInt(std::string theString, int* theIntVal)
{
    return ParseInt(theString, theIntVal);
}

bool WStringToInt(std::wstring theString, int* theIntVal)
{
    return ParseInt(theString, theIntVal);
}

bool StringToDouble(std::string theString, double* theDoubleVal)
{
    return ParseDouble(theString, theDoubleVal);
}

bool WStringToDouble(std::wstring theString, double* theDoubleVal)
{
    return ParseDouble(theString, theDoubleVal);
}

// Forwards theArgs untouched; FormatText copies it per attempt, so the caller still owns the list
// and must va_end it.
std::string VFormat(const char* theFormat, va_list theArgs)
{
    return FormatText(theFormat, theArgs);
}

// Starts the variadic list, formats and ends it here; a caller already holding a va_list uses
// VFormat instead.
std::string StrFormat(const char* theFormat, ...)
{
    va_list anArgs;
    va_start(anArgs, theFormat);
    std::string aResult = VFormat(theFormat, anArgs);
    va_end(anArgs);
    return aResult;
}

std::wstring WVFormat(const wchar_t* theFormat, va_list theArgs)
{
    return FormatText(theFormat, theArgs);
}

std::wstring WStrFormat(const wchar_t* theFormat, ...)
{
    va_list anArgs;
    va_start(anArgs, theFormat);
    std::wstring aResult = WVFormat(theFormat, anArgs);
    va_end(anArgs);
    return aResult;
}

// Builds the digits in reverse, inserting ',' before every fourth digit, then reverses: 1234567
// gives "765,432,1" and then "1,234,567". The magnitude is taken in unsigned arithmetic, so the
// most negative int gives 2147483648 without overflow.
std::string GroupThousands(int theValue)
{
    // The digit loop runs only while aRemaining >= 1, so 0 would otherwise produce an empty
    // string.
    if (theValue == 0)
        return "0";
    bool aNegative = theValue < 0;
    uint32_t aRemaining = aNegative ? 0u - static_cast<uint32_t>(theValue) : static_cast<uint32_t>(theValue);
    std::string aReversed;
    for (int aPosition = 0; aRemaining >= 1; ++aPosition)
    {
        if (aPosition > 0 && aPosition % 3 == 0)
            aReversed += ',';
        aReversed += static_cast<char>('0' + aRemaining % 10);
        aRemaining /= 10;
    }
    if (aNegative)
        aReversed += '-';
    return std::string(aReversed.rbegin(), aReversed.rend());
}

std::string XMLDecodeString(const std::string& theString)
{
    return DecodeEntities(theString);
}

std::wstring WXMLDecodeString(const std::wstring& theString)
{
    return DecodeEntities(theString);
}

// Only spaces depend on the previous unit: "a   b" becomes "a &nbsp;&nbsp;b", with the first space
// of a run left plain. A line feed becomes "&cr;", which DecodeEntities maps back to a line feed.
std::wstring WXMLEncodeString(const std::wstring& theString)
{
    std::wstring aResult;
    aResult.reserve(theString.size());
    bool aPreviousSpace = false;
    for (wchar_t aChar : theString)
    {
        bool aSpace = aChar == L' ';
        switch (aChar)
        {
        case L' ':
            aResult += aPreviousSpace ? L"&nbsp;" : L" ";
            break;
        case L'\n':
            aResult += L"&cr;";
            break;
        case L'"':
            aResult += L"&quot;";
            break;
        case L'&':
            aResult += L"&amp;";
            break;
        case L'\'':
            aResult += L"&apos;";
            break;
        case L'<':
            aResult += L"&lt;";
            break;
        case L'>':
            aResult += L"&gt;";
            break;
        default:
            aResult += aChar;
            break;
        }
        // aPreviousSpace follows the source text, not the output, so every space after the first
        // in a run becomes "&nbsp;".
        aPreviousSpace = aSpace;
    }
    return aResult;
}

// A space turns into '+', so a literal '+' is escaped as "%2B" to stay distinct; each escape
// writes '%' and the high and low nibbles as uppercase hex, e.g. '?' (0x3F) gives "%3F".
std::string URLEncode(const std::string& theString)
{
    static const char HEX_DIGITS[] = "0123456789ABCDEF";
    std::string aResult;
    aResult.reserve(theString.size());
    for (char aChar : theString)
    {
        unsigned char aByte = static_cast<unsigned char>(aChar);
        switch (aByte)
        {
        case ' ':
            aResult += '+';
            break;
        case '\t':
        case '\n':
        case '\r':
        case '%':
        case '&':
        case '+':
        case '?':
            aResult += '%';
            aResult += HEX_DIGITS[aByte >> 4];
            aResult += HEX_DIGITS[aByte & 0xF];
            break;
        default:
            aResult += aChar;
            break;
        }
    }
    return aResult;
}

std::string ExpandPercentVariables(const std::string& theString,
                                   const std::map<std::string, std::string>& theVarMap)
{
    // Values may bring markers back; the cap ends an expansion that would not stop.
    const int MAX_REPLACEMENTS = 10000;
    std::string aResult = theString;
    for (int aCount = 0; aCount < MAX_REPLACEMENTS; ++aCount)
    {
        // Each round replaces the text between the first two '%' signs, markers included, with the
        // mapped value or nothing. Any two '%' signs pair up: "50% off 20%" takes " off 20" as a
        // name and yields "50". A lone '%' with no partner ends the loop.
        size_t aStart = aResult.find('%');
        if (aStart == std::string::npos)
            break;
        size_t anEnd = aResult.find('%', aStart + 1);
        if (anEnd == std::string::npos)
            break;
        auto anItr = theVarMap.find(aResult.substr(aStart + 1, anEnd - aStart - 1));
        aResult.replace(aStart, anEnd - aStart + 1, anItr != theVarMap.end() ? anItr->second : std::string());
    }
    return aResult;
}

// Tries every start position and counts matching lowered characters; returns the first start where
// all of theFind matched, so "Hello" with "LL" gives 2. An empty theFind matches at 0 unless
// theStr is also empty, which gives -1.
int StrFindNoCase(const char* theStr, const char* theFind)
{
    const int aStrLength = static_cast<int>(strlen(theStr));
    const int aFindLength = static_cast<int>(strlen(theFind));
    for (int aStart = 0; aStart < aStrLength; ++aStart)
    {
        int aMatched = 0;
        while (aStart + aMatched < aStrLength && aMatched < aFindLength &&
               ToLowerAscii(theStr[aStart + aMatched]) == ToLowerAscii(theFind[aMatched]))
            ++aMatched;
        if (aMatched == aFindLength)
            return aStart;
    }
    return -1;
}

// Stops after theMaxLength characters even if neither text has ended, so with theMaxLength 3,
// "abcX" and "ABCY" count as a match.
bool StrPrefixNoCase(const char* theStr, const char* thePrefix, int theMaxLength)
{
    for (int i = 0; i < theMaxLength; ++i)
    {
        char aPrefixChar = ToLowerAscii(thePrefix[i]);
        if (aPrefixChar == 0)
            return true; // the prefix ended, at the latest together with theStr
        if (ToLowerAscii(theStr[i]) != aPrefixChar)
            return false; // a differing pair, or theStr ended first
    }
    return true;
}

// Both bytes are lowered and widened through unsigned char before subtracting, so bytes above 0x7F
// sort after ASCII; the loop ends at the first difference or at a shared terminator.
int StrCompareNoCase(const char* theStr1, const char* theStr2)
{
    for (;; ++theStr1, ++theStr2)
    {
        int aChar1 = static_cast<unsigned char>(ToLowerAscii(*theStr1));
        int aChar2 = static_cast<unsigned char>(ToLowerAscii(*theStr2));
        if (aChar1 != aChar2 || aChar1 == 0)
            return aChar1 - aChar2;
    }
}

bool IsWindows9x()
{
    // Each query has its own static cache, so the two version tests are asked and stored
    // independently.
    static VersionAnswer sAnswer;
    return CachedVersionTest(sAnswer, [](const OSVERSIONINFOEXA& theInfo) {
        // Windows 95, 98 and Me report the VER_PLATFORM_WIN32_WINDOWS platform id; NT-based
        // systems do not.
        return theInfo.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    });
}

bool IsWindowsVistaOrLater()
{
    static VersionAnswer sAnswer;
    // Major version 6 is Vista; any later major version passes too.
    return CachedVersionTest(sAnswer, [](const OSVERSIONINFOEXA& theInfo) { return theInfo.dwMajorVersion >= 6; });
}
} // namespace Ovra
