// Test helpers: a temporary folder removed at the end of the test, and a recorder of
// debug assertions.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ovratest
{
// A fresh folder under $OVRA_HOME (or the system temp folder), removed with everything
// in it when the object goes. With theEnter the current folder moves into it until then.
class TempDir
{
public:
    explicit TempDir(bool theEnter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    // Path of a name inside the folder ('/'-separated).
    std::string operator/(const std::string& theName) const { return mPath + "/" + theName; }
    // Writes a file below the folder, creating its folders.
    std::string Write(const std::string& theName, const std::string& theBytes) const;
    std::string Read(const std::string& theName) const;

private:
    std::string mPath;
    std::string mPreviousDir;
};

// A test fixture whose current folder is a fresh temporary folder.
class TempDirTest : public ::testing::Test
{
protected:
    TempDir mDir{true};
};

struct AssertRecord
{
    std::string mFile;
    int mLine;
    std::string mExpression;
};

// Collects the debug assertions raised while it lives.
class AssertCatcher
{
public:
    AssertCatcher();
    ~AssertCatcher();
    const std::vector<AssertRecord>& Records() const { return mRecords; }
    bool Saw(const std::string& theExpression) const;
    void Clear() { mRecords.clear(); }

private:
    std::vector<AssertRecord> mRecords;
};
} // namespace ovratest
