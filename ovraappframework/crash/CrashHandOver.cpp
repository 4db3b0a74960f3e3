/*
 * Turns a CrashHandOver into a flat byte string of named, length-prefixed records and reads it
 * back. WriteCrashHandOver and ParseCrashHandOver walk the same fixed order. Reader consumes
 * records from the front and moves on only when a record is whole, so a value can hold any bytes,
 * line feeds included.
 */
#include "ovraappframework/crash/CrashHandOver.h"

namespace Ovra
{
namespace
{
// A record is the name, a space, the byte count, a line feed, the bytes and a closing line feed: a
// true hasapp flag becomes "hasapp 1\n1\n", and an empty path becomes "attachment 0\n\n".
void AppendRecord(std::string& theOut, const char* theName, const std::string& theBytes)
{
    theOut += theName;
    theOut += ' ';
    theOut += std::to_string(theBytes.size());
    theOut += '\n';
    theOut += theBytes;
    theOut += '\n';
}

class Reader
{
public:
    // Keeps a reference to the bytes, which must outlive the Reader.
    explicit Reader(const std::string& theBytes) : mBytes(theBytes) {}

    bool AtEnd() const { return mPos == mBytes.size(); }

    bool Record(const char* theName, std::string* theValue)
    {
        // Matching the name together with its space means a longer name that merely starts with
        // theName does not match.
        const std::string aName = std::string(theName) + ' ';
        if (mBytes.compare(mPos, aName.size(), aName) != 0)
            return false;
        size_t aPos = mPos + aName.size();
        size_t aLength = 0;
        size_t aDigits = 0;
        for (; aPos < mBytes.size() && mBytes[aPos] >= '0' && mBytes[aPos] <= '9'; ++aPos, ++aDigits)
        {
            // An eleventh digit fails the record.
            if (aDigits == 10)
                return false;
            aLength = aLength * 10 + static_cast<size_t>(mBytes[aPos] - '0');
        }
        if (aDigits == 0 || aPos >= mBytes.size() || mBytes[aPos] != '\n')
            return false;
        ++aPos;
        // The bytes and their closing line feed must lie inside the file.
        if (aLength >= mBytes.size() - aPos || mBytes[aPos + aLength] != '\n')
            return false;
        theValue->assign(mBytes, aPos, aLength);
        mPos = aPos + aLength + 1;
        return true;
    }

    bool Flag(const char* theName, bool* theValue)
    {
        std::string aText;
        if (!Record(theName, &aText) || (aText != "0" && aText != "1"))
            return false;
        *theValue = aText == "1";
        return true;
    }

private:
    const std::string& mBytes;
    size_t mPos = 0;
};
} // namespace

// Writes the records in the exact order ParseCrashHandOver expects, with the fields as name and
// value pairs at the end.
std::string WriteCrashHandOver(const CrashHandOver& theHandOver)
{
    std::string anOut;
    AppendRecord(anOut, "title", theHandOver.mTitle);
    AppendRecord(anOut, "report", theHandOver.mReport);
    AppendRecord(anOut, "clipboard", theHandOver.mClipboardText);
    AppendRecord(anOut, "product", theHandOver.mProductName);
    AppendRecord(anOut, "version", theHandOver.mProductVersion);
    AppendRecord(anOut, "host", theHandOver.mSubmitHost);
    AppendRecord(anOut, "allowsubmit", theHandOver.mAllowSubmit ? "1" : "0");
    AppendRecord(anOut, "hasapp", theHandOver.mHasApp ? "1" : "0");
    AppendRecord(anOut, "hasattachment", theHandOver.mHasAttachment ? "1" : "0");
    AppendRecord(anOut, "attachment", theHandOver.mAttachmentPath);
    for (const auto& [aName, aValue] : theHandOver.mFields)
    {
        AppendRecord(anOut, "fieldname", aName);
        AppendRecord(anOut, "fieldvalue", aValue);
    }
    return anOut;
}

// Fills a local result and assigns theHandOver only on success, so a failed parse leaves it
// unchanged. Empty input fails at title, and any trailing bytes must form whole fieldname,
// fieldvalue pairs.
bool ParseCrashHandOver(const std::string& theBytes, CrashHandOver* theHandOver)
{
    CrashHandOver aResult;
    Reader aReader(theBytes);
    if (!aReader.Record("title", &aResult.mTitle) || !aReader.Record("report", &aResult.mReport) ||
        !aReader.Record("clipboard", &aResult.mClipboardText) ||
        !aReader.Record("product", &aResult.mProductName) ||
        !aReader.Record("version", &aResult.mProductVersion) ||
        !aReader.Record("host", &aResult.mSubmitHost) ||
        !aReader.Flag("allowsubmit", &aResult.mAllowSubmit) || !aReader.Flag("hasapp", &aResult.mHasApp) ||
        !aReader.Flag("hasattachment", &aResult.mHasAttachment) ||
        !aReader.Record("attachment", &aResult.mAttachmentPath))
        return false;
    while (!aReader.AtEnd())
    {
        std::pair<std::string, std::string> aField;
        if (!aReader.Record("fieldname", &aField.first) || !aReader.Record("fieldvalue", &aField.second))
            return false;
        aResult.mFields.push_back(std::move(aField));
    }
    *theHandOver = std::move(aResult);
    return true;
}
} // namespace Ovra
