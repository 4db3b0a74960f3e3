// The crash reporter: started by a crashed process with the path of its hand-over file.
// Exit 0: closed; 2: the debugger asked for; 3: the file was refused.
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/crash/CrashReporter.h"

#include <cstdio>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    // A fault here must neither overwrite the game's report nor start another reporter.
    Ovra::CrashReporter::Uninstall();
    if (argc != 2)
        return 3;
    std::string aBytes;
    {
        std::ifstream aFile(argv[1], std::ios::binary);
        if (!aFile)
            return 3;
        aBytes.assign(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
    }
    std::remove(argv[1]);
    Ovra::CrashHandOver aHandOver;
    if (!Ovra::ParseCrashHandOver(aBytes, &aHandOver))
        return 3;
    // The report windows are not drawn yet: the terminal gets the report, and the answer is
    // "Close Now".
    std::fprintf(stderr, "%s\n%s\n", aHandOver.mTitle.c_str(), aHandOver.mReport.c_str());
    return 0;
}
