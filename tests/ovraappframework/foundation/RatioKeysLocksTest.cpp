/*
 * Tests three small foundation pieces. Ratio keeps a fraction in lowest terms, compares by cross
 * products and scales integers. GetKeyCodeFromName and GetKeyNameFromCode translate between key
 * names and codes, and the tests check them both ways, with a sweep that reads every named code
 * back. CritSect is a lock that its owning thread may enter again, with AutoCrit as its scope
 * guard. The lock tests probe it with try_lock from a second thread, so the test thread itself
 * never blocks, and use atomic flags to order the two threads.
 */
#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/foundation/KeyCodes.h"
#include "ovraappframework/foundation/Ratio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace Ovra;

TEST(RatioTest, SetReducesToLowestTerms)
{
    struct Case
    {
        int mNumerator, mDenominator;
        int mExpectedNumerator, mExpectedDenominator;
    };
    // Worked: 1920/1080 divided by their common factor 120 gives 16/9, and 1280/1024 divided by
    // 256 gives 5/4.
    const Case aCases[] = {
        {8, 6, 4, 3},
        {0, 5, 0, 1},
        {1280, 1024, 5, 4},
        {1920, 1080, 16, 9},
        {7, 7, 1, 1},
        {800, 600, 4, 3},
        {13, 1, 13, 1},
        // No ratio has a zero denominator: these store 0/1 instead of dividing by zero.
        {0, 0, 0, 1},
        {5, 0, 0, 1},
    };
    for (const Case& aCase : aCases)
    {
        Ratio aRatio(aCase.mNumerator, aCase.mDenominator);
        EXPECT_EQ(aRatio.mNumerator, aCase.mExpectedNumerator)
            << aCase.mNumerator << "/" << aCase.mDenominator;
        EXPECT_EQ(aRatio.mDenominator, aCase.mExpectedDenominator)
            << aCase.mNumerator << "/" << aCase.mDenominator;
    }
    // A default Ratio is 1/1.
    Ratio aDefault;
    EXPECT_EQ(aDefault.mNumerator, 1);
    EXPECT_EQ(aDefault.mDenominator, 1);
}

TEST(RatioTest, CompareAndScale)
{
    // 4 * 9 = 36 < 16 * 3 = 48.
    EXPECT_TRUE(Ratio(4, 3) < Ratio(16, 9));
    EXPECT_FALSE(Ratio(16, 9) < Ratio(4, 3));
    // Equal values written differently are not less than each other.
    EXPECT_FALSE(Ratio(4, 3) < Ratio(8, 6));
    EXPECT_TRUE(Ratio(5, 4) < Ratio(4, 3));
    // Cross products above 2^31: in 32 bits the wrapped product makes this wrongly true.
    EXPECT_FALSE(Ratio(70000, 69999) < Ratio(70001, 70000));
    EXPECT_TRUE(Ratio(70001, 70000) < Ratio(70000, 69999));
    // A zero-denominator ratio compares as 0 instead of dividing by zero.
    EXPECT_TRUE(Ratio(5, 0) < Ratio(1, 2));

    // 800 * 4 / 3 = 1066.67, truncated to 1066. The negative case truncates toward zero, to -1066.
    EXPECT_EQ(800 * Ratio(4, 3), 1066);
    EXPECT_EQ(600 * Ratio(16, 9), 1066);
    EXPECT_EQ(-800 * Ratio(4, 3), -1066);
    // 1000000 * 5000 = 5000000000 is outside the 32-bit range, so this result needs the product
    // formed in a wider type before dividing by 3.
    EXPECT_EQ(1000000 * Ratio(5000, 3), 1666666666);
    // A zero-denominator ratio scales any value to 0.
    EXPECT_EQ(800 * Ratio(5, 0), 0);
}

