// A fault inside the C library called from code built without frame pointers, which leaves
// RBP as any other register: here 0 while the library runs. Only the unwind tables lead
// from the library back to this function (RBP is saved and restored by its own prologue).
#include <cstdint>
#include <cstring>

void NoteThread();

__attribute__((noinline)) void FaultInLibc(uintptr_t theAddress)
{
    NoteThread();
    void* (*aMemset)(void*, int, size_t) = &std::memset;
    uintptr_t aValue = 0;
    uintptr_t aSize = 64;
    asm volatile("xorl %%ebp, %%ebp\n\t"
                 "call *%[fn]"
                 : "+D"(theAddress), "+S"(aValue), "+d"(aSize)
                 : [fn] "r"(aMemset)
                 : "rax", "rbp", "rcx", "r8", "r9", "r10", "r11", "memory", "cc", "xmm0", "xmm1", "xmm2",
                   "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13",
                   "xmm14", "xmm15");
}
