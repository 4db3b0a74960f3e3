// A pull parser for the small XML dialect of properties, manifest and level files: each
// NextElement call returns one start tag, end tag, run of text or instruction, and the
// parser stops with a message and a line number at the first error.
// Depends on the pak layer (files) and the string helpers (entities, conversions).
//
// Dialect: white space in text and end tags is trimmed and every inner run becomes one
// blank; quote characters in text are kept, and everything between them is taken as it
// stands; attribute values may be quoted or not (an unquoted '=' is a separator and is not
// stored, a quoted one belongs to the value); "<x/>" is reported as a start and an end
// item; comments need white space after "<!--" and are dropped unless allowed; control
// characters outside quotes are errors.
// Files are read byte by byte (Latin-1) unless they start with a UTF-8 or UTF-16 byte-order
// mark. Characters are 16-bit: anything above U+FFFF is read as U+FFFD.
#pragma once

#include "ovraappframework/foundation/XMLElement.h"

#include <cstdint>
#include <string>
#include <vector>

class PakFile;

namespace Ovra
{
enum XMLEncoding
{
    SINGLE_BYTE = 0,
    UTF8 = 1,
    UTF16 = 2, // byte order from a leading mark, little-endian without one
    UTF16_LE = 3,
    UTF16_BE = 4
};

class XMLParser
{
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Before OpenFile it also turns off the byte-order-mark detection; later it only
    // changes the reader for the characters still to come.
    void SetEncodingType(XMLEncoding theEncoding);
    bool OpenFile(const std::string& theFileName);
    void SetStringSource(const std::wstring& theString);
    void SetStringSource(const std::string& theString);

    // False at the end of the input or on failure; HasFailed tells which.
    bool NextElement(XMLElement* theElement);

    bool HasFailed() const { return mHasFailed; }
    std::string GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    std::string mFileName;
    std::string mErrorText;
    int mLineNum = 0;
    PakFile* mFile = nullptr;
    bool mHasFailed = false;
    bool mAllowComments = false;
    // Read before any further input, last character first: a string source, characters
    // pushed back and the end tags of empty-element tags.
    std::vector<uint16_t> mBufferedText;
    std::string mSection;

protected:
    typedef bool (XMLParser::*GetCharFunc)(uint16_t* theChar, bool* theError);

    // Each reader returns true with a character; false at the end of the input, with
    // theError set when the bytes were no valid character.
    bool ReadCharSingleByte(uint16_t* theChar, bool* theError);
    bool ReadCharUTF8(uint16_t* theChar, bool* theError);
    bool ReadCharUTF16(uint16_t* theChar, bool* theError);
    bool ReadCharUTF16LE(uint16_t* theChar, bool* theError);
    bool ReadCharUTF16BE(uint16_t* theChar, bool* theError);

    void Init();
    void Fail(const std::string& theErrorText);
    // Returns true when the name was new; "/" goes into the map only.
    bool AddAttribute(XMLElement* theElement, const std::string& theAttributeKey,
                      const std::string& theAttributeValue);

    GetCharFunc mGetCharFunc;
    bool mForcedEncodingType = false;
    bool mFirstChar = false;
    bool mByteSwap = false;

private:
    struct ItemState;

    bool ReadChar(uint16_t* theChar, bool* theReaderError);
    bool ReadUTF16Unit(uint16_t* theUnit, bool theBigEndian);
    bool ReadUTF16Char(uint16_t* theChar, bool* theError, bool theBigEndian, bool theMark);
    bool ReadItem(XMLElement* theElement);
    void AddChar(XMLElement* theElement, ItemState& theState, uint16_t theChar);
    void AddTagChar(XMLElement* theElement, ItemState& theState, uint16_t theChar);
    void AddBuiltAttribute(XMLElement* theElement, ItemState& theState);
    void FinishStartTag(XMLElement* theElement, ItemState& theState);
    bool FinishEndTag(XMLElement* theElement);
    void PushText(const std::string& theText);
};
} // namespace Ovra
