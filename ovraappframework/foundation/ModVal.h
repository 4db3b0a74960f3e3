// Run-time tweakable constants, a developer facility. A literal written as M(5),
// M(2.5f), M("text") (or M1 ... M9) reads as its compiled value until ReparseModValues
// re-reads the program's source files and stores the literal now written at that spot.
// Uses: Common (file dates, formatting), the platform's files and message boxes.
// Limits: main thread only; the source files are found by the path the compiler was given
// (__FILE__), relative to the current folder when that path is relative. Each use keeps a
// static ModValSite and lists its address in the linker section "ovra_modval", which the
// reparse walks; the listing is a link-time address, so sites need PIE or non-PIC code.
// Include this header after all others: the macro M claims the name M (a common template
// parameter name) in everything read after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Ovra
{
struct ModValStorage
{
    bool mOverridden = false; // a value from the source has been stored
    int mInt = 0;
    double mDouble = 0.0;
    std::string mString;
};

// The static record of one macro use. mKey: the source path as compiled, immediately
// followed by the use's ordinal in its file, ",", and its line.
struct ModValSite
{
    uint8_t mUnregistered; // not 0 until the site has its storage
    ModValStorage* mStorage;
    const char* mKey;
};

struct ModPointer
{
    ModValSite* mStrPtr;
    int mLineNum;
};

struct FileMod
{
    bool mHasMods = false;                  // a site of this file has been registered
    std::map<int, ModPointer> mModPointers; // by ordinal
};

typedef std::map<std::string, FileMod> ModValFileMap;

// Getters behind the macros; the int is the macro's number and goes unused.
int ModValInt(int, ModValSite* theSite, int theDefault);
double ModValDouble(int, ModValSite* theSite, double theDefault);
float ModValFloat(int, ModValSite* theSite, float theDefault);
// The stored text lives for the rest of the run.
const char* ModValString(int, ModValSite* theSite, const char* theDefault);

inline int ModVal(int theId, ModValSite* theSite, int theDefault)
{
    return ModValInt(theId, theSite, theDefault);
}
inline double ModVal(int theId, ModValSite* theSite, double theDefault)
{
    return ModValDouble(theId, theSite, theDefault);
}
inline float ModVal(int theId, ModValSite* theSite, float theDefault)
{
    return ModValFloat(theId, theSite, theDefault);
}
inline const char* ModVal(int theId, ModValSite* theSite, const char* theDefault)
{
    return ModValString(theId, theSite, theDefault);
}

// Gives the site its storage and marks its file as having tweaks.
ModValStorage* RegisterModVal(ModValSite* theSite);
ModValStorage* PatchModValSite(ModValSite* theSite);

// A tweak literal that is theName stands for theValue.
void AddModValEnum(const std::string& theName, int theValue);

// Splits "<file><ordinal>,<line>". A file name ending in a digit cannot be told apart
// from the ordinal. The outputs are written only on success.
bool ParseModValKey(const std::string& theKey, std::string* theFileName, int* theOrdinal, int* theLine);

// Enters every site listed in the "ovra_modval" section into the file map.
void FindModValMarkers();
// Enters the sites whose keys split; true when at least one was entered.
bool ScanModValMarkers(ModValSite* const* theSites, size_t theCount);

// Re-reads every file with a registered site and stores the literals now written at its
// sites. True when a file is newer than the last reparse (or than the program at first);
// otherwise, and on every error, a message box says why and the result is false.
bool ReparseModValues();

// Literal parsers; each reads the text after the "(".
bool ParseModValString(const char* theText, std::string* theValue);
bool ParseModValInt(const char* theText, int* theValue);
bool ParseModValDouble(const char* theText, double* theValue);

const ModValFileMap& GetModValFiles();
// Forgets the files, the named constants and the last reparse time, so that the next
// reparse walks the section again. Sites keep their storages. For tests.
void ResetModValState();
} // namespace Ovra

#define OVRA_MODVAL_TEXT2(x) #x
#define OVRA_MODVAL_TEXT(x) OVRA_MODVAL_TEXT2(x)
// The record is an ordinary static (one per use, shared across units for uses in inline
// functions); only its address goes into the section, since GCC cannot mix inline and
// plain statics in one named section. Copies of the listing made by inlining point to
// the same record.
#define OVRA_MODVAL_SITE()                                                                                   \
    (                                                                                                        \
        []() -> ::Ovra::ModValSite*                                                                          \
        {                                                                                                    \
            static ::Ovra::ModValSite aSite = {                                                              \
                1, nullptr, __FILE__ OVRA_MODVAL_TEXT(__COUNTER__) "," OVRA_MODVAL_TEXT(__LINE__)};          \
            __asm__(".pushsection ovra_modval,\"aw\"\n\t.balign %c1\n\t.dc.a %c0\n\t.popsection"             \
                    :                                                                                        \
                    : "i"(&aSite), "i"(sizeof(void*)));                                                      \
            return &aSite;                                                                                   \
        }())
#define OVRA_MODVAL(theId, theValue) ::Ovra::ModVal(theId, OVRA_MODVAL_SITE(), theValue)

#define M(theValue) OVRA_MODVAL(0, theValue)
#define M1(theValue) OVRA_MODVAL(1, theValue)
#define M2(theValue) OVRA_MODVAL(2, theValue)
#define M3(theValue) OVRA_MODVAL(3, theValue)
#define M4(theValue) OVRA_MODVAL(4, theValue)
#define M5(theValue) OVRA_MODVAL(5, theValue)
#define M6(theValue) OVRA_MODVAL(6, theValue)
#define M7(theValue) OVRA_MODVAL(7, theValue)
#define M8(theValue) OVRA_MODVAL(8, theValue)
#define M9(theValue) OVRA_MODVAL(9, theValue)
