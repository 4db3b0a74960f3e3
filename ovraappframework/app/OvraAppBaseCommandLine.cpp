// The command line: split into parameters, each into a name and a value, and acted on.
// Numbered demos live in the folder recordings are written to.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Files.h"

#include <cstdlib>
#include <set>

namespace Ovra
{
namespace
{
// The number in a name prefix + digits + ".dmo", or -1.
int DemoNumber(const std::string& theFileName, const std::string& thePrefix)
{
    // Prefix and extension match without regard to case. With prefix "demo", "DEMO12.dmo" gives
    // 12. "demo.dmo" fails the size test because it has no digits, and "demo1a.dmo" fails the
    // digit test.
    const std::string anExt = ".dmo";
    if (theFileName.size() <= thePrefix.size() + anExt.size())
        return -1;
    if (StringToUpper(theFileName.substr(0, thePrefix.size())) != StringToUpper(thePrefix) ||
        StringToUpper(theFileName.substr(theFileName.size() - anExt.size())) != StringToUpper(anExt))
        return -1;
    std::string aDigits = theFileName.substr(thePrefix.size(), theFileName.size() - thePrefix.size() - anExt.size());
    // At most nine digits keeps the value at or below 999999999, so atoi stays inside int range.
    if (aDigits.size() > 9 || aDigits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(aDigits.c_str());
}
} // namespace

// A path counts as absolute when its second character is ':', its third is '\\', or it starts with
// a slash or backslash. Anything else is taken relative to the app data folder.
std::string OvraAppBase::DemoPathInAppData(const std::string& thePath)
{
    bool isAbsolute = thePath.size() >= 2 && (thePath[1] == ':' || thePath[2] == '\\');
    if (!thePath.empty() && (thePath[0] == '/' || thePath[0] == '\\'))
        isAbsolute = true;
    return isAbsolute ? thePath : GetAppDataFolder() + thePath;
}

// Returns the highest demo number found, or 0 when there are none. With theErase set and at least
// theKeep numbered files present, the lowest is deleted. Keeping 5 with files 3 to 7 deletes 3 and
// returns 7, so the caller's new file 8 leaves five again.
int OvraAppBase::GetLastDemoNum(const std::string& thePrefix, int theKeep, bool theErase)
{
    std::string aPattern = DemoPathInAppData(thePrefix);
    // The search pattern carries the folder, but cFileName holds only the file name, so matching
    // uses the file-name part of the prefix.
    std::string aNamePrefix = GetFileName(aPattern);

    std::set<int> aNumbers;
    WIN32_FIND_DATAA aData;
    // The wildcard also matches names such as the prefix followed by letters; DemoNumber drops
    // those.
    HANDLE aFind = FindFirstFileA((aPattern + "*.dmo").c_str(), &aData);
    if (aFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            int aNumber = DemoNumber(aData.cFileName, aNamePrefix);
            if (aNumber >= 0)
                aNumbers.insert(aNumber);
        } while (FindNextFileA(aFind, &aData));
        FindClose(aFind);
    }
    if (aNumbers.empty())
        return 0;

