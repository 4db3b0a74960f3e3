/*
 * Checks the multipart form-data request that BuildCrashReportRequest builds from a
 * CrashReportForm. It is compared byte for byte against a fixture, then split back into parts with
 * ParseForm and NameOf to check part order, values, the attachment's raw bytes, and the boundary
 * that ChooseCrashReportBoundary picks when a value contains the usual one. The last two tests run
 * SubmitReportThread, which builds its form from the gCrash globals: against a loopback server it
 * must send such a request, and once abandoned it must start no transfer. Both set the globals
 * they need and clear the host and attachment afterwards.
 */
#include "ovraappframework/crash/CrashReportUpload.h"
#include "ovraappframework/crash/CrashReporter.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using Ovra::BuildCrashReportRequest;
using Ovra::CrashReportForm;

namespace
{
// Read in binary so the fixture's CRLF line ends reach the comparison unchanged; a missing file
// yields an empty string and so a mismatch.
std::string ReadFixture(const std::string& theName)
{
    std::ifstream aFile(std::string(OVRA_TEST_FIXTURES) + "/crash/" + theName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
}

// With neither fields nor attachment this form makes five parts, user text at index 2 and report
// at index 4; the CRLF inside the report checks that values pass through unchanged.
CrashReportForm PlainForm()
{
    CrashReportForm aForm;
    aForm.mHost = "example.org:8080";
    aForm.mProductName = "Brisklet";
    aForm.mProductVersion = "1.0";
    aForm.mUserText = "It froze.";
    aForm.mTitle = "Exception";
    aForm.mReport = "Fault at 0x1\r\nline 2";
    return aForm;
}

// The headers exclude the blank line that ends them, and the value excludes the CRLF before the
// next delimiter.
struct Part
{
    std::string mHeaders;
    std::string mValue;
};

// Splits a request the way a form server does: the boundary from the header, the body
// from Content-Length, parts between delimiter lines.
std::vector<Part> ParseForm(const std::string& theRequest)
{
    const std::string KEY = "boundary=";
    // The boundary runs from just after "boundary=" to the end of that header line.
    size_t aStart = theRequest.find(KEY) + KEY.size();
    std::string aBoundary = theRequest.substr(aStart, theRequest.find("\r\n", aStart) - aStart);
    // 16 is the length of "Content-Length: "; stoul reads the digits and stops at the CRLF.
    size_t aLengthAt = theRequest.find("Content-Length: ") + 16;
    size_t aLength = std::stoul(theRequest.substr(aLengthAt));
    // The first blank line ends the headers, and Content-Length must count exactly the bytes after
    // it.
    size_t aBodyAt = theRequest.find("\r\n\r\n") + 4;
    EXPECT_EQ(theRequest.size() - aBodyAt, aLength);
    std::string aBody = theRequest.substr(aBodyAt);
    const std::string DELIM = "--" + aBoundary;
    // A well-formed body opens with the delimiter line and closes with the delimiter followed by
    // "--".
    EXPECT_EQ(aBody.compare(0, DELIM.size() + 2, DELIM + "\r\n"), 0);
    EXPECT_TRUE(aBody.ends_with("\r\n" + DELIM + "--\r\n"));
    std::vector<Part> aParts;
    size_t aPos = DELIM.size() + 2;
    while (true)
    {
        // Each part ends at CRLF plus delimiter; after the closing delimiter no further match
        // exists, which ends the loop.
        size_t anEnd = aBody.find("\r\n" + DELIM, aPos);
        if (anEnd == std::string::npos)
            break;
        std::string aPart = aBody.substr(aPos, anEnd - aPos);
        size_t aSplit = aPart.find("\r\n\r\n");
        aParts.push_back({aPart.substr(0, aSplit), aPart.substr(aSplit + 4)});
        // Skips the CRLF, the delimiter and the two bytes after it. For example, with boundary B
        // the body "--B\r\nH\r\n\r\nv\r\n--B--\r\n" gives one part with headers "H" and value "v".
        aPos = anEnd + 2 + DELIM.size() + 2;
    }
    return aParts;
}

// In these requests name precedes filename in Content-Disposition, so the first name=" found is
// the part's name, not the file name.
std::string NameOf(const Part& thePart)
{
    size_t anAt = thePart.mHeaders.find("name=\"") + 6;
    return thePart.mHeaders.substr(anAt, thePart.mHeaders.find('"', anAt) - anAt);
}
} // namespace

TEST(CrashReportUploadTest, PlainRequestMatchesFixture)
{
    // The plain request must equal the fixture byte for byte, headers included.
    EXPECT_EQ(BuildCrashReportRequest(PlainForm()), ReadFixture("request-plain.txt"));
}

TEST(CrashReportUploadTest, FieldsComeFirstByNameAndAttachmentKeepsItsBytes)
{
    // Thirteen bytes holding NULs, a CRLF and a delimiter-like "--x", built with an explicit
    // length so the NULs count.
    const std::string DEMO("DM\0\0\r\n--x\0end", 13);
    struct Case
    {
        const char* mName;
        bool mHasAttachment;
        std::vector<std::string> mNames;
    } CASES[] = {
        {"fields only",
         false,
         {"Zeta", "alpha", "b", "prod", "version", "usertext", "errortitle", "errortext"}},
        {"with attachment",
         true,
         {"Zeta", "alpha", "b", "prod", "version", "usertext", "errortitle", "errortext", "demofile"}},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CrashReportForm aForm = PlainForm();
        // Fields given out of order come out first, sorted by byte value, so "Zeta" precedes the
        // lowercase names.
        aForm.mFields = {{"b", "2"}, {"alpha", "1"}, {"Zeta", "0"}};
        aForm.mHasAttachment = aCase.mHasAttachment;
        aForm.mAttachment = DEMO;
        std::string aRequest = BuildCrashReportRequest(aForm);
        // When no value clashes with it, the request uses the usual boundary.
        EXPECT_NE(aRequest.find("boundary=---------------------------7d3e1f30eec\r\n"), std::string::npos);
        std::vector<Part> aParts = ParseForm(aRequest);
        std::vector<std::string> aNames;
        for (const Part& aPart : aParts)
            aNames.push_back(NameOf(aPart));
        EXPECT_EQ(aNames, aCase.mNames);
        // Index 1 is the "alpha" field and index 7 is errortext.
        EXPECT_EQ(aParts[1].mValue, "1");
        EXPECT_EQ(aParts[7].mValue, "Fault at 0x1\r\nline 2");
        if (aCase.mHasAttachment)
        {
            // Only the attachment part carries a file name and the octet-stream type.
            EXPECT_EQ(aParts.back().mHeaders,
                      "Content-Disposition: form-data; name=\"demofile\"; "
                      "filename=\"ostrel.dmo\"\r\nContent-Type: application/octet-stream");
            EXPECT_EQ(aParts.back().mValue, DEMO);
        }
    }
}

TEST(CrashReportUploadTest, BoundaryInsideAPartIsLengthened)
{
    const std::string BOUNDARY = Ovra::CRASH_REPORT_BOUNDARY;
    struct Case
    {
        const char* mName;
        // A member pointer lets one table put the value into either the user text or the report.
        std::string CrashReportForm::*mText;
        std::string mValue;
    } CASES[] = {
        {"user text holds the boundary line", &CrashReportForm::mUserText, "a\r\n--" + BOUNDARY + "\r\nb"},
        {"report holds boundary and its first extension", &CrashReportForm::mReport,
         BOUNDARY + "0 " + BOUNDARY},
        {"report holds two extensions", &CrashReportForm::mReport, BOUNDARY + "01"},
    };
    // The second value holds the base boundary and the base followed by "0"; the third holds the
    // base, base+"0" and base+"01". The test asks only for a longer boundary that starts with the
    // base and is absent from the value.
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CrashReportForm aForm = PlainForm();
        aForm.*aCase.mText = aCase.mValue;
        std::string aBoundary = Ovra::ChooseCrashReportBoundary(aForm);
        EXPECT_TRUE(aBoundary.starts_with(BOUNDARY));
        EXPECT_GT(aBoundary.size(), BOUNDARY.size());
        EXPECT_EQ(aCase.mValue.find(aBoundary), std::string::npos);
        std::vector<Part> aParts = ParseForm(BuildCrashReportRequest(aForm));
        // Five parts, since there are no fields and no attachment: user text at index 2, report at
        // index 4.
        ASSERT_EQ(aParts.size(), 5u);
        EXPECT_EQ(aParts[aCase.mText == &CrashReportForm::mUserText ? 2 : 4].mValue, aCase.mValue);
    }
}

