/*
 * Checks the byte format that ParseCrashHandOver reads and WriteCrashHandOver writes. Each record
 * is a name, a space, a decimal byte count and a line feed, then exactly that many bytes and one
 * closing line feed. The records come in a fixed order, optionally followed by
 * fieldname/fieldvalue pairs. One test writes a hand-over full of awkward bytes and reads it back;
 * the other feeds variants of a valid file and expects each to be accepted or refused as a whole.
 */
#include "ovraappframework/crash/CrashHandOver.h"

#include <gtest/gtest.h>

using Ovra::CrashHandOver;

namespace
{
// Every fixed record once, in the order the parser requires. Each count is the value's length
// without its closing line feed: "report 5" covers "ab\ncd", whose inner line feed belongs to the
// value, and a count of 0 is followed only by the closing line feed.
const std::string FIXED = "title 9\nException\n"
                          "report 5\nab\ncd\n"
                          "clipboard 0\n\n"
                          "product 8\nBrisklet\n"
                          "version 3\n1.0\n"
                          "host 0\n\n"
                          "allowsubmit 1\n1\n"
                          "hasapp 1\n1\n"
                          "hasattachment 1\n0\n"
                          "attachment 0\n\n";

// Replaces only the first occurrence, and theFrom must be present: otherwise find returns npos and
// replace throws std::out_of_range.
std::string Replace(std::string theText, const std::string& theFrom, const std::string& theTo)
{
    theText.replace(theText.find(theFrom), theFrom.size(), theTo);
    return theText;
}
} // namespace

TEST(CrashHandOverTest, RoundTripKeepsEveryByte)
{
    CrashHandOver anIn;
    anIn.mTitle = "Title";
    // The 23 bytes include the literal's terminating NUL, so the report holds one NUL inside and
    // one at its end, plus a line shaped like a record header; none of these may throw off the
    // counts.
    anIn.mReport = std::string("line 1\nhost 3\nabc\n\0end", 23);
    anIn.mClipboardText = "before map";
    anIn.mProductName = "Brisklet";
    anIn.mProductVersion = "1.2";
    anIn.mSubmitHost = "127.0.0.1:8080";
    anIn.mAllowSubmit = false;
    anIn.mHasApp = true;
    anIn.mHasAttachment = true;
    anIn.mAttachmentPath = "/tmp/demo file.dmo";
    // The empty value checks that a zero-length field survives the trip.
    anIn.mFields = {{"level", "3"}, {"empty", ""}};
    CrashHandOver anOut;
    ASSERT_TRUE(Ovra::ParseCrashHandOver(Ovra::WriteCrashHandOver(anIn), &anOut));
    EXPECT_EQ(anOut.mTitle, anIn.mTitle);
    EXPECT_EQ(anOut.mReport, anIn.mReport);
    EXPECT_EQ(anOut.mClipboardText, anIn.mClipboardText);
    EXPECT_EQ(anOut.mProductName, anIn.mProductName);
    EXPECT_EQ(anOut.mProductVersion, anIn.mProductVersion);
    EXPECT_EQ(anOut.mSubmitHost, anIn.mSubmitHost);
    EXPECT_FALSE(anOut.mAllowSubmit);
    EXPECT_TRUE(anOut.mHasApp);
    EXPECT_TRUE(anOut.mHasAttachment);
    EXPECT_EQ(anOut.mAttachmentPath, anIn.mAttachmentPath);
    EXPECT_EQ(anOut.mFields, anIn.mFields);
}

TEST(CrashHandOverTest, ParsesOrRefuses)
{
    // Each refused case differs from FIXED by one change, so a refusal points at that change; the
    // twenty-digit length must be refused rather than wrap around.
    struct Case
    {
        const char* mName;
        std::string mBytes;
        bool mAccepted;
    } CASES[] = {
        {"fixed records", FIXED, true},
        {"with a field pair", FIXED + "fieldname 1\na\nfieldvalue 2\nbc\n", true},
        {"empty file", "", false},
        {"length beyond the end", Replace(FIXED, "attachment 0\n\n", "attachment 9\n\n"), false},
        {"huge length", Replace(FIXED, "title 9\n", "title 99999999999999999999\n"), false},
        {"missing field", Replace(FIXED, "clipboard 0\n\n", ""), false},
        {"fields out of order",
         Replace(FIXED, "title 9\nException\nreport 5\nab\ncd\n", "report 5\nab\ncd\ntitle 9\nException\n"),
         false},
        {"non-digit length", Replace(FIXED, "product 8\n", "product 8x\n"), false},
        {"negative length", Replace(FIXED, "product 8\n", "product -8\n"), false},
        {"no length", Replace(FIXED, "host 0\n", "host \n"), false},
        {"missing closing line feed", Replace(FIXED, "version 3\n1.0\n", "version 3\n1.0X"), false},
        {"flag not 0 or 1", Replace(FIXED, "hasapp 1\n1\n", "hasapp 1\n2\n"), false},
        {"field name without value", FIXED + "fieldname 1\na\n", false},
        {"trailing bytes", FIXED + "x", false},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CrashHandOver aHandOver;
        // A fresh hand-over per case, so no case sees what an earlier parse left in it.
        EXPECT_EQ(Ovra::ParseCrashHandOver(aCase.mBytes, &aHandOver), aCase.mAccepted);
    }
    // Then the decoded values of FIXED: the flag records read "1" as true and "0" as false.
    CrashHandOver aHandOver;
    ASSERT_TRUE(Ovra::ParseCrashHandOver(FIXED, &aHandOver));
    EXPECT_EQ(aHandOver.mReport, "ab\ncd");
    EXPECT_TRUE(aHandOver.mAllowSubmit);
    EXPECT_FALSE(aHandOver.mHasAttachment);
}
