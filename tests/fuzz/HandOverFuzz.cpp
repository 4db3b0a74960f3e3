// The crash reporter's hand-over file: parsed, and what parses written again and parsed
// back to the same records.
#include "ovraappframework/crash/CrashHandOver.h"

#include <cstdint>
#include <string>

// Input that fails to parse is skipped. Anything that parses must write out to text that parses
// again with every field equal, or the process traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    // The bytes become the string directly, NULs included, with no file in between.
    const std::string aBytes(reinterpret_cast<const char*>(theData), theSize);
    Ovra::CrashHandOver aHandOver;
    if (!Ovra::ParseCrashHandOver(aBytes, &aHandOver))
        return 0;
    Ovra::CrashHandOver anAgain;
    if (!Ovra::ParseCrashHandOver(Ovra::WriteCrashHandOver(aHandOver), &anAgain))
        __builtin_trap();
    // Each field is compared one by one, so a single field lost or changed in the round trip
    // traps.
    if (anAgain.mTitle != aHandOver.mTitle || anAgain.mReport != aHandOver.mReport ||
        anAgain.mClipboardText != aHandOver.mClipboardText ||
        anAgain.mProductName != aHandOver.mProductName ||
        anAgain.mProductVersion != aHandOver.mProductVersion ||
        anAgain.mSubmitHost != aHandOver.mSubmitHost || anAgain.mAllowSubmit != aHandOver.mAllowSubmit ||
        anAgain.mHasApp != aHandOver.mHasApp || anAgain.mHasAttachment != aHandOver.mHasAttachment ||
        anAgain.mAttachmentPath != aHandOver.mAttachmentPath || anAgain.mFields != aHandOver.mFields)
        __builtin_trap();
    return 0;
}
