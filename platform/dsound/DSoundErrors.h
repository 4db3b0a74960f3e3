// Result codes of the DirectSound stand-in with their Windows values.
#pragma once

#include "platform/win32/ResultCodes.h"

// Facility 0x878, severity error.
#define MAKE_DSHRESULT(theCode) (static_cast<HRESULT>(0x88780000u | static_cast<uint32_t>(theCode)))

// DS_OK is the shared success code. The error codes below come from MAKE_DSHRESULT, which ORs the
// code into 0x88780000, so DSERR_ALLOCATED (10) is 0x8878000A and DSERR_BADFORMAT (100) is
// 0x88780064. DSERR_GENERIC, DSERR_NOAGGREGATION and DSERR_NOINTERFACE are named entries that take
// general COM values instead.
inline constexpr HRESULT DS_OK = S_OK;

// The codes shared with DirectDraw's invalid-parameter and unsupported codes carry the
// DirectDraw names; out-of-memory is reported as E_OUTOFMEMORY.
#define OVRA_DSOUND_RESULTS(NAMED, ALIAS)                                                                    \
    NAMED(DSERR_ALLOCATED, MAKE_DSHRESULT(10))                                                               \
    NAMED(DSERR_CONTROLUNAVAIL, MAKE_DSHRESULT(30))                                                          \
    ALIAS(DSERR_INVALIDPARAM, E_INVALIDARG)                                                                  \
    NAMED(DSERR_INVALIDCALL, MAKE_DSHRESULT(50))                                                             \
    NAMED(DSERR_GENERIC, E_FAIL)                                                                             \
    NAMED(DSERR_PRIOLEVELNEEDED, MAKE_DSHRESULT(70))                                                         \
    ALIAS(DSERR_OUTOFMEMORY, E_OUTOFMEMORY)                                                                  \
    NAMED(DSERR_BADFORMAT, MAKE_DSHRESULT(100))                                                              \
    ALIAS(DSERR_UNSUPPORTED, E_NOTIMPL)                                                                      \
    NAMED(DSERR_NODRIVER, MAKE_DSHRESULT(120))                                                               \
    NAMED(DSERR_ALREADYINITIALIZED, MAKE_DSHRESULT(130))                                                     \
    NAMED(DSERR_NOAGGREGATION, CLASS_E_NOAGGREGATION)                                                        \
    NAMED(DSERR_BUFFERLOST, MAKE_DSHRESULT(150))                                                             \
    NAMED(DSERR_OTHERAPPHASPRIO, MAKE_DSHRESULT(160))                                                        \
    NAMED(DSERR_UNINITIALIZED, MAKE_DSHRESULT(170))                                                          \
    NAMED(DSERR_NOINTERFACE, E_NOINTERFACE)

// The same declaring macro is passed for both kinds of entry. In this expansion an alias such as
// DSERR_INVALIDPARAM is declared just like a named code and carries the value of E_INVALIDARG.
OVRA_DSOUND_RESULTS(OVRA_DECLARE_RESULT, OVRA_DECLARE_RESULT)
