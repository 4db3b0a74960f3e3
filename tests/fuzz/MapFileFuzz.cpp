// A map file, the first in the current folder, rewriting a crash report's section:offset
// pairs. The input is the map file, then after a NUL byte the report; without a NUL the
// report is a fixed one with pairs of several shapes.
#include "ovraappframework/crash/CrashReporter.h"
#include "platform/crash/ImageHelp.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>
#include <filesystem>

namespace
{
const char* const FIXED_REPORT = "Logical Address: 0001:00000018\r\n"
                                 "00401018  7FFC0010  0001:00000018 Wombly\r\n"
                                 "00401044  7FFC0040  0002:00000100 Wombly\r\n"
                                 "0001:FFFFFFFF 0003:00000010 ffff:00000000 0001:0000001";

bool EnterFolder()
{
    const std::filesystem::path aFolder = std::filesystem::path(ovrafuzz::Folder()) / "map";
    std::filesystem::create_directories(aFolder);
    std::filesystem::current_path(aFolder);
    platform::RegisterImageHelpModule();
    return Ovra::CrashReporter::LoadImageHelp();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    static const bool ENTERED = EnterFolder();
    (void)ENTERED;
    const char* aBytes = reinterpret_cast<const char*>(theData);
    const void* aNul = std::memchr(aBytes, 0, theSize);
    const size_t aMapSize =
        aNul != nullptr ? static_cast<size_t>(static_cast<const char*>(aNul) - aBytes) : theSize;
    ovrafuzz::WriteInput("map/input.map", theData, aMapSize);
    std::string aReport = aNul != nullptr ? std::string(aBytes + aMapSize + 1, theSize - aMapSize - 1)
                                          : std::string(FIXED_REPORT);
    Ovra::CrashReporter::GetMapFileLineNumbers(aReport);
    return 0;
}
