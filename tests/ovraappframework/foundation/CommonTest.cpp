/*
 * Tests the string helpers from Common.h, mostly as narrow and wide pairs. They cover ASCII-only
 * case mapping, Latin-1 conversion between std::string and std::wstring, trimming, strict integer
 * and decimal parsing, growing printf-style formatting, thousands grouping, XML and URL escaping,
 * percent-variable expansion, case-insensitive search, prefix test and compare, and the Windows
 * version checks. Most tests are tables run through both forms, with Wide widening each narrow row
 * so one table serves both. Conversion failures are watched through ovratest::AssertCatcher, which
 * records assertion texts.
 */
#include "ovraappframework/foundation/Common.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace Ovra;

namespace
{
// Widens through the function under test, which the round-trip test shows maps each byte to the
// wide unit of the same value.
std::wstring Wide(const std::string& theText)
{
    return StringToWString(theText);
}
} // namespace

// Bytes 0xE9, 0xC9 and 0xFF, and the wide letters beyond ASCII, must pass through every case
// function unchanged.
TEST(CaseTest, OnlyAsciiLettersChange)
{
    const std::string anInput = "abc XYZ 09_\xE9\xC9\xFF";
    const std::string anUpper = "ABC XYZ 09_\xE9\xC9\xFF";
    const std::string aLower = "abc xyz 09_\xE9\xC9\xFF";
    EXPECT_EQ(StringToUpper(anInput), anUpper);
    EXPECT_EQ(Upper(anInput), anUpper);
    EXPECT_EQ(StringToLower(anInput), aLower);
    EXPECT_EQ(Lower(anInput), aLower);

    const std::wstring aWide = L"aZ\u00E9\u00C9\u0431\u0411";
    EXPECT_EQ(WStringToUpper(aWide), L"AZ\u00E9\u00C9\u0431\u0411");
    EXPECT_EQ(WUpper(aWide), L"AZ\u00E9\u00C9\u0431\u0411");
    EXPECT_EQ(WStringToLower(aWide), L"az\u00E9\u00C9\u0431\u0411");
    EXPECT_EQ(WLower(aWide), L"az\u00E9\u00C9\u0431\u0411");
    // A unit whose low byte is a letter is not a letter.
    EXPECT_EQ(WUpper(std::wstring(1, wchar_t(0x161))), std::wstring(1, wchar_t(0x161)));
}

// Each byte from 1 to 255 must become the wide unit of equal value and convert back, and the
// Ovra-named variants must agree with the plain ones.
TEST(NarrowWideTest, EveryByteRoundTripsAsLatin1)
{
    std::string anAll;
    for (int i = 1; i < 256; ++i)
        anAll += static_cast<char>(i);
    std::wstring aWide = StringToWString(anAll);
    ASSERT_EQ(aWide.size(), 255u);
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(static_cast<int>(aWide[i - 1]), i);
    EXPECT_EQ(WStringToString(aWide), anAll);
    EXPECT_EQ(OvraStringToWString(anAll), aWide);
    EXPECT_EQ(WStringToOvraString(aWide), anAll);
}

TEST(NarrowWideTest, ACharacterAboveLatin1GivesEmptyTextAndAssertion)
{
    // Any unit above 0xFF, including the all-ones unit, empties the whole result instead of
    // cutting it there.
    const std::wstring aCases[] = {L"ab\u0100", std::wstring(1, wchar_t(-1)), L"\u20AC"};
    for (const std::wstring& aCase : aCases)
    {
        ovratest::AssertCatcher aCatcher;
        EXPECT_EQ(WStringToString(aCase), "");
        EXPECT_TRUE(aCatcher.Saw("aRequiredLength != (size_t)-1"));
    }
    ovratest::AssertCatcher aCatcher;
    // 0xFF is the last unit that converts, and it raises no assertion.
    EXPECT_EQ(WStringToString(L"\u00FF"), "\xFF");
    EXPECT_TRUE(aCatcher.Records().empty());
}