TEST(KeyCodesTest, CodeFromName)
{
    struct Case
    {
        const char* mName;
        int mCode;
    };
    // Names match in any case. Anything longer than ten characters gives 0, even when it starts
    // with a valid name, as the blank-padded "F12" does. Unknown text, the empty string and the
    // characters not in the table also give 0.
    const Case aCases[] = {
        {"f12", 0x7B},
        {"F12", 0x7B},
        {"fF12", 0},
        {"F1", 0x70},
        {"F24", 0x87},
        {"a", 0x41},
        {"Z", 0x5A},
        {"0", 0x30},
        {"9", 0x39},
        {"[", 0xDB},
        {"`", 0xE0},
        {"{", 0},
        {"!", 0},
        {"", 0},
        {"UNKNOWN", 0},
        {"Return", 0x0D},
        {"escape", 0x1B},
        {"space", 0x20},
        {"numpad7", 0x67},
        {"NumLock", 0x90},
        {"scroll", 0x91},
        {"lwin", 0x5B},
        {"hangul", 0x15},
        {"kanji", 0x19},
        {"decimal", 0x6E},
        {"NONCONVERT", 0x1D}, // ten characters still fit
        {"ABCDEFGHIJK", 0},
        {"MODECHANGEX", 0},
        {"F12         ", 0},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(GetKeyCodeFromName(aCase.mName), aCase.mCode) << "'" << aCase.mName << "'";
}

TEST(KeyCodesTest, NameFromCode)
{
    struct Case
    {
        int mCode;
        const char* mName;
    };
    // Some codes share a name, such as 0x3A and 0xBA for ":". Some names are aliases: "hangul"
    // reads to 0x15, yet 0x15 is named KANA. Codes outside the table, including 0 and -1, give
    // "UNKNOWN".
    const Case aCases[] = {
        {0x41, "A"},     {0x30, "0"},       {0x5A, "Z"},       {0x3A, ":"},         {0xBA, ":"},
        {0xDB, "["},     {0xE0, "`"},       {0xB2, "UNKNOWN"}, {0xE1, "UNKNOWN"},   {0x15, "KANA"},
        {0x19, "HANJA"}, {0x92, "UNKNOWN"}, {0, "UNKNOWN"},    {-1, "UNKNOWN"},     {0x01, "LBUTTON"},
        {0x08, "BACK"},  {0x2E, "DELETE"},  {0x5D, "APPS"},    {0x6C, "SEPARATOR"}, {0x7B, "F12"},
        {0x87, "F24"},   {0x90, "NUMLOCK"}, {0x91, "SCROLL"},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(GetKeyNameFromCode(aCase.mCode), aCase.mName) << "code 0x" << std::hex << aCase.mCode;
}

// Every named code reads back from its name in either case, except the punctuation codes
// whose character is also a digit or letter key (0xB3 to 0xDA).
TEST(KeyCodesTest, NamesReadBack)
{
    // Counts the codes whose names must read back, to check the sweep against the expected total.
    int aNamed = 0;
    for (int aCode = 1; aCode <= 0xFF; aCode++)
    {
        std::string aName = GetKeyNameFromCode(aCode);
        // Codes in 0xB3 to 0xDA are skipped because their names can also be the name of a digit or
        // letter key.
        if (aName == "UNKNOWN" || (aCode >= 0xB3 && aCode <= 0xDA))
            continue;
        aNamed++;
        EXPECT_EQ(GetKeyCodeFromName(aName), aCode) << aName;
        std::string aLower = aName;
        // Lower-cases ASCII letters by hand, with no dependence on locale.
        for (char& aChar : aLower)
            aChar = (aChar >= 'A' && aChar <= 'Z') ? static_cast<char>(aChar - 'A' + 'a') : aChar;
        EXPECT_EQ(GetKeyCodeFromName(aLower), aCode) << aLower;
    }
    // 43 characters '0' to 'Z', 6 punctuation keys, 83 distinct table codes besides 0.
    EXPECT_EQ(aNamed, 43 + 6 + 83);
}

namespace
{
// Looks at the lock from a second thread without waiting on it.
bool FreeForOtherThreads(CritSect& theCritSect)
{
    // The probe must run on another thread: the owner could enter the lock again, so try_lock on
    // the owning thread would succeed even while the lock is held. join returns only after the
    // thread has written aGot.
    bool aGot = false;
    std::thread(
        [&]
        {
            // A successful probe is released at once, so it leaves the lock as it found it.
            aGot = theCritSect.mCriticalSection.try_lock();
            if (aGot)
                theCritSect.mCriticalSection.unlock();
        })
        .join();
    return aGot;
}
} // namespace

TEST(CritSectTest, OwnerReentersAndHoldsUntilTheOutermostGuardEnds)
{
    CritSect aCritSect;
    {
        AutoCrit anOuter(aCritSect);
        {
            AutoCrit anInner(aCritSect); // would deadlock if the owner could not re-enter
            EXPECT_FALSE(FreeForOtherThreads(aCritSect));
        }
        EXPECT_FALSE(FreeForOtherThreads(aCritSect));
    }
    EXPECT_TRUE(FreeForOtherThreads(aCritSect));

    // The guard must release the lock while the exception unwinds the stack.
    try
    {
        AutoCrit aGuard(aCritSect);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_TRUE(FreeForOtherThreads(aCritSect));
}

TEST(CritSectTest, AnotherThreadWaitsUntilTheSectionIsLeft)
{
    CritSect aCritSect;
    std::atomic<bool> aTrying{false};
    std::atomic<bool> aLeft{false};
    std::atomic<bool> anEntered{false};
    std::atomic<bool> aRelease{false};
    // A plain bool is enough here: the waiter writes it before setting anEntered, and this thread
    // reads it only after seeing anEntered true.
    bool aSawLeft = false;
    std::thread aWaiter;
    {
        AutoCrit aGuard(aCritSect);
        aWaiter = std::thread(
            [&]
            {
                aTrying = true;
                AutoCrit aWaiterGuard(aCritSect);
                aSawLeft = aLeft;
                anEntered = true;
                while (!aRelease)
                    std::this_thread::yield();
            });
        // aTrying only shows that the waiter is about to lock, so the check below catches an entry
        // while the owner holds the lock but cannot prove the waiter is blocked.
        while (!aTrying)
            std::this_thread::yield();
        EXPECT_FALSE(anEntered);
        // aLeft is set before the guard's scope ends, so a waiter that entered early would read
        // false.
        aLeft = true;
    }
    while (!anEntered)
        std::this_thread::yield();
    EXPECT_TRUE(aSawLeft); // it entered only after the owner had left
    // aRelease keeps the waiter inside the section, so the lock must still be held against a third
    // thread.
    EXPECT_FALSE(FreeForOtherThreads(aCritSect));
    aRelease = true;
    aWaiter.join();
    // After join, the waiter's guard has ended and the lock is free again.
    EXPECT_TRUE(FreeForOtherThreads(aCritSect));
}
