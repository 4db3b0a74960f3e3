#include "platform/win32/CommandLine.h"
#include "platform/win32/Modules.h"

#include <gtest/gtest.h>

#include <string>

// Before the program hands its arguments over, the line holds the program alone. (First in
// the file: the other test sets the arguments for the rest of the process.)
TEST(CommandLineTest, WithoutArgumentsTheProgramPathStandsAlone)
{
    char aPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, aPath, sizeof(aPath));
    std::string aLine = GetCommandLineA();
    EXPECT_TRUE(aLine == aPath || aLine == "\"" + std::string(aPath) + "\"") << aLine;
    EXPECT_FALSE(aLine.empty());
}

TEST(CommandLineTest, ArgumentsWithBlanksAreQuoted)
{
    const char* const anArgs[] = {"/my games/ovra app", "-record", "-demofile=my demo.dmo", "", "-x=a\tb"};
    platform::SetCommandLineArgs(5, anArgs);
    EXPECT_STREQ(GetCommandLineA(), "\"/my games/ovra app\" -record \"-demofile=my demo.dmo\" \"\" \"-x=a\tb\"");

    const char* const aPlain[] = {"game"};
    platform::SetCommandLineArgs(1, aPlain);
    EXPECT_STREQ(GetCommandLineA(), "game");
}
