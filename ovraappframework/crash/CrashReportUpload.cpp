/*
 * Builds and sends the crash report. GatherCrashReportForm collects the crash globals, the
 * application's fields and the attachment bytes into a form. BuildCrashReportRequest turns that
 * form into a complete HTTP POST with a multipart body, under a boundary that no part contains.
 * SubmitCrashReportForm hands the text to gCrashTransfer. The abandon flag is checked at the
 * thread's start and again just before sending.
 */
#include "ovraappframework/crash/CrashReportUpload.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/crash/CrashReporter.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/foundation/PakInterface.h"

#include <cstdio>
#include <vector>

namespace Ovra
{
HTTPTransfer gCrashTransfer;
std::atomic<bool> gCrashUploadAbandoned{false};
const char* const CRASH_REPORT_BOUNDARY = "---------------------------7d3e1f30eec";

namespace
{
const char* const HEX_DIGITS = "0123456789abcdef";

// Checks every text that becomes a part, and the attachment only when it is sent; the host goes
// into a header rather than a part and is not checked.
bool AnyPartHolds(const CrashReportForm& theForm, const std::string& theBoundary)
{
    auto Holds = [&](const std::string& theText) { return theText.find(theBoundary) != std::string::npos; };
    for (const auto& [aName, aValue] : theForm.mFields)
        if (Holds(aName) || Holds(aValue))
            return true;
    return Holds(theForm.mProductName) || Holds(theForm.mProductVersion) || Holds(theForm.mUserText) ||
           Holds(theForm.mTitle) || Holds(theForm.mReport) ||
           (theForm.mHasAttachment && Holds(theForm.mAttachment));
}

// One part: a boundary line, its form-data name, a blank line, the value and a line end.
void AppendPart(std::string& theBody, const std::string& theBoundary, const std::string& theName,
                const std::string& theValue)
{
    theBody += "--" + theBoundary + "\r\nContent-Disposition: form-data; name=\"" + theName + "\"\r\n\r\n" +
               theValue + "\r\n";
}
} // namespace

// If the report holds the fixed boundary, "0" is added; if it also holds that, "1" follows, giving
// "...01". The first boundary found in no part is used.
std::string ChooseCrashReportBoundary(const CrashReportForm& theForm)
{
    std::string aBoundary = CRASH_REPORT_BOUNDARY;
    // Each added digit follows the previous one's successor, so a part cannot keep up.
    for (unsigned aDigit = 0; AnyPartHolds(theForm, aBoundary); ++aDigit)
        aBoundary += HEX_DIGITS[aDigit % 16];
    return aBoundary;
}

// Parts go in this order: the application's fields in key order, the fixed fields, then the
// attachment; the closing boundary ends with "--".
std::string BuildCrashReportRequest(const CrashReportForm& theForm)
{
    const std::string aBoundary = ChooseCrashReportBoundary(theForm);
    std::string aBody;
    for (const auto& [aName, aValue] : theForm.mFields)
        AppendPart(aBody, aBoundary, aName, aValue);
    AppendPart(aBody, aBoundary, "prod", theForm.mProductName);
    AppendPart(aBody, aBoundary, "version", theForm.mProductVersion);
    AppendPart(aBody, aBoundary, "usertext", theForm.mUserText);
    AppendPart(aBody, aBoundary, "errortitle", theForm.mTitle);
    AppendPart(aBody, aBoundary, "errortext", theForm.mReport);
    if (theForm.mHasAttachment)
    {
        aBody += "--" + aBoundary +
                 "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"ostrel.dmo\"\r\n"
                 "Content-Type: application/octet-stream\r\n\r\n" +
                 theForm.mAttachment + "\r\n";
    }
    aBody += "--" + aBoundary + "--\r\n";

    char aLength[32];
    // Content-Length counts the body only, not the headers.
    std::snprintf(aLength, sizeof(aLength), "%d", static_cast<int>(aBody.size()));
    return "POST /report_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + aBoundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; ostrel)\r\nHost: " + theForm.mHost +
           "\r\nContent-Length: " + aLength + "\r\nConnection: close\r\n\r\n" + aBody;
}

// Without an application the form has no fields or product texts, and the attachment is read
// through ReadCrashAttachment instead of the application's file reader.
CrashReportForm GatherCrashReportForm()
{
    CrashReportForm aForm;
    aForm.mHost = gCrashSubmitHost;
    aForm.mUserText = gCrashUserText;
    aForm.mTitle = gCrashErrorTitle;
    aForm.mReport = gCrashErrorText;
    aForm.mHasAttachment = gCrashHasAttachment;
    OvraAppBase* anApp = gCrashReportApp;
    if (anApp != nullptr)
    {
        anApp->GetCrashReportFields(aForm.mFields);
        aForm.mProductName = anApp->mProductName;
        aForm.mProductVersion = anApp->mProductVersion;
    }
    if (aForm.mHasAttachment)
    {
        // An unreadable file leaves the part empty.
        if (anApp != nullptr)
        {
            Buffer aBuffer;
            anApp->ReadBufferFromFile(gCrashAttachmentFile, &aBuffer, true);
            if (aBuffer.GetDataLen() > 0)
                aForm.mAttachment.assign(reinterpret_cast<const char*>(aBuffer.GetDataPtr()),
                                         static_cast<size_t>(aBuffer.GetDataLen()));
        }
        else
            aForm.mAttachment = ReadCrashAttachment(gCrashAttachmentFile);
    }
    return aForm;
}

std::string ReadCrashAttachment(const std::string& thePath)
{
    std::string aBytes;
    PakFile* aFile = PakFOpen(thePath.c_str(), "rb");
    if (aFile == nullptr)
        return aBytes;
    char aChunk[4096];
    int aRead;
    // Reads 4096-byte chunks until a read returns 0 or less; a file that cannot be opened gives an
    // empty string.
    while ((aRead = PakFRead(aChunk, 1, static_cast<int>(sizeof(aChunk)), aFile)) > 0)
        aBytes.append(aChunk, static_cast<size_t>(aRead));
    PakFClose(aFile);
    return aBytes;
}

void SubmitCrashReportForm(const CrashReportForm& theForm)
{
    // Checked here as well as at the thread's start, so an abort that comes while the form is
    // being gathered still stops the send.
    if (gCrashUploadAbandoned.load())
        return;
    gCrashTransfer.SendRequestString(theForm.mHost, BuildCrashReportRequest(theForm));
}

void SubmitReportThread(void*)
{
    if (gCrashUploadAbandoned.load())
        return;
    SubmitCrashReportForm(GatherCrashReportForm());
}
} // namespace Ovra
