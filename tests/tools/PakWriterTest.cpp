/*
 * Tests the pak writer both as a library and through the pakpack program at PAKPACK_PATH, then
 * reads the archives back through PakInterface. The fixture fills src with fixed contents and
 * times, and RunPakPack runs the program through the shell and keeps its combined output. Every
 * path is relative, so the tests rely on the current directory being the fixture's folder, the one
 * mDir writes to and reads from.
 */
#include "tools/PakWriter.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using ovratest::TempDirTest;

class PakPackTest : public TempDirTest
{
protected:
    // Relative name in the folder -> bytes; each file gets its own fixed time.
    std::map<std::string, std::string> mFiles;

    // Each call writes the same five files, so two runs must pack to the same bytes. Names are
    // taken in std::map order and given one second each from 1600000000 on, so a reader walking
    // the map in the same order knows each file's time.
    void MakeFolder()
    {
        std::string aAllBytes;
        // Every byte value three times over, so each of the 256 values passes through the
        // scrambling.
        for (int i = 0; i < 256 * 3; ++i)
            aAllBytes += static_cast<char>(i & 0xFF);
        std::string aLarge;
        // 70000 bytes, more than the 4096-byte block ScrambledWriter scrambles at a time.
        for (int i = 0; i < 70000; ++i)
            aLarge += static_cast<char>((i * 7919) >> 3);
        mFiles = {
            {"Root.txt", "line one\r\nline two\n"},
            {"images/Foo.PNG", aAllBytes},
            {"images/sub/deep/x.bin", aLarge},
            {"empty.dat", ""},
            {"Zeta/a.txt", "z"},
        };
        int64_t aSeconds = 1600000000;
        for (const auto& [aName, aBytes] : mFiles)
        {
            mDir.Write("src/" + aName, aBytes);
            fs::last_write_time(mDir / ("src/" + aName), TimeOf(aSeconds++));
        }
    }

    // Whole seconds survive the writer's flooring to seconds unchanged.
    static fs::file_time_type TimeOf(int64_t theSeconds)
    {
        return std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(theSeconds)));
    }

    // Runs pakpack; its exit status is returned, its output kept in mOutput.
    int RunPakPack(const std::string& theArguments)
    {
        // Both output streams go to out.log in the current directory; the status is 0 only when
        // the program exits with 0.
        std::string aCommand = std::string("\"") + PAKPACK_PATH + "\" " + theArguments + " >out.log 2>&1";
        int aStatus = std::system(aCommand.c_str());
        mOutput = mDir.Read("out.log");
        return aStatus;
    }

    std::string mOutput;
};

TEST_F(PakPackTest, ANestedFolderPacksAndReadsBackByteIdentical)
{
    MakeFolder();
    PakWriter aWriter;
    std::string anError;
    ASSERT_TRUE(aWriter.AddFolder("src", "", anError)) << anError;
    ASSERT_TRUE(aWriter.WriteFile("out.pak", anError)) << anError;
    EXPECT_FALSE(fs::exists("out.pak.tmp"));

    // Relative, '\'-separated, own case, in byte order.
    std::vector<std::string> aNames;
    for (const PakWriter::Entry& anEntry : aWriter.Entries())
        aNames.push_back(anEntry.mName);
    // Upper-case letters sort before lower-case ones, so "Root.txt" and "Zeta\\a.txt" come before
    // "empty.dat".
    EXPECT_EQ(aNames, (std::vector<std::string>{"Root.txt", "Zeta\\a.txt", "empty.dat", "images\\Foo.PNG",
                                                "images\\sub\\deep\\x.bin"}));

    PakInterface aPak;
    ASSERT_TRUE(aPak.AddPakFile("out.pak"));
    int64_t aSeconds = 1600000000;
    for (const auto& [aName, aBytes] : mFiles)
    {
        // The lookup uses the '/'-separated key from mFiles, though the writer stored the names
        // with '\'.
        PakFile* aFile = aPak.FOpen(aName.c_str(), "rb");
        ASSERT_NE(aFile, nullptr) << aName;
        ASSERT_NE(aFile->mRecord, nullptr) << aName;
        // One byte more than the file holds is asked for, so a read that returned extra data would
        // show in the count.
        std::string aRead(aBytes.size() + 1, '\0');
        EXPECT_EQ(aPak.FRead(aRead.data(), 1, static_cast<int>(aRead.size()), aFile),
                  static_cast<int>(aBytes.size()));
        aRead.resize(aBytes.size());
        EXPECT_TRUE(aRead == aBytes) << aName;

        FILETIME anExpected = platform::UnixTimeToFileTime(aSeconds++);
        EXPECT_EQ(aFile->mRecord->mFileTime.dwLowDateTime, anExpected.dwLowDateTime) << aName;
        EXPECT_EQ(aFile->mRecord->mFileTime.dwHighDateTime, anExpected.dwHighDateTime) << aName;
        aPak.FClose(aFile);
    }
}

