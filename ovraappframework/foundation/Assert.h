// Debug assertions: active in every build, reported through a replaceable handler.
// The default handler writes the report to the debugger output and goes on, as after a
// dismissed assertion box.
#pragma once

#include <functional>

namespace Ovra
{
typedef std::function<void(const char* theFile, int theLine, const char* theExpression)> AssertHandler;

// Replaces the handler; an empty function restores the default. Returns the previous one.
AssertHandler SetAssertHandler(AssertHandler theHandler);
void AssertFailed(const char* theFile, int theLine, const char* theExpression);
} // namespace Ovra

#define OVRA_ASSERT(expr) ((expr) ? (void)0 : ::Ovra::AssertFailed(__FILE__, __LINE__, #expr))
// For assertions whose reported text differs from the tested expression.
#define OVRA_ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ::Ovra::AssertFailed(__FILE__, __LINE__, text))