// Only ASCII white space is cut: space, tab, newline, vertical tab, form feed and carriage return.
// 0xA0 and wide spaces such as U+3000 stay.
TEST(TrimTest, CutsAsciiWhiteSpaceAtBothEnds)
{
    struct Case
    {
        const char* mInput;
        const char* mExpected;
    } aCases[] = {
        {"   ", ""},           {"", ""},           {"\ta b\n", "a b"},   {"\v\f\rx\r", "x"},
        {"x", "x"},            {" a  b ", "a  b"}, {"\xA0x\xA0", "\xA0x\xA0"}, // no-break space stays
    };
    for (const Case& aCase : aCases)
    {
        EXPECT_EQ(Trim(aCase.mInput), aCase.mExpected) << '"' << aCase.mInput << '"';
        EXPECT_EQ(WTrim(Wide(aCase.mInput)), Wide(aCase.mExpected)) << '"' << aCase.mInput << '"';
    }
    EXPECT_EQ(WTrim(L"\u3000x\u2003"), L"\u3000x\u2003");
}

// A 'x' or 'X' after a lone leading "0" or after '-' switches to hex, so "-x10" is -16, while
// "-0x10", "00x5" and "1x5" fail. Values wrap modulo 2^32 with no error: 4294967297 - 4294967296 =
// 1, and 2147483648 lands on INT_MIN. A bare "0x" or "-" is accepted as 0.
TEST(StringToIntTest, Table)
{
    struct Case
    {
        const char* mText;
        int mValue;
        bool mOk;
    } aCases[] = {
        {"0", 0, true},
        {"-12", -12, true},
        {"0x", 0, true},
        {"0xff", 255, true},
        {"0X1f", 31, true},
        {"0x1F", 31, true},
        {"-x10", -16, true},
        {"-", 0, true},
        {"2147483647", 2147483647, true},
        {"2147483648", INT_MIN, true},
        {"4294967297", 1, true},
        {"0xffffffff", -1, true},
        {"-2147483648", INT_MIN, true},
        {"", 0, false},
        {"0xG", 0, false},
        {"-0x10", 0, false},
        {"x10", 0, false},
        {"00x5", 0, false},
        {"1x5", 0, false},
        {"0xx", 0, false},
        {"+5", 0, false},
        {"12a", 0, false},
        {"ff", 0, false},
        {" 1", 0, false},
        {"1 ", 0, false},
        {"--1", 0, false},
    };
    for (const Case& aCase : aCases)
    {
        // Starting at 777 proves the value is written even on failure, where it becomes 0.
        int aValue = 777;
        EXPECT_EQ(StringToInt(aCase.mText, &aValue), aCase.mOk) << aCase.mText;
        EXPECT_EQ(aValue, aCase.mValue) << aCase.mText;
        aValue = 777;
        EXPECT_EQ(WStringToInt(Wide(aCase.mText), &aValue), aCase.mOk) << aCase.mText;
        EXPECT_EQ(aValue, aCase.mValue) << aCase.mText;
    }
}

TEST(StringToIntTest, WideUnitsAreNotTruncatedToBytes)
{
    // U+0131 and U+0178 have the low bytes of '1' and 'x'.
    int aValue = 5;
    EXPECT_FALSE(WStringToInt(L"1\u0131", &aValue));
    // The failed parse still writes 0 over the 5.
    EXPECT_EQ(aValue, 0);
    EXPECT_FALSE(WStringToInt(L"0\u0178" L"1", &aValue));
    double aDouble = 5;
    EXPECT_FALSE(WStringToDouble(L"1.\u0135", &aDouble));
    EXPECT_EQ(aDouble, 0.0);
}

