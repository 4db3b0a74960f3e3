/*
 * Turns a file or string into a stream of XML items, one NextElement call at a time. Characters
 * come from ReadChar, which drains mBufferedText first (string sources, a pushed-back '<' and
 * generated end tags) and otherwise calls the reader picked by SetEncodingType or by OpenFile's
 * mark detection. ReadItem runs a character-level state machine over one item; ItemState holds
 * that item's attribute progress, and mSection keeps the path of open elements across calls. A
 * successful OpenFile or SetStringSource resets the parse state through Init, so one of them must
 * come before NextElement.
 */
#include "ovraappframework/foundation/XMLParser.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"

#include <cstdio>

namespace Ovra
{
namespace
{
// Returned for any character above U+FFFF, including every well-formed UTF-16 surrogate pair.
const uint16_t REPLACEMENT_CHAR = 0xFFFD;

bool IsSpaceCode(uint32_t theCode)
{
    // Space plus tab, line feed, vertical tab, form feed and carriage return (codes 9 to 13).
    return theCode == ' ' || (theCode >= '\t' && theCode <= '\r');
}

// Element strings keep the low 8 bits of each character.
char Low8(uint16_t theChar)
{
    return static_cast<char>(theChar & 0xFF);
}

bool EndsWith(const std::string& theString, char theChar)
{
    return !theString.empty() && theString.back() == theChar;
}
} // namespace

// What one item has seen so far; reset at the start of every item.
struct XMLParser::ItemState
{
    // Set by white space once the item has a value. The next character turns it into one blank in
    // text or into an attribute boundary in a start tag. Trailing white space is dropped because
    // no character follows it.
    bool mPendingSpace = false;
    bool mInQuote = false;
    // Lets an empty quoted value such as a="" count as given, so the next space ends that
    // attribute.
    bool mQuoteClosed = false;
    bool mInAttributes = false;
    bool mSeenEquals = false;
    std::wstring mAttributeName;
    std::wstring mAttributeValue;
    // Set only when '>' itself finished the last attribute, so FinishStartTag checks that value
    // for a closing '/'.
    bool mHasLastAttribute = false;
    std::string mLastAttributeKey;
};

// Starts as UTF-8 until OpenFile detects otherwise or SetEncodingType changes it.
XMLParser::XMLParser() : mGetCharFunc(&XMLParser::ReadCharUTF8) {}

XMLParser::~XMLParser()
{
    if (mFile != nullptr)
        PakFClose(mFile);
}

void XMLParser::SetEncodingType(XMLEncoding theEncoding)
{
    switch (theEncoding)
    {
    case SINGLE_BYTE:
        mGetCharFunc = &XMLParser::ReadCharSingleByte;
        break;
    case UTF8:
        mGetCharFunc = &XMLParser::ReadCharUTF8;
        break;
    case UTF16:
        mGetCharFunc = &XMLParser::ReadCharUTF16;
        break;
    case UTF16_LE:
        mGetCharFunc = &XMLParser::ReadCharUTF16LE;
        break;
    case UTF16_BE:
        mGetCharFunc = &XMLParser::ReadCharUTF16BE;
        break;
    default:
        // An unknown value changes nothing and leaves mark detection on.
        return;
    }
    mForcedEncodingType = true;
}

bool XMLParser::OpenFile(const std::string& theFileName)
{
    if (mFile != nullptr)
        PakFClose(mFile);
    mFile = PakFOpen(theFileName.c_str(), "r");
    if (mFile == nullptr)
    {
        // With no file there is no line to report; Init is not run on this path.
        mLineNum = 0;
        Fail("Unable to open file " + theFileName);
        return false;
    }

    if (!mForcedEncodingType)
    {
        // The mark stays in the input for the reader to skip. Reading it raw and seeking
        // back suits archive entries and loose files alike (ungetc promises only one byte,
        // and the archive's getc skips carriage returns).
        mGetCharFunc = &XMLParser::ReadCharSingleByte;
        uint8_t aMark[3];
        int aCount = PakFRead(aMark, 1, 3, mFile);
        // FF FE and FE FF both pick ReadCharUTF16, whose first unit then sets the byte order. EF
        // BB BF picks UTF-8, whose reader drops the mark as the first character.
        if (aCount >= 2 && ((aMark[0] == 0xFF && aMark[1] == 0xFE) || (aMark[0] == 0xFE && aMark[1] == 0xFF)))
            mGetCharFunc = &XMLParser::ReadCharUTF16;
        if (aCount >= 3 && aMark[0] == 0xEF && aMark[1] == 0xBB && aMark[2] == 0xBF)
            mGetCharFunc = &XMLParser::ReadCharUTF8;
        PakFSeek(mFile, 0, SEEK_SET);
    }

    mFileName = theFileName;
    // Init sets mFirstChar and clears mByteSwap, which the readers need in order to recognize the
    // mark.
    Init();
    return true;
}

void XMLParser::SetStringSource(const std::wstring& theString)
{
    if (mFile != nullptr)
    {
        PakFClose(mFile);
        mFile = nullptr;
    }
    mFileName.clear();
    Init();
    mBufferedText.clear();
    mBufferedText.reserve(theString.size());
    // Stored reversed so that back() is the next character: "ab" becomes {'b', 'a'}.
    for (auto anIt = theString.rbegin(); anIt != theString.rend(); ++anIt)
    {
        uint32_t aCode = static_cast<uint32_t>(*anIt);
        // Where wchar_t is 32 bits, codes above U+FFFF become U+FFFD.
        mBufferedText.push_back(aCode > 0xFFFF ? REPLACEMENT_CHAR : static_cast<uint16_t>(aCode));
    }
}

void XMLParser::SetStringSource(const std::string& theString)
{
    SetStringSource(StringToWString(theString));
}

void XMLParser::Init()
{
    mSection.clear();
    mErrorText.clear();
    mLineNum = 1;
    mHasFailed = false;
    // Readers treat only the first character of a new input as a possible byte-order mark.
    mFirstChar = true;
    mByteSwap = false;
}

void XMLParser::Fail(const std::string& theErrorText)
{
    mHasFailed = true;
    mErrorText = theErrorText;
}

bool XMLParser::AddAttribute(XMLElement* theElement, const std::string& theAttributeKey,
                             const std::string& theAttributeValue)
{
    // For a repeated name, the map keeps the last value while the vector records every occurrence.
    auto aResult = theElement->mAttributes.insert({theAttributeKey, theAttributeValue});
    if (!aResult.second)
        aResult.first->second = theAttributeValue;
    if (theAttributeKey != "/")
        theElement->mAttributeVector.emplace_back(theAttributeKey, theAttributeValue);
    return aResult.second;
}

bool XMLParser::ReadCharSingleByte(uint16_t* theChar, bool*)
{
    uint8_t aByte;
    if (PakFRead(&aByte, 1, 1, mFile) != 1)
        return false;
    // Latin-1: each byte is its own code, 0 to 255.
    mFirstChar = false;
    *theChar = aByte;
    return true;
}

bool XMLParser::ReadCharUTF8(uint16_t* theChar, bool* theError)
{
    for (;;)
    {
        uint8_t aLead;
        if (PakFRead(&aLead, 1, 1, mFile) != 1)
            return false;

        uint32_t aValue;
        int aCount;
        if (aLead < 0x80)
        {
            aValue = aLead;
            aCount = 0;
        }
        else if ((aLead & 0xE0) == 0xC0)
        {
            aValue = aLead & 0x1F;
            aCount = 1;
        }
        else if ((aLead & 0xF0) == 0xE0)
        {
            aValue = aLead & 0x0F;
            aCount = 2;
        }
        else if ((aLead & 0xF8) == 0xF0)
        {
            aValue = aLead & 0x07;
            aCount = 3;
        }
        else if ((aLead & 0xFC) == 0xF8)
        {
            // Five-byte sequences are accepted; their values exceed U+FFFF and become U+FFFD
            // below.
            aValue = aLead & 0x03;
            aCount = 4;
        }
        else
        {
            // A continuation byte without a lead, or a lead of six bytes and more.
            *theError = true;
            return false;
        }

        uint8_t aSecond = 0;
        for (int i = 0; i < aCount; ++i)
        {
            uint8_t aByte;
            if (PakFRead(&aByte, 1, 1, mFile) != 1 || (aByte & 0xC0) != 0x80)
            {
                *theError = true;
                return false;
            }
            if (i == 0)
                aSecond = aByte;
            // E2 82 AC: the lead gives 2 with two continuation bytes, then (2 << 6 | 0x02) << 6 |
            // 0x2C = 0x20AC.
            aValue = (aValue << 6) | (aByte & 0x3F);
        }

        // Overlong forms are C0 or C1 leads, E0 with a second byte below A0, F0 below 90, and F8
        // below 88; each value fits in fewer bytes.
        bool anOverlong = (aCount == 1 && (aLead & 0x1E) == 0) ||
                          (aCount == 2 && (aLead & 0x0F) == 0 && (aSecond & 0x20) == 0) ||
                          (aCount == 3 && (aLead & 0x07) == 0 && (aSecond & 0x30) == 0) ||
                          (aCount == 4 && (aLead & 0x03) == 0 && (aSecond & 0x38) == 0);
        // Surrogate code points and the noncharacters U+FFFE and U+FFFF are rejected.
        if (anOverlong || (aValue >= 0xD800 && aValue <= 0xDFFF) || aValue == 0xFFFE || aValue == 0xFFFF)
        {
            *theError = true;
            return false;
        }
        if (aValue > 0xFFFF)
            aValue = REPLACEMENT_CHAR;

        bool aFirst = mFirstChar;
        mFirstChar = false;
        // U+FEFF is dropped only as the first character, and the loop then reads the next one.
        if (aFirst && aValue == 0xFEFF)
            continue;
        *theChar = static_cast<uint16_t>(aValue);
        return true;
    }
}

bool XMLParser::ReadCharUTF16(uint16_t* theChar, bool* theError)
{
    // mByteSwap starts false, so without a mark the units are read little-endian.
    return ReadUTF16Char(theChar, theError, mByteSwap, true);
}

bool XMLParser::ReadCharUTF16LE(uint16_t* theChar, bool* theError)
{
    return ReadUTF16Char(theChar, theError, false, false);
}

bool XMLParser::ReadCharUTF16BE(uint16_t* theChar, bool* theError)
{
    return ReadUTF16Char(theChar, theError, true, false);
}

// A lone byte at the end is no unit and ends the input.
bool XMLParser::ReadUTF16Unit(uint16_t* theUnit, bool theBigEndian)
{
    uint8_t aBytes[2];
    if (PakFRead(aBytes, 1, 2, mFile) != 2)
        return false;
    *theUnit = theBigEndian ? static_cast<uint16_t>(aBytes[0] << 8 | aBytes[1])
                            : static_cast<uint16_t>(aBytes[1] << 8 | aBytes[0]);
    return true;
}

bool XMLParser::ReadUTF16Char(uint16_t* theChar, bool* theError, bool theBigEndian, bool theMark)
{
    uint16_t aUnit;
    if (!ReadUTF16Unit(&aUnit, theBigEndian))
        return false;
    // Bytes FE FF read little-endian give 0xFFFE, so mByteSwap turns on and every later unit is
    // read big-endian. FF FE gives 0xFEFF and keeps little-endian.
    if (theMark && mFirstChar && (aUnit == 0xFEFF || aUnit == 0xFFFE))
    {
        mFirstChar = false;
        mByteSwap = aUnit == 0xFFFE;
        theBigEndian = mByteSwap;
        if (!ReadUTF16Unit(&aUnit, theBigEndian))
            return false;
    }
    mFirstChar = false;

    // A low surrogate with no high surrogate before it.
    if (aUnit >= 0xDC00 && aUnit <= 0xDFFF)
    {
        *theError = true;
        return false;
    }
    if (aUnit >= 0xD800 && aUnit <= 0xDBFF)
    {
        uint16_t aLow;
        if (!ReadUTF16Unit(&aLow, theBigEndian) || aLow < 0xDC00 || aLow > 0xDFFF)
        {
            *theError = true;
            return false;
        }
        // A valid pair codes a character above U+FFFF, which is reduced to U+FFFD.
        aUnit = REPLACEMENT_CHAR;
    }
    *theChar = aUnit;
    return true;
}

bool XMLParser::ReadChar(uint16_t* theChar, bool* theReaderError)
{
    *theReaderError = false;
    // Buffered characters come first, even while a file is open.
    if (!mBufferedText.empty())
    {
        *theChar = mBufferedText.back();
        mBufferedText.pop_back();
    }
    else if (mFile == nullptr)
    {
        // The end of a string source.
        return false;
    }
    else
    {
        bool anError = false;
        if (!(this->*mGetCharFunc)(theChar, &anError))
        {
            if (anError)
            {
                // Nothing after a bad sequence is read.
                Fail("Illegal Character");
                *theReaderError = true;
                PakFClose(mFile);
                mFile = nullptr;
            }
            return false;
        }
    }
    // Buffered characters are counted too, so a string source's lines are numbered. Pushed-back
    // text never holds a newline, so no line is counted twice.
    if (*theChar == '\n')
        ++mLineNum;
    return true;
}

void XMLParser::PushText(const std::string& theText)
{
    // Reversed like a string source; the unsigned cast keeps bytes 0x80 to 0xFF from
    // sign-extending.
    for (auto anIt = theText.rbegin(); anIt != theText.rend(); ++anIt)
        mBufferedText.push_back(static_cast<unsigned char>(*anIt));
}

bool XMLParser::NextElement(XMLElement* theElement)
{
    for (;;)
    {
        if (!ReadItem(theElement))
            return false;
        // Comments are skipped here, so a caller sees them only with mAllowComments set.
        if (theElement->mType != TYPE_COMMENT || mAllowComments)
            return true;
    }
}

bool XMLParser::ReadItem(XMLElement* theElement)
{
    // The element is reused between calls, so every field is reset. mSection is copied before this
    // item can change it.
    theElement->mType = TYPE_NONE;
    theElement->mSection = mSection;
    theElement->mValue.clear();
    theElement->mInstruction.clear();
    theElement->mAttributes.clear();
    theElement->mAttributeVector.clear();
    ItemState aState;

    for (;;)
    {
        uint16_t aChar;
        bool aReaderError;
        if (!ReadChar(&aChar, &aReaderError))
        {
            // An element still open means the document was cut off; a reader error
            // between items keeps its own message.
            if (theElement->mType != TYPE_NONE || (!mSection.empty() && !aReaderError))
                Fail("Unexpected End of File");
            // At the end of the input with no open element, this is the normal end: false without
            // a failure.
            return false;
        }

        XMLElementType aType = theElement->mType;
        if (aType == TYPE_COMMENT)
        {
            // Comment text gathers until it ends in "-->", which is cut off; quotes and '<' have
            // no effect here.
            std::string& aText = theElement->mInstruction;
            aText += Low8(aChar);
            size_t aSize = aText.size();
            if (aChar == '>' && aSize >= 3 && aText[aSize - 2] == '-' && aText[aSize - 3] == '-')
            {
                aText.resize(aSize - 3);
                break;
            }
            continue;
        }
        if (aType == TYPE_INSTRUCTION)
        {
            // The name ends at the first white space. That white space and everything after it go
            // to mInstruction, and "?>" is cut from whichever string holds it.
            bool aToInstruction = !theElement->mInstruction.empty() || IsSpaceCode(aChar);
            std::string& aText = aToInstruction ? theElement->mInstruction : theElement->mValue;
            aText += Low8(aChar);
            size_t aSize = aText.size();
            if (aChar == '>' && aSize >= 2 && aText[aSize - 2] == '?')
            {
                aText.resize(aSize - 2);
                break;
            }
            continue;
        }

        if (aChar == '"')
        {
            // Quotes toggle in every item type but are kept only in text, so a tag's quoted value
            // is stored without them.
            aState.mInQuote = !aState.mInQuote;
            if (!aState.mInQuote)
                aState.mQuoteClosed = true;
            if (aType == TYPE_NONE || aType == TYPE_ELEMENT)
                AddChar(theElement, aState, aChar);
            continue;
        }
        // Quoted characters skip the '<', '>' and white-space rules below.
        if (aState.mInQuote)
        {
            AddChar(theElement, aState, aChar);
            continue;
        }
        if (aChar == '<')
        {
            if (aType == TYPE_ELEMENT)
            {
                // The '<' ends the text and is pushed back to start the next item.
                mBufferedText.push_back('<');
                break;
            }
            if (aType == TYPE_NONE)
            {
                theElement->mType = TYPE_START;
                continue;
            }
            Fail("Unexpected '<'");
            return false;
        }
        if (aChar == '>')
        {
            if (aType == TYPE_START)
            {
                FinishStartTag(theElement, aState);
                break;
            }
            if (aType == TYPE_END)
            {
                if (!FinishEndTag(theElement))
                    return false;
                break;
            }
            Fail("Unexpected '>'");
            return false;
        }
        // Only directly after '<', before any name character.
        if (aType == TYPE_START && theElement->mValue.empty() && (aChar == '/' || aChar == '?'))
        {
            theElement->mType = aChar == '/' ? TYPE_END : TYPE_INSTRUCTION;
            continue;
        }
        if (IsSpaceCode(aChar & 0xFF))
        {
            if (!theElement->mValue.empty())
                aState.mPendingSpace = true;
            if (aType == TYPE_START && theElement->mValue == "!--")
                theElement->mType = TYPE_COMMENT;
            continue;
        }
        // White space was handled above, so this catches the remaining control codes 0 to 8 and 14
        // to 31.
        if (aChar <= 32)
        {
            Fail("Illegal Character");
            return false;
        }
        AddChar(theElement, aState, aChar);
    }

    // Applied once the item is complete, to a tag name, text or instruction name alike.
    theElement->mValue = XMLDecodeString(theElement->mValue);
    return true;
}

void XMLParser::AddChar(XMLElement* theElement, ItemState& theState, uint16_t theChar)
{
    if (theElement->mType == TYPE_NONE)
        theElement->mType = TYPE_ELEMENT;
    if (theElement->mType == TYPE_START)
    {
        AddTagChar(theElement, theState, theChar);
        return;
    }
    if (theState.mPendingSpace)
    {
        // Each run of white space inside text becomes exactly one blank, so "a \n b" reads as "a
        // b".
        theElement->mValue += ' ';
        theState.mPendingSpace = false;
    }
    theElement->mValue += Low8(theChar);
}

void XMLParser::AddTagChar(XMLElement* theElement, ItemState& theState, uint16_t theChar)
{
    // A quoted '=' is part of the name or value being built.
    bool anEquals = theChar == '=' && !theState.mInQuote;
    // A pending space decides whether the attribute in progress is complete. Without '=', any
    // character other than '=' starts a new attribute; after '=', the value must have begun, so "a
    // = b" and "a= b" still pair name and value.
    if (theState.mPendingSpace)
    {
        if (!theState.mInAttributes)
        {
            theState.mInAttributes = true;
            theState.mSeenEquals = false;
        }
        else if ((!theState.mSeenEquals && !anEquals) ||
                 (theState.mSeenEquals && (!theState.mAttributeValue.empty() || theState.mQuoteClosed)))
        {
            AddBuiltAttribute(theElement, theState);
            theState.mHasLastAttribute = false;
            theState.mLastAttributeKey.clear();
        }
        theState.mPendingSpace = false;
    }

    // Before the first space, every character belongs to the tag name.
    if (!theState.mInAttributes)
        theElement->mValue += Low8(theChar);
    else if (anEquals)
    {
        theState.mSeenEquals = true;
        theState.mQuoteClosed = false;
    }
    else if (!theState.mSeenEquals)
        theState.mAttributeName += static_cast<wchar_t>(theChar);
    else
        theState.mAttributeValue += static_cast<wchar_t>(theChar);
}

void XMLParser::AddBuiltAttribute(XMLElement* theElement, ItemState& theState)
{
    // Names and values are decoded and narrowed only here, once each.
    std::string aKey = WStringToOvraString(WXMLDecodeString(theState.mAttributeName));
    std::string aValue = WStringToOvraString(WXMLDecodeString(theState.mAttributeValue));
    AddAttribute(theElement, aKey, aValue);
    // Remembered so that FinishStartTag can find the value a trailing '/' may end.
    theState.mLastAttributeKey = aKey;
    theState.mAttributeName.clear();
    theState.mAttributeValue.clear();
    theState.mSeenEquals = false;
}

void XMLParser::FinishStartTag(XMLElement* theElement, ItemState& theState)
{
    bool anEmptyElement = false;
    // <a b=1 /> leaves "/" as the unfinished name: an empty element whose '/' is not stored.
    if (theState.mAttributeName == L"/")
        anEmptyElement = true;
    else
    {
        if (!theState.mAttributeName.empty())
        {
            // <a b=1/> builds b with the value "1/"; the '/' is then removed from the map and from
            // the vector's latest b entry, and the tag counts as empty.
            AddBuiltAttribute(theElement, theState);
            theState.mHasLastAttribute = true;
        }
        if (theState.mHasLastAttribute)
        {
            // A closing '/' written into the last value; the value was decoded once already.
            const std::string& aKey = theState.mLastAttributeKey;
            auto anIt = theElement->mAttributes.find(aKey);
            if (anIt != theElement->mAttributes.end() && EndsWith(anIt->second, '/'))
            {
                anIt->second.pop_back();
                for (auto aPair = theElement->mAttributeVector.rbegin();
                     aPair != theElement->mAttributeVector.rend(); ++aPair)
                {
                    if (aPair->first == aKey)
                    {
                        aPair->second = anIt->second;
                        break;
                    }
                }
                anEmptyElement = true;
            }
        }
        else if (EndsWith(theElement->mValue, '/'))
        {
            theElement->mValue.pop_back();
            anEmptyElement = true;
        }
    }

    if (anEmptyElement)
    {
        // The matching end tag is queued for the next NextElement call. In section "Properties",
        // <String/> makes the section "Properties/String", and the queued </String> returns it to
        // "Properties".
        PushText("</" + theElement->mValue + ">");
        theState.mAttributeName.clear();
    }
    if (!mSection.empty())
        mSection += '/';
    mSection += theElement->mValue;
}

bool XMLParser::FinishEndTag(XMLElement* theElement)
{
    size_t aSlash = mSection.rfind('/');
    // Only an empty path has no slash and nothing to close.
    if (aSlash == std::string::npos && mSection.empty())
    {
        Fail("Unexpected End");
        return false;
    }
    // With "A/B" and "</B>", the last name is "B" and the path shrinks to "A".
    std::string aLastName = aSlash == std::string::npos ? mSection : mSection.substr(aSlash + 1);
    if (aLastName != theElement->mValue)
    {
        Fail("End '" + theElement->mValue + "' Doesn't Match Start '" + aLastName + "'");
        return false;
    }
    mSection.resize(aSlash == std::string::npos ? 0 : aSlash);
    return true;
}
} // namespace Ovra
