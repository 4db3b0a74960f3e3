// Debugger output: a replaceable sink, stderr by default.
#pragma once

#include <functional>

namespace platform
{
typedef std::function<void(const char*)> DebugSink;
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
DebugSink SetDebugOutputSink(DebugSink theSink);
} // namespace platform

void OutputDebugStringA(const char* theText);
