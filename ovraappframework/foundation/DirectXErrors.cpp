/*
 * Names result codes by expanding the platform result lists into one table of value and name
 * pairs. The table is checked at compile time for repeated values and searched linearly at run
 * time.
 */
#include "ovraappframework/foundation/DirectXErrors.h"

#include "ovraappframework/foundation/Common.h"
#include "platform/d3d7/D3DErrors.h"
#include "platform/ddraw/DDrawErrors.h"
#include "platform/dsound/DSoundErrors.h"

namespace Ovra
{
namespace
{
struct ErrorName
{
    HRESULT mResult;
    const char* mName;
};

// Each listed result becomes an entry whose name is the spelling of the macro argument, produced
// by the # operator.
#define OVRA_ERROR_NAME(theName, theValue) {theName, #theName},

// clang-format off
constexpr ErrorName ERROR_NAMES[] = {
    OVRA_DDRAW_RESULTS(OVRA_ERROR_NAME, OVRA_SKIP_RESULT)
    OVRA_D3D_RESULTS(OVRA_ERROR_NAME, OVRA_SKIP_RESULT)
    OVRA_DSOUND_RESULTS(OVRA_ERROR_NAME, OVRA_SKIP_RESULT)
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
};
// clang-format on

#undef OVRA_ERROR_NAME

// Two names with one value would make the lookup depend on the order of the lists.
constexpr bool NamesHaveDistinctValues()
{
    for (const ErrorName& anEntry : ERROR_NAMES)
        for (const ErrorName& anOther : ERROR_NAMES)
            if (&anEntry != &anOther && anEntry.mResult == anOther.mResult)
                return false;
    return true;
}
static_assert(NamesHaveDistinctValues(), "a result code is named twice");
} // namespace

std::string GetDirectXErrorString(HRESULT theResult)
{
    for (const ErrorName& anEntry : ERROR_NAMES)
        if (anEntry.mResult == theResult)
            return anEntry.mName;
    // The cast to uint32_t prints a negative code as its bit pattern rather than relying on how %x
    // treats a signed value.
    return StrFormat("%x", static_cast<uint32_t>(theResult));
}
} // namespace Ovra
