/*
 * Tests GetVersionExA: it answers as a Windows NT 6.1 workstation to both the extended record and
 * the basic one, fills the basic one without writing past its end, and refuses records of any
 * other size as well as a null pointer.
 */
#include "platform/win32/System.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(VersionTest, AnswersAsNtSixOneInEitherRecordSize)
{
    OSVERSIONINFOEXA anExtended;
    // Filling with 0xCC makes any field left unwritten, or an unterminated string, show up in the
    // checks.
    memset(&anExtended, 0xCC, sizeof(anExtended));
    anExtended.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&anExtended)));
    // The extended record's size stays 156 after the call.
    EXPECT_EQ(anExtended.dwOSVersionInfoSize, 156u);
    EXPECT_EQ(anExtended.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(anExtended.dwMajorVersion, 6u);
    EXPECT_EQ(anExtended.dwMinorVersion, 1u);
    EXPECT_EQ(anExtended.wProductType, VER_NT_WORKSTATION);
    // The service-pack string has to end within its buffer.
    EXPECT_LT(strnlen(anExtended.szCSDVersion, sizeof(anExtended.szCSDVersion)), sizeof(anExtended.szCSDVersion));

    // The basic record is filled without writing past its 148 bytes.
    struct
    {
        OSVERSIONINFOA mInfo;
        unsigned char mGuard[8];
    } aBasic;
    // The guard bytes follow the 148-byte record directly; if they are still 0xCC after the call,
    // nothing was written past its end.
    memset(&aBasic, 0xCC, sizeof(aBasic));
    aBasic.mInfo.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    ASSERT_TRUE(GetVersionExA(&aBasic.mInfo));
    EXPECT_EQ(aBasic.mInfo.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(aBasic.mInfo.dwMajorVersion, 6u);
    for (unsigned char aByte : aBasic.mGuard)
        EXPECT_EQ(aByte, 0xCC);
}

TEST(VersionTest, RefusesOtherRecordSizes)
{
    OSVERSIONINFOEXA anInfo = {};
    // Sizes just around the valid 148 and 156, plus 0. Each must fail and leave the major version
    // at the 0 it was zeroed to.
    for (DWORD aSize : {0u, 147u, 152u, 157u})
    {
        anInfo.dwOSVersionInfoSize = aSize;
        EXPECT_FALSE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&anInfo))) << aSize;
        EXPECT_EQ(anInfo.dwMajorVersion, 0u) << aSize;
    }
    EXPECT_FALSE(GetVersionExA(nullptr));
}