TEST_F(PakPackTest, TheSameInputPacksToIdenticalBytes)
{
    MakeFolder();
    ASSERT_EQ(RunPakPack("src first.pak"), 0) << mOutput;
    ASSERT_EQ(RunPakPack("src second.pak"), 0) << mOutput;
    std::string aFirst = mDir.Read("first.pak");
    EXPECT_GT(aFirst.size(), 70000u);
    EXPECT_TRUE(aFirst == mDir.Read("second.pak"));

    // Packing over an existing archive replaces it.
    mDir.Write("src/new.txt", "new");
    fs::last_write_time(mDir / "src/new.txt", TimeOf(1));
    ASSERT_EQ(RunPakPack("src first.pak"), 0) << mOutput;
    // new.txt adds an entry, so the replaced archive must differ from the first.
    EXPECT_FALSE(mDir.Read("first.pak") == aFirst);
    EXPECT_FALSE(fs::exists("first.pak.tmp"));

    PakWriter aWriter;
    std::string anError, anExpected;
    ASSERT_TRUE(aWriter.AddFolder("src", "", anError)) << anError;
    ASSERT_TRUE(aWriter.Build(anExpected, anError)) << anError;
    // pakpack's output must equal what the library builds from the same folder, because first.pak
    // lies outside src and skipping it removes nothing.
    EXPECT_TRUE(mDir.Read("first.pak") == anExpected);
}

TEST_F(PakPackTest, TheArchiveBeingReplacedIsNotPackedIntoItself)
{
    mDir.Write("data/a.txt", "a");
    // The first run puts data/main.pak inside the folder being packed; the second run must leave
    // it out, since pakpack passes the archive path to AddFolder as the path to skip.
    ASSERT_EQ(RunPakPack("data data/main.pak"), 0) << mOutput;
    ASSERT_EQ(RunPakPack("data data/main.pak"), 0) << mOutput;

    PakInterface aPak;
    ASSERT_TRUE(aPak.AddPakFile("data/main.pak"));
    // The archive's own record is keyed by its mount name; no entry is named "main.pak".
    EXPECT_EQ(aPak.mPakRecordMap.count("MAIN.PAK"), 0u);
    EXPECT_EQ(aPak.mPakRecordMap.count("A.TXT"), 1u);
}

TEST_F(PakPackTest, RefusesNamesOver255Bytes)
{
    struct Case
    {
        size_t mLastLength;
        bool mPacks;
    } aCases[] = {{54, true}, {55, false}}; // 200 + '\' + last = 255 or 256
    for (const Case& aCase : aCases)
    {
        fs::remove_all("src");
        mDir.Write("src/" + std::string(200, 'd') + "/" + std::string(aCase.mLastLength, 'e'), "x");
        // An existing archive that a refused pack must leave untouched.
        mDir.Write("target.pak", "old");
        int aStatus = RunPakPack("src target.pak");
        if (aCase.mPacks)
        {
            EXPECT_EQ(aStatus, 0) << mOutput;
            PakInterface aPak;
            EXPECT_TRUE(aPak.AddPakFile("target.pak"));
            EXPECT_EQ(aPak.mPakRecordMap.size(), 2u); // the entry and the archive itself
        }
        else
        {
            EXPECT_NE(aStatus, 0);
            EXPECT_NE(mOutput.find("name longer than 255 bytes"), std::string::npos) << mOutput;
            EXPECT_EQ(mDir.Read("target.pak"), "old");
            EXPECT_FALSE(fs::exists("target.pak.tmp"));
        }
    }

    PakWriter aWriter;
    // Add accepts the long name; the limit applies only when Build runs Check.
    aWriter.Add(std::string(256, 'n'), "x");
    std::string anArchive, anError;
    EXPECT_FALSE(aWriter.Build(anArchive, anError));
    EXPECT_NE(anError.find("255"), std::string::npos) << anError;
}

TEST_F(PakPackTest, RefusesArchivesOf2GiBOrMore)
{
    // Header 8, entry 14 + 7, end flag 1: this sparse file makes exactly 2 GiB.
    mDir.Write("src/big.bin", "");
    // AddFolder checks the size before it reads any file, so this large file is never read.
    fs::resize_file(mDir / "src/big.bin", 0x80000000u - 30);
    EXPECT_NE(RunPakPack("src big.pak"), 0);
    EXPECT_NE(mOutput.find("below 2 GiB"), std::string::npos) << mOutput;
    EXPECT_FALSE(fs::exists("big.pak"));
    EXPECT_FALSE(fs::exists("big.pak.tmp"));
}

TEST_F(PakPackTest, UsageErrorsFailWithAMessage)
{
    mDir.Write("src/a.txt", "a");
    // Zero, one and three arguments, none of them the two that pakpack needs.
    for (const char* anArguments : {"", "src", "src a.pak extra"})
    {
        EXPECT_NE(RunPakPack(anArguments), 0) << anArguments;
        EXPECT_NE(mOutput.find("usage: pakpack <folder> <archive>"), std::string::npos) << mOutput;
    }
    EXPECT_NE(RunPakPack("nosuchfolder a.pak"), 0);
    EXPECT_NE(mOutput.find("not a folder: nosuchfolder"), std::string::npos) << mOutput;
    EXPECT_NE(RunPakPack("src/a.txt a.pak"), 0);
    // The temporary file cannot be opened inside a missing folder, so WriteFile fails with "cannot
    // write".
    EXPECT_NE(RunPakPack("src nosuchfolder/a.pak"), 0);
    EXPECT_NE(mOutput.find("cannot write"), std::string::npos) << mOutput;
    EXPECT_FALSE(fs::exists("a.pak"));
}
