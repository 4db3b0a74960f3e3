// Developer diagnostics: formatted debugger output and the trace log. The trace log
// writes "trace1.txt" and "trace2.txt" in the working folder by turns, starting the other
// one afresh once more than 100000 bytes went into the current one. Meant for one thread
// at a time.
#pragma once

namespace Ovra
{
void OutputDebug(const char* theFormat, ...) __attribute__((format(printf, 1, 2)));
// Appends theStr and a line feed.
void TraceLog(const char* theStr);
// Appends the formatted text with no line feed.
void TraceLogF(const char* theFormat, ...) __attribute__((format(printf, 1, 2)));
// Closes the trace file; the next text starts "trace1.txt" afresh.
void TraceLogReset();
} // namespace Ovra
