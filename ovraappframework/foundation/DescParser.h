// Reader of descriptor files: commands of words, numbers, quoted strings and parenthesised
// lists, cut by ';' (or by lines starting in the first column), '#' comments at line
// start, and named values (defines). A subclass supplies the commands through
// HandleCommand. Files are read through the pak layer, so they may lie in an archive.
// Limits: lists nest at most MAX_LIST_DEPTH deep.
#pragma once

#include "ovraappframework/foundation/DataElement.h"

#include <map>
#include <string>
#include <vector>

namespace Ovra
{
class DescParser
{
public:
    enum
    {
        CMDSEP_SEMICOLON = 1,
        CMDSEP_NO_INDENT = 2
    };

    static constexpr int MAX_LIST_DEPTH = 64;

    typedef std::map<std::string, DataElement*> DataElementMap;

    int mCmdSep;
    std::string mError;
    // The line on which the command being parsed begins; 0 outside LoadDescriptor.
    int mCurrentLineNum;
    // The command being collected or parsed, without comments.
    std::string mCurrentLine;
    // Keyed by the upper-case name. The subclass that fills it deletes the values.
    DataElementMap mDefineMap;

public:
    // Every failure is reported here; the base keeps the text and returns false.
    virtual bool Error(const std::string& theError);
    virtual DataElement* FindDefine(const std::string& theName);
    // theParams holds the command word, then the arguments. False stops the file.
    virtual bool HandleCommand(ListDataElement& theParams) = 0;

    DescParser();
    virtual ~DescParser();
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Whether the text is a value rather than a define name: a digit, '-', '+' or a quote first.
    static bool IsLiteral(const std::string& theString);
    // Strips the enclosing quotes; a doubled quote inside stands for one.
    static std::string Unquote(const std::string& theString);
    // Copies theSrc into theDest with every define name replaced by a copy of its value
    // and quoted items unquoted.
    bool DereferenceList(ListDataElement* theSrc, ListDataElement* theDest);

    // Text of a value as stored: "(a, (b, c))" for lists.
    static std::string DataElementToString(const DataElement* theDataElement);
    bool DataToString(DataElement* theSource, std::string* theString);
    bool DataToInt(DataElement* theSource, int* theInt);
    bool DataToStringVector(DataElement* theSource, std::vector<std::string>* theStringVector);
    bool DataToList(DataElement* theSource, ListDataElement* theList);
    bool DataToIntVector(DataElement* theSource, std::vector<int>* theIntVector);
    bool DataToDoubleVector(DataElement* theSource, std::vector<double>* theDoubleVector);

    // Tokenises theString into theList. theStringPos is the read position shared with nested
    // lists; null starts at 0.
    bool ParseToList(const std::string& theString, ListDataElement* theList, bool expectListEnd,
                     int* theStringPos);
    bool ParseDescriptorLine(const std::string& theDescriptorLine);
    // False when the file cannot be read or at the first failing command; the commands
    // before it stay executed.
    bool LoadDescriptor(const std::string& theFileName);

private:
    bool ParseToListAt(const std::string& theString, ListDataElement* theList, bool expectListEnd,
                       int* theStringPos, int theDepth);
};
} // namespace Ovra
