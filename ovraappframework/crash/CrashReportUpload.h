// The crash report upload: one multipart POST to "/report_error.php" on the report host,
// handed to gCrashTransfer by the upload thread.
#pragma once

#include "ovraappframework/crash/HTTPTransfer.h"

#include <atomic>
#include <map>
#include <string>

namespace Ovra
{
extern HTTPTransfer gCrashTransfer;
// Set when the user abandons the upload; an upload thread that finds it sends nothing, so
// an abort that came before the transfer started is not lost.
extern std::atomic<bool> gCrashUploadAbandoned;

struct CrashReportForm
{
    std::string mHost;
    std::map<std::string, std::string> mFields;
    std::string mProductName;
    std::string mProductVersion;
    std::string mUserText;
    std::string mTitle;
    std::string mReport;
    bool mHasAttachment = false;
    std::string mAttachment;
};

extern const char* const CRASH_REPORT_BOUNDARY;

// The fixed boundary, lengthened with hexadecimal digits while any part holds it.
std::string ChooseCrashReportBoundary(const CrashReportForm& theForm);
std::string BuildCrashReportRequest(const CrashReportForm& theForm);
// The form from the crash state: the application's fields and product, the texts, and the
// attachment's bytes (empty when the file cannot be read).
CrashReportForm GatherCrashReportForm();
// The whole file through the file layer; empty when it cannot be read.
std::string ReadCrashAttachment(const std::string& thePath);
// Builds the request and hands it to gCrashTransfer, unless the upload was abandoned.
void SubmitCrashReportForm(const CrashReportForm& theForm);
// The upload thread's entry; ends once the request is handed to gCrashTransfer.
void SubmitReportThread(void* theArg);
} // namespace Ovra
