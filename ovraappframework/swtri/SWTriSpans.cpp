// The pick among the span kernels' lane sets.
#include "ovraappframework/swtri/SWTriSpanIsa.h"

namespace
{
const SWTriSpanFuncs NO_SPAN_FUNCS{};

// The set a test forced, if any.
const SWTriSpanFuncs* gForced = nullptr;
} // namespace

const SWTriSpanFuncs& SWTri_GetSpanFuncs(Ovra::BlitIsa theIsa)
{
#ifdef OVRA_SWTRI_X86
    return Ovra::PickSpanFuncs(theIsa, NO_SPAN_FUNCS, &SWTri_Sse2SpanFuncs(), &SWTri_Avx2SpanFuncs());
#else
    return Ovra::PickSpanFuncs<SWTriSpanFuncs>(theIsa, NO_SPAN_FUNCS, nullptr, nullptr);
#endif
}

const SWTriSpanFuncs& SWTri_ActiveSpanFuncs()
{
    static const SWTriSpanFuncs& sBest = SWTri_GetSpanFuncs(Ovra::BLIT_ISA_AVX2);
    return gForced != nullptr ? *gForced : sBest;
}

void SWTri_UseSpanIsa(Ovra::BlitIsa theIsa)
{
    gForced = &SWTri_GetSpanFuncs(theIsa);
}
