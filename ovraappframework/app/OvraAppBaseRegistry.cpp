// Registry settings, demo-aware: while recording each outcome is appended to the demo
// stream, while playing the recorded outcome is returned and the store is left alone.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"

#include <cstring>

namespace Ovra
{
namespace
{
// Buffer size for string values and subkey names; strings are read into one byte less, so the
// zeroed last byte always ends them.
constexpr uint32_t REGISTRY_STRING_SIZE = 1024;
} // namespace

bool OvraAppBase::RegistryValuePath(const std::string& theValueName, std::string* theKeyPath,
                                    std::string* theName) const
{
    // Builds the path under SOFTWARE and the app key. A value name with backslashes moves
    // everything before the last one into the key path: "Scores\\Best" gives key ...\\Scores and
    // name "Best". With an empty app key it returns false, and callers then neither touch the
    // store nor record anything.
    if (mRegistryKey.empty())
        return false;
    *theKeyPath = "SOFTWARE\\" + RemoveTrailingSlash(mRegistryKey);
    size_t aSlash = theValueName.rfind('\\');
    if (aSlash == std::string::npos)
    {
        *theName = theValueName;
    }
    else
    {
        *theKeyPath += "\\" + theValueName.substr(0, aSlash);
        *theName = theValueName.substr(aSlash + 1);
    }
    return true;
}

bool OvraAppBase::RegistryWrite(const std::string& theValueName, uint32_t theType, const uint8_t* theValue,
                                uint32_t theLength)
{
    std::string aKeyPath, aName;
    if (!RegistryValuePath(theValueName, &aKeyPath, &aName))
        return false;

    // A played demo leaves the store alone and returns the recorded result; aResult starts true
    // and is returned as the read leaves it.
    if (mDemoPlaying)
    {
        bool aResult = true;
        ReadDemoResultCommand(DEMO_REGISTRY_WRITE, "mDemoCmdNum == DEMO_REGISTRY_WRITE", &aResult);
        return aResult;
    }

    HKEY aKey = nullptr;
    // Opens the key for writing, and creates it when opening fails.
    bool aResult = RegOpenKeyExA(HKEY_CURRENT_USER, aKeyPath.c_str(), 0, KEY_WRITE, &aKey) == ERROR_SUCCESS;
    if (!aResult)
    {
        char aClass[] = "Key";
        DWORD aDisposition = 0;
        aResult = RegCreateKeyExA(HKEY_CURRENT_USER, aKeyPath.c_str(), 0, aClass, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &aKey, &aDisposition) == ERROR_SUCCESS;
    }
    if (aResult)
    {
        // A value the store did not take is a failed write.
        aResult = RegSetValueExA(aKey, aName.c_str(), 0, theType, theValue, theLength) == ERROR_SUCCESS;
        RegCloseKey(aKey);
    }
    // The outcome recorded is the same one returned, so playback answers the same way.
    if (mDemoRecording)
        WriteDemoResultCommand(DEMO_REGISTRY_WRITE, aResult);
    return aResult;
}

bool OvraAppBase::RegistryWriteString(const std::string& theValueName, const std::string& theString)
{
    // size() does not count the terminator, so the value is stored without one; RegistryReadString
    // bounds its read by the length.
    return RegistryWrite(theValueName, REG_SZ, reinterpret_cast<const uint8_t*>(theString.data()),
                         static_cast<uint32_t>(theString.size()));
}

bool OvraAppBase::RegistryWriteInteger(const std::string& theValueName, int theValue)
{
    uint32_t aValue = static_cast<uint32_t>(theValue);
    // Splits the value low byte first, as REG_DWORD expects: 0x01020304 is stored as 04 03 02 01.
    uint8_t aBytes[4] = {static_cast<uint8_t>(aValue), static_cast<uint8_t>(aValue >> 8),
                         static_cast<uint8_t>(aValue >> 16), static_cast<uint8_t>(aValue >> 24)};
    return RegistryWrite(theValueName, REG_DWORD, aBytes, sizeof(aBytes));
}

bool OvraAppBase::RegistryWriteBoolean(const std::string& theValueName, bool theValue)
{
    return RegistryWriteInteger(theValueName, theValue ? 1 : 0);
}

bool OvraAppBase::RegistryWriteData(const std::string& theValueName, const uint8_t* theValue, uint32_t theLength)
{
    return RegistryWrite(theValueName, REG_BINARY, theValue, theLength);
}

bool OvraAppBase::RegistryReadKey(const std::string& theValueName, uint32_t* theType, uint8_t* theValue,
                                  uint32_t* theLength, HKEY theRootKey)
{
    std::string aKeyPath, aName;
    if (!RegistryValuePath(theValueName, &aKeyPath, &aName))
        return false;

    if (mDemoPlaying)
    {
        bool aResult = false;
        if (!ReadDemoResultCommand(DEMO_REGISTRY_READ, "mDemoCmdNum == DEMO_REGISTRY_READ", &aResult) || !aResult)
            return false;
        if (!DemoHasBits(64, "value type and length"))
            return false;
        *theType = static_cast<uint32_t>(mDemoBuffer.ReadLong());
        uint32_t aLength = static_cast<uint32_t>(mDemoBuffer.ReadLong());
        // The length is checked against the bits that remain. A value larger than the caller's
        // buffer is skipped so the stream stays in step with later commands, and the read fails.
        if (!DemoHasBits(static_cast<int64_t>(aLength) * 8, "value length <= bits left"))
            return false;
        if (aLength > *theLength)
        {
            mDemoBuffer.mReadBitPos += static_cast<int32_t>(aLength * 8);
            return false;
        }
        mDemoBuffer.ReadBytes(theValue, static_cast<int>(aLength));
        *theLength = aLength;
        return true;
    }

    HKEY aKey = nullptr;
    DWORD aType = 0;
    // Copied into a DWORD because that is what the API takes; on failure *theType and *theLength
    // stay unchanged.
    DWORD aLength = *theLength;
    bool aResult = RegOpenKeyExA(theRootKey, aKeyPath.c_str(), 0, KEY_READ, &aKey) == ERROR_SUCCESS;
    if (aResult)
    {
        aResult = RegQueryValueExA(aKey, aName.c_str(), nullptr, &aType, theValue, &aLength) == ERROR_SUCCESS;
        RegCloseKey(aKey);
    }
    if (aResult)
    {
        *theType = aType;
        *theLength = aLength;
    }
    if (mDemoRecording)
    {
        WriteDemoResultCommand(DEMO_REGISTRY_READ, aResult);
        if (aResult)
        {
            mDemoBuffer.WriteLong(static_cast<int32_t>(aType));
            mDemoBuffer.WriteLong(static_cast<int32_t>(aLength));
            // Type, length and bytes are recorded only on success, which matches what playback
            // reads after a true result.
            mDemoBuffer.WriteBytes(theValue, static_cast<int>(aLength));
        }
    }
    return aResult;
}

bool OvraAppBase::RegistryRead(const std::string& theValueName, uint32_t* theType, uint8_t* theValue,
                               uint32_t* theLength)
{
    return RegistryReadKey(theValueName, theType, theValue, theLength, HKEY_CURRENT_USER);
}

bool OvraAppBase::RegistryReadString(const std::string& theValueName, std::string* theString)
{
    uint8_t aBuffer[REGISTRY_STRING_SIZE] = {};
    uint32_t aType = 0;
    // One byte short of the buffer, so a value that fills it still leaves a zero after it.
    uint32_t aLength = REGISTRY_STRING_SIZE - 1;
    // A value that is not REG_SZ fails even when the read itself succeeded.
    if (!RegistryRead(theValueName, &aType, aBuffer, &aLength) || aType != REG_SZ)
        return false;
    // A value written with its terminator ends there.
    const char* aText = reinterpret_cast<const char*>(aBuffer);
    *theString = std::string(aText, strnlen(aText, aLength));
    return true;
}

bool OvraAppBase::RegistryReadInteger(const std::string& theValueName, int* theValue)
{
    uint8_t aBytes[4] = {};
    uint32_t aType = 0;
    uint32_t aLength = sizeof(aBytes);
    if (!RegistryRead(theValueName, &aType, aBytes, &aLength) || aType != REG_DWORD)
        return false;
    *theValue = static_cast<int>(static_cast<uint32_t>(aBytes[0]) | (static_cast<uint32_t>(aBytes[1]) << 8) |
                                 (static_cast<uint32_t>(aBytes[2]) << 16) | (static_cast<uint32_t>(aBytes[3]) << 24));
    return true;
}

bool OvraAppBase::RegistryReadBoolean(const std::string& theValueName, bool* theValue)
{
    int aValue = 0;
    if (!RegistryReadInteger(theValueName, &aValue))
        return false;
    *theValue = aValue != 0;
    return true;
}

bool OvraAppBase::RegistryReadData(const std::string& theValueName, uint8_t* theValue, uint32_t* theLength)
{
    uint32_t aType = 0;
    uint32_t aLength = *theLength;
    // Works on a copy, so *theLength stays unchanged unless a REG_BINARY value was read.
    if (!RegistryRead(theValueName, &aType, theValue, &aLength) || aType != REG_BINARY)
        return false;
    *theLength = aLength;
    return true;
}

bool OvraAppBase::RegistryGetSubKeys(const std::string& theKeyName, std::vector<std::string>* theSubKeys)
{
    // Cleared first, so every failure path returns an empty list. During playback a record that
    // cannot be read returns true with that empty list.
    theSubKeys->clear();
    std::string aKeyPath, aName;
    if (!RegistryValuePath("", &aKeyPath, &aName))
        return false;

    if (mDemoPlaying)
    {
        bool aResult = true;
        if (!ReadDemoResultCommand(DEMO_REGISTRY_GETSUBKEYS, "mDemoCmdNum == DEMO_REGISTRY_GETSUBKEYS", &aResult))
            return true;
        if (!aResult)
            return false;
        if (!DemoHasBits(32, "subkey count"))
            return true;
        uint32_t aCount = static_cast<uint32_t>(mDemoBuffer.ReadLong());
        // Each name takes at least its 16-bit length.
        if (!DemoHasBits(static_cast<int64_t>(aCount) * 16, "subkey count <= bits left"))
            return true;
        std::vector<std::string> aNames;
        for (uint32_t i = 0; i < aCount; ++i)
        {
            if (!DemoHasBits(16, "subkey name length"))
                return true;
            // Reads the length ahead to check it against the bits that remain, then rewinds so
            // that ReadString reads the length and the name itself.
            int32_t aStart = mDemoBuffer.mReadBitPos;
            int aLength = static_cast<uint16_t>(mDemoBuffer.ReadShort());
            if (!DemoHasBits(static_cast<int64_t>(aLength) * 8, "subkey name length <= bits left"))
                return true;
            mDemoBuffer.mReadBitPos = aStart;
            aNames.push_back(mDemoBuffer.ReadString());
        }
        *theSubKeys = std::move(aNames);
        return true;
    }

    HKEY aKey = nullptr;
    std::string aPath = aKeyPath + "\\" + RemoveTrailingSlash(theKeyName);
    bool aResult = RegOpenKeyExA(HKEY_CURRENT_USER, aPath.c_str(), 0, KEY_READ, &aKey) == ERROR_SUCCESS;
    if (aResult)
    {
        char aSubKey[REGISTRY_STRING_SIZE];
        // Enumerates until RegEnumKeyA stops succeeding, for example when there are no more
        // subkeys.
        for (DWORD i = 0; RegEnumKeyA(aKey, i, aSubKey, sizeof(aSubKey)) == ERROR_SUCCESS; ++i)
            theSubKeys->push_back(aSubKey);
        RegCloseKey(aKey);
    }
    if (mDemoRecording)
    {
        WriteDemoResultCommand(DEMO_REGISTRY_GETSUBKEYS, aResult);
        if (aResult)
        {
            // Writes the count and then each name, which is the layout playback reads.
            mDemoBuffer.WriteLong(static_cast<int32_t>(theSubKeys->size()));
            for (const std::string& aSubKey : *theSubKeys)
                mDemoBuffer.WriteString(aSubKey);
        }
    }
    return aResult;
}

bool OvraAppBase::RegistryEraseKey(const std::string& theKeyName)
{
    std::string aKeyPath, aName;
    if (!RegistryValuePath("", &aKeyPath, &aName))
        return false;

    if (mDemoPlaying)
    {
        bool aResult = true;
        ReadDemoResultCommand(DEMO_REGISTRY_ERASE, "mDemoCmdNum == DEMO_REGISTRY_ERASE", &aResult);
        return aResult;
    }

    bool aResult = RegDeleteKeyA(HKEY_CURRENT_USER, (aKeyPath + "\\" + theKeyName).c_str()) == ERROR_SUCCESS;
    if (mDemoRecording)
        WriteDemoResultCommand(DEMO_REGISTRY_ERASE, aResult);
    return aResult;
}

void OvraAppBase::RegistryEraseValue(const std::string& theValueName)
{
    std::string aKeyPath, aName;
    // During playback nothing is deleted and nothing is read from the demo stream; deletions are
    // not recorded either.
    if (mDemoPlaying || !RegistryValuePath(theValueName, &aKeyPath, &aName))
        return;
    HKEY aKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, aKeyPath.c_str(), 0, KEY_WRITE, &aKey) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(aKey, aName.c_str());
    RegCloseKey(aKey);
}

