/*
 * Tests the allocation tracker's leak report: address order, replaced and freed entries, the size
 * total, on-demand dumps, and calls made after the tracker is destroyed. Each EXPECT_EXIT block
 * runs in a child process that records allocations and exits. The parent then reads mem_leaks.txt
 * from the shared working folder and compares everything after its header line. LateCaller is
 * built early through a startup constructor, so its destructor runs after the tracker's.
 */
#include "ovraappframework/foundation/AllocMap.h"
#include "platform/win32/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

using namespace Ovra;

// The tracker reports at exit, so every case records in a child process that exits; this
// process records nothing. The child shares the test's fresh working folder.
namespace
{
void* Address(uintptr_t theValue)
{
    // The integers serve only as distinct keys for the tracker; nothing here dereferences them.
    return reinterpret_cast<void*>(theValue);
}

// Built before gAllocMap, so destroyed after it: when armed it calls the tracker once
// the tracker is gone.
struct LateCaller
{
    ~LateCaller()
    {
        if (!mArmed)
            return;
        // Add, remove and dump after the tracker is gone; the test expects the report written at
        // exit to stay as it was.
        AllocTrackerAdd(Address(0x9000), 99, "late.cpp", 1);
        AllocTrackerRemove(Address(0x1000));
        DumpMemoryLeaks();
    }
    bool mArmed = false;
};

LateCaller& TheLateCaller()
{
    static LateCaller sCaller;
    return sCaller;
}

// Priority 101 runs this ahead of the ordinary static initialisers, so the static in TheLateCaller
// is built before them and destroyed after them.
__attribute__((constructor(101))) void BuildLateCaller()
{
    TheLateCaller();
}

class AllocTrackerDeathTest : public ovratest::TempDirTest
{
protected:
    bool LeakFileExists() const
    {
        // GetFileAttributesA returns INVALID_FILE_ATTRIBUTES when the path does not exist.
        return GetFileAttributesA((mDir / "mem_leaks.txt").c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The report after its header line, which holds the local time.
    std::string ReportBody() const
    {
        std::string aText = mDir.Read("mem_leaks.txt");
        static const std::regex HEADER("Memory Leak Report for [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                       "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n\n");
        std::smatch aMatch;
        // match_continuous lets the header match only at the start of the file; on a mismatch the
        // whole text comes back, so the failed comparison prints it.
        if (!std::regex_search(aText, aMatch, HEADER, std::regex_constants::match_continuous))
            return "no header in: " + aText;
        return aMatch.suffix();
    }
};
} // namespace

TEST_F(AllocTrackerDeathTest, ExitReportListsLeaksInAddressOrder)
{
    // A 300-character file name, of which the report is expected to keep only the first 259
    // characters.
    const std::string aLongFile(300, 'f');
    // The child's standard error must also show the report, ending in its total.
    EXPECT_EXIT(
        {
            AllocTrackerAdd(Address(0x3000), 3069, "c.cpp", 30);
            AllocTrackerAdd(Address(0x1000), 1, "a.cpp", 10);
            AllocTrackerAdd(Address(0x2000), 5, "old.cpp", 1);
            AllocTrackerAdd(Address(0x2000), 2, "b.cpp", 20); // replaces the entry
            AllocTrackerAdd(Address(0x4000), 7, "freed.cpp", 40);
            AllocTrackerRemove(Address(0x4000));
            AllocTrackerRemove(Address(0x5000)); // never recorded
            AllocTrackerAdd(Address(0x0800), 4, aLongFile.c_str(), 8);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "a.cpp\\(10\\) : Leak 1 byte\n.*Total Unfreed: 3076 bytes \\(3KB\\)");
    // Entries come out sorted by address, 0x0800 first. Address 0x2000 shows only its second
    // record, and the freed 0x4000 is absent. The total 4 + 1 + 2 + 3069 = 3076 bytes is shown as
    // 3KB by whole-kilobyte division, and a single byte is written in the singular.
    EXPECT_EQ(ReportBody(), aLongFile.substr(0, 259) +
                                "(8) : Leak 4 bytes\n"
                                "a.cpp(10) : Leak 1 byte\n"
                                "b.cpp(20) : Leak 2 bytes\n"
                                "c.cpp(30) : Leak 3069 bytes\n"
                                "-----------------------------------------------------------\n"
                                "Total Unfreed: 3076 bytes (3KB)\n\n");
}

TEST_F(AllocTrackerDeathTest, ReportIsWrittenWhenOnlyFreedAllocationsWereRecorded)
{
    EXPECT_EXIT(
        {
            AllocTrackerAdd(Address(0x1000), 16, "a.cpp", 1);
            AllocTrackerRemove(Address(0x1000));
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Recording and then freeing still writes a report, with no entries and a zero total.
    EXPECT_EQ(ReportBody(), "-----------------------------------------------------------\n"
                            "Total Unfreed: 0 bytes (0KB)\n\n");
}

TEST_F(AllocTrackerDeathTest, NothingIsWrittenWithoutARecording)
{
    EXPECT_EXIT(
        {
            AllocTrackerRemove(Address(0x1000));
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Removing an unknown address is the only call made, and it alone counts as no recording, so
    // no file appears.
    EXPECT_FALSE(LeakFileExists());
}

TEST_F(AllocTrackerDeathTest, CallsAfterTheTrackerIsGoneAreHarmless)
{
    EXPECT_EXIT(
        {
            AllocTrackerAdd(Address(0x1000), 3072, "a.cpp", 1);
            TheLateCaller().mArmed = true;
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The late calls leave the exit report unchanged; it lists only the allocation made before
    // exit.
    EXPECT_EQ(ReportBody(), "a.cpp(1) : Leak 3072 bytes\n"
                            "-----------------------------------------------------------\n"
                            "Total Unfreed: 3072 bytes (3KB)\n\n");
}

TEST_F(AllocTrackerDeathTest, DumpWritesTheReportOnDemand)
{
    EXPECT_EXIT(
        {
            AllocTrackerAdd(Address(0x1000), 2048, "a.cpp", 1);
            DumpMemoryLeaks();
            AllocTrackerRemove(Address(0x1000));
            // The exit report replaces this one; keep the first for the parent.
            rename("mem_leaks.txt", "first.txt");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::string aFirst = mDir.Read("first.txt");
    // The on-demand report lists the allocation that was still live at the dump.
    EXPECT_NE(aFirst.find("a.cpp(1) : Leak 2048 bytes\n"), std::string::npos) << aFirst;
    EXPECT_NE(aFirst.find("Total Unfreed: 2048 bytes (2KB)\n\n"), std::string::npos) << aFirst;
}
