// The span kernels of each instruction set, built in files of their own so that they compile
// side by side; SWTri_GetSpanFuncs picks among them.
#pragma once

#include "ovraappframework/swtri/SWTriSpans.h"

#if defined(__x86_64__) || defined(__i386__)
#define OVRA_SWTRI_X86 1

const SWTriSpanFuncs& SWTri_Sse2SpanFuncs();
const SWTriSpanFuncs& SWTri_Avx2SpanFuncs();
#endif