void OvraAppBase::WriteToRegistry()
{
    // Played demos read these back in this order.
    RegistryWriteInteger("MusicVolume", static_cast<int>(mMusicVolume * 100.0));
    RegistryWriteInteger("SfxVolume", static_cast<int>(mSfxVolume * 100.0));
    // Only mute depth beyond the automatic mutes counts as the user's own mute.
    RegistryWriteInteger("Muted", (mMuteDepth - mAutoMuteDepth >= 1) ? 1 : 0);
    RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("CustomCursors", mCustomCursors ? 1 : 0);
    // A 0 here marks the run as having ended through this method; ReadFromRegistry checks it on
    // the next start.
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
}

void OvraAppBase::ReadFromRegistry()
{
    mSettingsRead = true;
    // The RegistryKey string can replace the key. With an empty key nothing is read, and every
    // registry method returns false.
    mRegistryKey = GetString("RegistryKey", mRegistryKey);
    if (mRegistryKey.empty())
        return;

    // Played demos answer these in this order.
    int aValue = 0;
    if (RegistryReadInteger("MusicVolume", &aValue))
        mMusicVolume = aValue / 100.0;
    if (RegistryReadInteger("SfxVolume", &aValue))
        mSfxVolume = aValue / 100.0;
    if (RegistryReadInteger("Muted", &aValue))
        mMuteDepth = aValue;
    if (RegistryReadInteger("ScreenMode", &aValue))
        mWindowed = aValue == 0;
    // Read straight into the fields, which keep their values when the read fails.
    RegistryReadInteger("PreferredX", &mPreferredX);
    RegistryReadInteger("PreferredY", &mPreferredY);
    if (RegistryReadInteger("CustomCursors", &aValue))
        EnableCustomCursors(aValue != 0);
    bool aBool = false;
    if (RegistryReadBoolean("WaitForVSync", &aBool))
        mWaitForVSync = aBool;
    // Read before it is set to 1 below, so a stored 1 means the previous run never reached
    // WriteToRegistry.
    if (RegistryReadInteger("InProgress", &aValue))
        mPreviousRunEndedCleanly = aValue == 0;
    // A screen saver does not mark the run as in progress.
    if (!IsScreenSaver())
        RegistryWriteInteger("InProgress", 1);
}
} // namespace Ovra
