// Text, number and path helpers every layer of the framework uses.
// Byte strings hold 8-bit characters; wide strings hold 16-bit units in wchar_t (32-bit here).
// Case mapping and white space are ASCII only, whatever the locale. Paths accept '\' and
// '/' alike; every path that reaches the file system goes through the platform resolver.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>

namespace Ovra
{
typedef std::string OvraString;

// Case conversion: only A-Z and a-z change.
std::string StringToUpper(const std::string& theString);
std::string StringToLower(const std::string& theString);
std::wstring WStringToUpper(const std::wstring& theString);
std::wstring WStringToLower(const std::wstring& theString);
std::string Upper(const std::string& theString);
std::string Lower(const std::string& theString);
std::wstring WUpper(const std::wstring& theString);
std::wstring WLower(const std::wstring& theString);

// Latin-1: bytes widen by zero extension; a text holding a character above 0xFF narrows
// to "" (with a debug assertion).
std::wstring StringToWString(const std::string& theString);
std::string WStringToString(const std::wstring& theString);
OvraString StringToOvraString(const std::string& theString);
std::string OvraStringToString(const OvraString& theString);
OvraString WStringToOvraString(const std::wstring& theString);
std::wstring OvraStringToWString(const OvraString& theString);

// The text between the first and last character that is not space, \t, \n, \v, \f or \r.
std::string Trim(const std::string& theString);
std::wstring WTrim(const std::wstring& theString);

// Strict parsers: an optional leading '-', no '+' and no blanks. Integers accept "0x"/"X"
// as the second character for hexadecimal and wrap in 32 bits; decimals take no exponent.
// On failure the output is 0 and the result false.
bool StringToInt(std::string theString, int* theIntVal);
bool WStringToInt(std::wstring theString, int* theIntVal);
bool StringToDouble(std::string theString, double* theDoubleVal);
bool WStringToDouble(std::wstring theString, double* theDoubleVal);

// printf-style formatting of any length up to 160 * 2^13 characters; a longer result is
// cut there. Wide formats follow the C library: %ls for a wide string, %s for a byte one.
std::string VFormat(const char* theFormat, va_list theArgs);
std::string StrFormat(const char* theFormat, ...) __attribute__((format(printf, 1, 2)));
std::wstring WVFormat(const wchar_t* theFormat, va_list theArgs);
std::wstring WStrFormat(const wchar_t* theFormat, ...);

// Decimal digits with ',' between groups of three: 1234567 -> "1,234,567".
std::string GroupThousands(int theValue);

// Entities lt, amp, gt, quot, apos, nbsp (a plain space) and cr (a line feed); any other
// '&' is kept as it stands.
std::string XMLDecodeString(const std::string& theString);
std::wstring WXMLDecodeString(const std::wstring& theString);
// The inverse for writing XML; the second and later spaces of a run become "&nbsp;".
std::wstring WXMLEncodeString(const std::wstring& theString);

// ' ' -> '+'; tab, LF, CR, '%', '&', '+' and '?' -> "%XX"; other bytes unchanged.
std::string URLEncode(const std::string& theString);

// Replaces each "%name%" by its value in theVarMap, or removes it when the name is unknown.
// Each search starts again at the front, so values may bring in new markers; after 10000
// replacements the text so far is returned.
std::string ExpandPercentVariables(const std::string& theString,
                                   const std::map<std::string, std::string>& theVarMap);

// Index of theFind in theStr without case, or -1.
int StrFindNoCase(const char* theStr, const char* theFind);
// Whether theStr begins with thePrefix without case, comparing at most theMaxLength characters.
bool StrPrefixNoCase(const char* theStr, const char* thePrefix, int theMaxLength);
// strcmp over the lower-cased bytes: below 0, 0 or above 0.
int StrCompareNoCase(const char* theStr1, const char* theStr2);

// The system version, asked once and kept after the first successful answer.
bool IsWindows9x();
bool IsWindowsVistaOrLater();

// The folder for per-user files; stays empty unless set on Vista or later. A "\" is
// appended when the folder ends in no separator.
std::string GetAppDataFolder();
void SetAppDataFolder(const std::string& theFolder);

std::string GetCurrentDir();
std::string GetFullPath(const std::string& thePath);
// Resolves the leading "." and ".." components of theRelPath against theBaseDir; a path
// with a drive letter is returned as it is. The result uses one kind of separator: '\' when
// either text holds one, else '/'.
std::string ResolveRelativePath(const std::string& theRelPath, const std::string& theBaseDir);

std::string GetFileName(const std::string& thePath, bool noExtension = false);
std::string GetFileDir(const std::string& thePath, bool withSlash = false);
std::string RemoveTrailingSlash(const std::string& thePath);
std::string AddTrailingSlash(const std::string& thePath, bool backSlash = false);

// Creates every folder along thePath; failures (folders that exist) are ignored.
void CreateDirectories(const std::string& thePath);
// Removes a folder and everything in it. Symbolic links inside are removed as links and
// never entered. Paths shorter than two characters are refused.
bool DeleteTree(const std::string& thePath);
// Whether anything matches thePath; folders count and wildcards act as wildcards.
bool FileExists(const std::string& thePath);
// Last-write time in seconds since 1970 UTC, 0 when nothing is found.
int64_t GetFileDate(const std::string& theFileName);
// Opens a folder's access list to everybody through advapi32; false when it is missing.
bool GrantEveryoneFullAccess(const std::string& thePath);
} // namespace Ovra