TEST(CrashReportUploadTest, UploadReachesTheServer)
{
    ovratest::TempDir aDir;
    // Seven bytes with a NUL among them; the temporary ofstream on the next line writes them and
    // closes at the end of that statement.
    const std::string DEMO("DEMO\0\1\2", 7);
    const std::string aPath = aDir.Path() + "/demo.dmo";
    std::ofstream(aPath, std::ios::binary) << DEMO;

    struct Case
    {
        const char* mName;
        std::string mFile;
        std::string mAttachment;
    } CASES[] = {
        {"readable demo", aPath, DEMO},
        {"missing file gives an empty part", aDir.Path() + "/missing.dmo", ""},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // One canned 200 reply, after which the server closes the connection.
        ovratest::LoopbackServer aServer({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
                                         ovratest::LoopbackServer::CLOSE);
        // SubmitReportThread reads its form from these globals; it runs here on the test's own
        // thread with a null argument.
        Ovra::gCrashReportApp = nullptr;
        Ovra::gCrashSubmitHost = "127.0.0.1:" + std::to_string(aServer.Port());
        Ovra::gCrashUserText = "typed";
        Ovra::gCrashErrorTitle = "Title";
        Ovra::gCrashErrorText = "Report";
        Ovra::gCrashHasAttachment = true;
        Ovra::gCrashAttachmentFile = aCase.mFile;
        Ovra::gCrashUploadAbandoned = false;
        Ovra::SubmitReportThread(nullptr);
        // These are the raw bytes the server received; the transfer must then finish with result
        // code 0.
        std::string aRequest = aServer.WaitForRequest();
        Ovra::gCrashTransfer.WaitFor();
        EXPECT_EQ(Ovra::gCrashTransfer.GetResultCode(), 0);
        EXPECT_NE(aRequest.find("\r\nHost: " + Ovra::gCrashSubmitHost + "\r\n"), std::string::npos);
        std::vector<Part> aParts = ParseForm(aRequest);
        // Six parts: the five text parts, then the demofile part.
        ASSERT_EQ(aParts.size(), 6u);
        EXPECT_EQ(NameOf(aParts[2]), "usertext");
        EXPECT_EQ(aParts[2].mValue, "typed");
        EXPECT_EQ(aParts[4].mValue, "Report");
        EXPECT_NE(aParts[5].mHeaders.find("name=\"demofile\"; filename=\"ostrel.dmo\""), std::string::npos);
        // A missing file still yields a demofile part, with an empty value.
        EXPECT_EQ(aParts[5].mValue, aCase.mAttachment);
    }
    // Cleared so later tests do not submit to this port or attach this file.
    Ovra::gCrashSubmitHost.clear();
    Ovra::gCrashHasAttachment = false;
}

TEST(CrashReportUploadTest, AbandonedUploadSendsNothing)
{
    // Reset first so that the result code reflects this call; with the upload abandoned, the host
    // must never be contacted.
    Ovra::gCrashTransfer.Reset();
    Ovra::gCrashSubmitHost = "127.0.0.1:1";
    Ovra::gCrashUploadAbandoned = true;
    Ovra::SubmitReportThread(nullptr);
    EXPECT_EQ(Ovra::gCrashTransfer.GetResultCode(), Ovra::HTTPTransfer::RESULT_NOT_STARTED);
    Ovra::gCrashUploadAbandoned = false;
    Ovra::gCrashSubmitHost.clear();
}