// Only digits, one '.' and a leading '-' are allowed. Exponents, '+', commas, spaces, a second '.'
// and trailing letters fail, and a failure writes 0.
TEST(StringToDoubleTest, Table)
{
    struct Case
    {
        const char* mText;
        double mValue;
        bool mOk;
    } aCases[] = {
        {"3.25", 3.25, true}, {"-0.5", -0.5, true}, {"1.", 1.0, true},    {".5", 0.5, true},
        {"12", 12.0, true},   {"0.125", 0.125, true}, {"1.2.3", 0, false}, {"1e5", 0, false},
        {"", 0, false},       {"+1", 0, false},     {" 1", 0, false},     {"1,5", 0, false},
        {"-.", 0, true},      {"1.5x", 0, false},
    };
    for (const Case& aCase : aCases)
    {
        double aValue = 777;
        EXPECT_EQ(StringToDouble(aCase.mText, &aValue), aCase.mOk) << aCase.mText;
        EXPECT_DOUBLE_EQ(aValue, aCase.mValue) << aCase.mText;
        aValue = 777;
        EXPECT_EQ(WStringToDouble(Wide(aCase.mText), &aValue), aCase.mOk) << aCase.mText;
        EXPECT_DOUBLE_EQ(aValue, aCase.mValue) << aCase.mText;
    }

    double aValue = 1;
    // A lone "-" succeeds with negative zero. EXPECT_EQ cannot tell that apart from 0.0, hence the
    // signbit check.
    EXPECT_TRUE(StringToDouble("-", &aValue));
    EXPECT_EQ(aValue, 0.0);
    EXPECT_TRUE(std::signbit(aValue));
}

TEST(FormatTest, ResultsAroundTheFirstLimitAndBeyond)
{
    // The lengths straddle 160, the first limit, and 320, plus one far beyond. So each growth step
    // must still return the whole text.
    for (size_t aLength : {0u, 1u, 159u, 160u, 161u, 320u, 321u, 5000u})
    {
        std::string aText(aLength, 'a');
        for (size_t i = 0; i < aLength; ++i)
            aText[i] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(StrFormat("%s", aText.c_str()), aText) << aLength;
        std::wstring aWide = Wide(aText);
        EXPECT_EQ(WStrFormat(L"%ls", aWide.c_str()), aWide) << aLength;
    }
}

TEST(FormatTest, RetriesReadTheArgumentsAfresh)
{
    // Every argument after a long one must still be read right on the later attempts.
    std::string aLong(1000, 'z');
    EXPECT_EQ(StrFormat("%s|%d|%s|%.2f", aLong.c_str(), 42, "end", 2.5), aLong + "|42|end|2.50");
    std::wstring aWideLong(1000, L'z');
    EXPECT_EQ(WStrFormat(L"%ls|%d|%ls|%.2f", aWideLong.c_str(), 42, L"end", 2.5), aWideLong + L"|42|end|2.50");
    EXPECT_EQ(StrFormat("%d-%s", -7, "x"), "-7-x");
}

TEST(FormatTest, ATextBeyondTheLastLimitIsCutThere)
{
    // 160 << 13 is 1,310,720 characters. The 'E' at the last kept position shows the cut falls
    // exactly there, not one early.
    const size_t LAST_LIMIT = 160u << 13;
    std::string aHuge(LAST_LIMIT + 100, 'q');
    aHuge[LAST_LIMIT - 1] = 'E';
    std::string aResult = StrFormat("%s", aHuge.c_str());
    ASSERT_EQ(aResult.size(), LAST_LIMIT);
    EXPECT_EQ(aResult.back(), 'E');

    std::wstring aWideHuge(LAST_LIMIT + 100, L'q');
    aWideHuge[LAST_LIMIT - 1] = L'E';
    std::wstring aWideResult = WStrFormat(L"%ls", aWideHuge.c_str());
    ASSERT_EQ(aWideResult.size(), LAST_LIMIT);
    EXPECT_EQ(aWideResult.back(), L'E');
}