    if (theErase && static_cast<int>(aNumbers.size()) >= theKeep)
        DeleteFileA((aPattern + StrFormat("%d.dmo", *aNumbers.begin())).c_str());
    return *aNumbers.rbegin();
}

void OvraAppBase::ParseCommandLine()
{
    // The program name comes first, quoted or not. Only the text after the first space that
    // follows it is passed on. An opening quote with no closing quote leaves no parameters.
    std::string aLine = GetCommandLineA();
    size_t aScan = 0;
    bool haveParams = true;
    if (!aLine.empty() && aLine[0] == '"')
    {
        size_t aClose = aLine.find('"', 1);
        if (aClose == std::string::npos)
            haveParams = false;
        else
            aScan = aClose + 1;
    }
    if (haveParams)
    {
        size_t aBlank = aLine.find(' ', aScan);
        if (aBlank != std::string::npos)
            HandleCommandLineParameter(aLine.substr(aBlank + 1));
    }
    mCmdLineParsed = true;
}

// Splits on spaces outside quotes, and a closing quote also ends a parameter. Quote characters are
// dropped. Text before the first '=' is the name and text after it the value; later '=' signs are
// dropped. For example, -demofile="my demo.dmo" -play gives ("-demofile", "my demo.dmo") and then
// ("-play", "").
void OvraAppBase::HandleCommandLineParameter(const std::string& theParameter)
{
    std::string aName;
    std::string aValue;
    bool inQuotes = false;
    bool seenEquals = false;
    for (size_t i = 0; i < theParameter.size(); ++i)
    {
        char aChar = theParameter[i];
        bool anEnd = false;
        if (aChar == '"')
        {
            inQuotes = !inQuotes;
            anEnd = !inQuotes;
        }
        else if (aChar == ' ' && !inQuotes)
        {
            anEnd = true;
        }
        else if (aChar == '=')
        {
            seenEquals = true;
        }
        else if (seenEquals)
        {
            aValue += aChar;
        }
        else
        {
            aName += aChar;
        }

        // The end test comes after the character is stored, so the last character of the line
        // still belongs to the final parameter.
        if (anEnd || i + 1 == theParameter.size())
        {
            // Runs of spaces end empty parameters, and these are skipped.
            if (!aName.empty())
                HandleCommandLineOption(aName, aValue);
            aName.clear();
            aValue.clear();
            seenEquals = false;
        }
    }
}

void OvraAppBase::HandleCommandLineOption(const std::string& theName, const std::string& theValue)
{
    // Play and record exclude each other, so whichever comes later on the line wins.
    if (theName == "-play")
    {
        mDemoPlaying = true;
        mDemoRecording = false;
    }
    else if (theName == "-record")
    {
        mDemoRecording = true;
        mDemoPlaying = false;
    }
    else if (theName == "-demofile")
    {
        mDemoFilePath = DemoPathInAppData(theValue);
    }
    else if (theName == "-recnum")
    {
        // A missing or non-numeric value makes atoi return 0, which falls back to keeping 5.
        int aKeep = std::atoi(theValue.c_str());
        if (aKeep < 1)
            aKeep = 5;
        // Deleting the oldest file before writing the new one keeps at most aKeep numbered
        // recordings.
        int aNumber = GetLastDemoNum(mDemoFilePrefix, aKeep, true) + 1;
        mDemoFilePath = DemoPathInAppData(mDemoFilePrefix + StrFormat("%d.dmo", aNumber));
        mDemoRecording = true;
        mDemoPlaying = false;
    }
    else if (theName == "-playnum")
    {
        // The value counts back from the newest recording: 1 or less plays the newest, and 3 plays
        // the newest minus 2.
        int aBack = std::atoi(theValue.c_str()) - 1;
        if (aBack < 0)
            aBack = 0;
        int aNumber = GetLastDemoNum(mDemoFilePrefix, aBack, false) - aBack;
        // Played from where the numbered recordings are written.
        mDemoFilePath = DemoPathInAppData(mDemoFilePrefix + StrFormat("%d.dmo", aNumber));
        mDemoPlaying = true;
        mDemoRecording = false;
    }
    else if (theName == "-screensaver")
    {
        mIsScreenSaver = true;
    }
    else if (theName == "-changedir")
    {
        mChangeDirTo = theValue;
    }
    else if (theName == "-crash")
    {
        // A real fault in our own code, so that the crash reporter runs as for any other
        // and its report names the program: a write into the never-mapped first page (not
        // through a null pointer, which the sanitizer build would stop first).
        volatile uintptr_t aFirstPage = 16;
        *reinterpret_cast<volatile int*>(aFirstPage) = 0;
    }
    else
    {
        // Names compare case-sensitively and include the dash, so "-Play" lands here.
        Popup(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + theName);
        // A run stopped by a bad option reports failure.
        ExitNow(1);
    }
}
} // namespace Ovra
