// The crash reporter: started by a crashed process with the path of its hand-over file.
// Exit 0: closed; 2: the debugger asked for; 3: the file was refused.
#include "ovraappframework/crash/CrashReporterRun.h"

int main(int argc, char** argv)
{
    return Ovra::CrashReporterMain(argc, argv);
}
