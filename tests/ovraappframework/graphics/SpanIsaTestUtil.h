// What the span-kernel tests share: the instruction sets to force in turn and their names.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"

#include <string>
#include <vector>

namespace ovratest
{
// Each instruction set the processor runs, the plain one included.
inline std::vector<Ovra::BlitIsa> SupportedIsas()
{
    std::vector<Ovra::BlitIsa> anIsas;
    for (Ovra::BlitIsa anIsa : {Ovra::BLIT_ISA_PLAIN, Ovra::BLIT_ISA_SSE2, Ovra::BLIT_ISA_AVX2})
        if (Ovra::IsBlitIsaSupported(anIsa))
            anIsas.push_back(anIsa);
    return anIsas;
}

inline std::string IsaName(Ovra::BlitIsa theIsa)
{
    return theIsa == Ovra::BLIT_ISA_PLAIN ? "plain" : theIsa == Ovra::BLIT_ISA_SSE2 ? "SSE2" : "AVX2";
}
} // namespace ovratest
