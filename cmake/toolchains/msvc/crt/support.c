/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* What code compiled in Visual C++ 2008's ABI refers to and msvcr90.dll
   does not export: in MSVC these come from the static part of the C runtime
   (msvcrt.lib), which is not to be had here. Linked into every image of the
   msvc32 build. */

/* referenced by every object that uses floating point */
int _fltused = 0x9875;

/* RTTI type descriptors point at type_info's vftable; nothing calls
   through it, but the symbol must exist. */
const void *const msvc_type_info_vftable[1] __asm__("??_7type_info@@6B@") = { 0 };

/* 64-bit division helpers the compiler calls on x86 (stdcall: the callee
   pops both operands; the result comes back in edx:eax). Written with
   32-bit and shift operations only, so they never call themselves. */
typedef unsigned long long u64;
typedef long long s64;

static u64 udivmod64(u64 n, u64 d, u64 *rem)
{
    u64 q = 0, r = 0;
    int i;
    if ((n >> 32) == 0 && (d >> 32) == 0) {
        unsigned int n32 = (unsigned int)n, d32 = (unsigned int)d;
        *rem = n32 % d32;
        return n32 / d32;
    }
    if (d >> 63) {
        if (n >= d) {
            *rem = n - d;
            return 1;
        }
        *rem = n;
        return 0;
    }
    for (i = 63; i >= 0; --i) {
        r = (r << 1) | ((n >> i) & 1);
        if (r >= d) {
            r -= d;
            q |= (u64)1 << i;
        }
    }
    *rem = r;
    return q;
}

u64 __stdcall msvc_aulldiv(u64 n, u64 d) __asm__("__aulldiv");
u64 __stdcall msvc_aullrem(u64 n, u64 d) __asm__("__aullrem");
s64 __stdcall msvc_alldiv(s64 n, s64 d) __asm__("__alldiv");
s64 __stdcall msvc_allrem(s64 n, s64 d) __asm__("__allrem");

u64 __stdcall msvc_aulldiv(u64 n, u64 d)
{
    u64 r;
    return udivmod64(n, d, &r);
}

u64 __stdcall msvc_aullrem(u64 n, u64 d)
{
    u64 r;
    udivmod64(n, d, &r);
    return r;
}

s64 __stdcall msvc_alldiv(s64 n, s64 d)
{
    u64 r, q;
    int negative = (n < 0) != (d < 0);
    q = udivmod64(n < 0 ? -(u64)n : (u64)n, d < 0 ? -(u64)d : (u64)d, &r);
    return negative ? -(s64)q : (s64)q;
}

s64 __stdcall msvc_allrem(s64 n, s64 d)
{
    u64 r;
    udivmod64(n < 0 ? -(u64)n : (u64)n, d < 0 ? -(u64)d : (u64)d, &r);
    return n < 0 ? -(s64)r : (s64)r;
}

/* __chkstk (alias __alloca_probe), called for a frame of more than a page:
   eax holds the frame's size. Each 4 KiB page is touched from the top down,
   so that the guard page grows the stack in order, then esp moves down by
   eax and the call returns to its caller's frame. */
__asm__(".text\n"
        ".globl __chkstk\n"
        ".globl __alloca_probe\n"
        "__chkstk:\n"
        "__alloca_probe:\n"
        "    pushl %ecx\n"
        "    leal 8(%esp), %ecx\n"
        "    cmpl $0x1000, %eax\n"
        "    jb 2f\n"
        "1:\n"
        "    subl $0x1000, %ecx\n"
        "    testl %eax, (%ecx)\n"
        "    subl $0x1000, %eax\n"
        "    cmpl $0x1000, %eax\n"
        "    jae 1b\n"
        "2:\n"
        "    subl %eax, %ecx\n"
        "    testl %eax, (%ecx)\n"
        "    movl %esp, %eax\n"
        "    movl %ecx, %esp\n"
        "    movl (%eax), %ecx\n"
        "    movl 4(%eax), %eax\n"
        "    pushl %eax\n"
        "    ret\n");
