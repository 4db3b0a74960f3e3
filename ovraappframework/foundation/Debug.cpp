/*
 * Formats text for the debugger and appends trace text to two files used by turns. When the byte
 * count passes the limit, the other file is reopened with truncation. The file, the count and the
 * file number are state shared within this file.
 */
#include "ovraappframework/foundation/Debug.h"

#include "ovraappframework/foundation/Common.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Ovra
{
namespace
{
const size_t TRACE_FILE_LIMIT = 100000;

FILE* gTraceFile = nullptr;
size_t gTraceBytes = 0;
// Flips before each file is opened, so the first file is trace1.txt.
int gTraceFileNum = 1;

void CloseTraceFile()
{
    if (gTraceFile != nullptr)
        fclose(gTraceFile);
    gTraceFile = nullptr;
    gTraceBytes = 0;
}

void TraceWrite(const char* theText, const char* theLineEnd)
{
    if (gTraceFile == nullptr)
    {
        // Worked case: the number starts at 1, so (1 + 1) % 2 = 0 opens trace1.txt; the next open
        // gives (0 + 1) % 2 = 1 and trace2.txt.
        gTraceFileNum = (gTraceFileNum + 1) % 2;
        gTraceFile = platform::OpenFile(StrFormat("trace%d.txt", gTraceFileNum + 1), "w");
        if (gTraceFile == nullptr)
            return;
    }
    fputs(theText, gTraceFile);
    fputs(theLineEnd, gTraceFile);
    fflush(gTraceFile);

    // The line feed of TraceLog is not counted.
    gTraceBytes += strlen(theText);
    // Closing here makes the next write open the other file in "w" mode, which empties it.
    if (gTraceBytes > TRACE_FILE_LIMIT)
        CloseTraceFile();
}
} // namespace

void OutputDebug(const char* theFormat, ...)
{
    va_list anArgs;
    va_start(anArgs, theFormat);
    std::string aText = VFormat(theFormat, anArgs);
    va_end(anArgs);
    OutputDebugStringA(aText.c_str());
}

void TraceLog(const char* theStr)
{
    TraceWrite(theStr, "\n");
}

void TraceLogF(const char* theFormat, ...)
{
    va_list anArgs;
    va_start(anArgs, theFormat);
    std::string aText = VFormat(theFormat, anArgs);
    va_end(anArgs);
    TraceWrite(aText.c_str(), "");
}

void TraceLogReset()
{
    CloseTraceFile();
    gTraceFileNum = 1;
}
} // namespace Ovra