// INT_MIN has no positive int counterpart, so its row checks that the sign and all ten digits come
// out.
TEST(GroupThousandsTest, Table)
{
    struct Case
    {
        int mValue;
        const char* mExpected;
    } aCases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {10000, "10,000"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {-1234, "-1,234"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(GroupThousands(aCase.mValue), aCase.mExpected) << aCase.mValue;
}

// Only the six names shown are decoded, once, case-sensitively, and only when a ';' directly
// closes a known name. Anything else keeps its text, '&' included.
TEST(XMLDecodeTest, Table)
{
    struct Case
    {
        const char* mInput;
        const char* mExpected;
    } aCases[] = {
        {"a&lt;b&gt;", "a<b>"},
        {"&amp;&quot;&apos;&nbsp;&cr;", "&\"' \n"},
        {"&amp;lt;", "&lt;"},                  // decoded once
        {"&&lt;", "&<"},                       // a bare '&' before an entity
        {"&foo;x", "&foo;x"},                  // an unknown name keeps its text
        {"Tom & Jerry; go", "Tom & Jerry; go"}, // a later unrelated ';'
        {"a & b", "a & b"},                    // no ';' at all
        {"&lt", "&lt"},
        {"&LT;", "&LT;"},   // names are case-sensitive
        {"&#65;", "&#65;"}, // no numeric references
        {"&;", "&;"},
        {"", ""},
    };
    for (const Case& aCase : aCases)
    {
        EXPECT_EQ(XMLDecodeString(aCase.mInput), aCase.mExpected) << aCase.mInput;
        EXPECT_EQ(WXMLDecodeString(Wide(aCase.mInput)), Wide(aCase.mExpected)) << aCase.mInput;
    }
    // Wide letters beyond 0xFF around an entity survive decoding.
    EXPECT_EQ(WXMLDecodeString(L"\u0416&gt;\u0416"), L"\u0416>\u0416");
}

// In a run of spaces the first stays and each later one becomes &nbsp;, so single spaces are
// untouched. '\n' becomes &cr; but '\r' is kept, and every row must decode back to its input.
TEST(XMLEncodeTest, TableAndRoundTrip)
{
    struct Case
    {
        const wchar_t* mInput;
        const wchar_t* mExpected;
    } aCases[] = {
        {L"   ", L" &nbsp;&nbsp;"},
        {L"a  b c", L"a &nbsp;b c"},
        {L" x ", L" x "},
        {L"<a href=\"x\">", L"&lt;a href=&quot;x&quot;&gt;"},
        {L"'&'", L"&apos;&amp;&apos;"},
        {L"1\n2\r3", L"1&cr;2\r3"},
        {L"\u0416", L"\u0416"},
        {L"", L""},
    };
    for (const Case& aCase : aCases)
    {
        EXPECT_EQ(WXMLEncodeString(aCase.mInput), aCase.mExpected);
        EXPECT_EQ(WXMLDecodeString(WXMLEncodeString(aCase.mInput)), aCase.mInput);
    }
}

// A space becomes '+', the listed control and reserved bytes become '%' plus two upper-case hex
// digits, and bytes above 0x7F and "/=#:" pass unchanged.
TEST(URLEncodeTest, Table)
{
    EXPECT_EQ(URLEncode("a b&c"), "a+b%26c");
    EXPECT_EQ(URLEncode("\t\n\r%&+?"), "%09%0A%0D%25%26%2B%3F");
    EXPECT_EQ(URLEncode("\xE9/=#:"), "\xE9/=#:");
    EXPECT_EQ(URLEncode(""), "");
}

// Expansion rescans its output, so markers brought in by a value are expanded too. "%PCT%NAME%"
// becomes "%NAME%" and then "World", and "%OPEN%ME%" joins "%NA" with "ME%". In "%a %b%" the name
// "a " is unknown and removed with its markers, leaving "b%".
TEST(ExpandPercentVariablesTest, Table)
{
    const std::map<std::string, std::string> aVars = {
        {"NAME", "World"}, {"A", "%B%"}, {"B", "x"}, {"PCT", "%"}, {"OPEN", "%NA"}};
    struct Case
    {
        const char* mInput;
        const char* mExpected;
    } aCases[] = {
        {"Hello %NAME%!", "Hello World!"},
        {"a%X%b", "ab"},            // unknown names go
        {"a%%b", "ab"},             // so do two adjacent markers
        {"100%", "100%"},           // a lone '%' stays
        {"%A%", "x"},               // a value's marker is expanded too
        {"%PCT%NAME%", "World"},    // a '%' brought in pairs with the next one
        {"%OPEN%ME%", "World"},
        {"%NAME% %NAME%", "World World"},
        {"%a %b%", "b%"},
        {"", ""},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(ExpandPercentVariables(aCase.mInput, aVars), aCase.mExpected) << aCase.mInput;
}

TEST(ExpandPercentVariablesTest, ASelfRenewingMarkerStopsAfterTenThousandReplacements)
{
    // Each replacement leaves a fresh "%A%", so 10,000 'x's pile up before the marker is left
    // alone. In the second case every replacement rebuilds the same text.
    EXPECT_EQ(ExpandPercentVariables("%A%", {{"A", "x%A%"}}), std::string(10000, 'x') + "%A%");
    EXPECT_EQ(ExpandPercentVariables("<%A%>", {{"A", "%A%"}}), "<%A%>");
}

// An empty needle is found at 0 in a non-empty text but gives -1 in an empty one, and 0xC9 and
// 0xE9 do not fold together.
TEST(StrFindNoCaseTest, Table)
{
    struct Case
    {
        const char* mStr;
        const char* mFind;
        int mExpected;
    } aCases[] = {
        {"Hello World", "WORLD", 6}, {"Hello", "", 0},   {"", "", -1},     {"", "a", -1},
        {"abc", "abcd", -1},         {"aaab", "AAB", 1}, {"ABC", "c", 2}, {"x\xC9", "\xE9", -1},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(StrFindNoCase(aCase.mStr, aCase.mFind), aCase.mExpected) << aCase.mStr << " / " << aCase.mFind;
}

// The result is true when the prefix ends first, when both end together, or when theMaxLength
// characters have matched. A limit of zero or below is true without comparing anything.
TEST(StrPrefixNoCaseTest, Table)
{
    struct Case
    {
        const char* mStr;
        const char* mPrefix;
        int mMaxLength;
        bool mExpected;
    } aCases[] = {
        {"-PLAY", "-play", 5, true},
        {"Hello", "he", 10, true},  // the prefix ends first
        {"Hello", "hex", 3, false}, // a differing pair
        {"he", "hello", 5, false},  // the text ends first
        {"abc", "abd", 2, true},    // only theMaxLength characters count
        {"abc", "xyz", 0, true},
        {"abc", "xyz", -3, true},
        {"ab", "AB", 10, true}, // both end together
        {"", "", 5, true},
        {"", "a", 1, false},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(StrPrefixNoCase(aCase.mStr, aCase.mPrefix, aCase.mMaxLength), aCase.mExpected)
            << aCase.mStr << " / " << aCase.mPrefix << " / " << aCase.mMaxLength;
}

// '_' is 0x5F and 'a' is 0x61, so folding to lower puts '_' first, while folding to upper would
// compare it with 'A' at 0x41 and flip the sign. Bytes compare unsigned, so 0xE9 also sorts after
// 'z' at 0x7A.
TEST(StrCompareNoCaseTest, OrdersLowerCasedAsciiBytes)
{
    struct Case
    {
        const char* mStr1;
        const char* mStr2;
        int mSign;
    } aCases[] = {
        {"Abc", "aBC", 0},
        {"", "", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        {"ab", "ABC", -1},
        {"_", "a", -1},       // '_' sorts before the lower-cased letters
        {"\xC9", "\xE9", -1}, // only ASCII letters fold; bytes compare unsigned
        {"\xE9", "z", 1},
    };
    for (const Case& aCase : aCases)
    {
        int aResult = StrCompareNoCase(aCase.mStr1, aCase.mStr2);
        // Reduces the result to -1, 0 or 1 so that only its sign is compared.
        EXPECT_EQ((aResult > 0) - (aResult < 0), aCase.mSign) << aCase.mStr1 << " / " << aCase.mStr2;
    }
}

TEST(WindowsVersionTest, TheStandInIsAnNtSystemOfVistaOrLater)
{
    // IsWindows9x must be false and IsWindowsVistaOrLater true on both passes.
    for (int i = 0; i < 2; ++i) // the second answer comes from the cache
    {
        EXPECT_FALSE(IsWindows9x());
        EXPECT_TRUE(IsWindowsVistaOrLater());
    }
}
