/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* Visual C++ 2008 declares the long double forms of <math.h> as inline
   functions over the double ones (long double is double there); Wine's
   header lacks them, and the C++ library's <cmath> uses them. */
#ifndef BONAVO_MSVC_MATH_H
#define BONAVO_MSVC_MATH_H
#include_next <math.h>
#ifdef __cplusplus
extern "C++" {
/* In each of these wrappers the explicit cast selects the double function by exact match, whatever
   overloads of that name are in scope. The call therefore cannot resolve to a long double overload
   that might lead back to the wrapper itself. */
inline long double acosl(long double x)
{
    return acos(double(x));
}
inline long double asinl(long double x)
{
    return asin(double(x));
}
inline long double atanl(long double x)
{
    return atan(double(x));
}
inline long double ceill(long double x)
{
    return ceil(double(x));
}
inline long double cosl(long double x)
{
    return cos(double(x));
}
inline long double coshl(long double x)
{
    return cosh(double(x));
}
inline long double expl(long double x)
{
    return exp(double(x));
}
inline long double fabsl(long double x)
{
    return fabs(double(x));
}
inline long double floorl(long double x)
{
    return floor(double(x));
}
inline long double logl(long double x)
{
    return log(double(x));
}
inline long double log10l(long double x)
{
    return log10(double(x));
}
inline long double sinl(long double x)
{
    return sin(double(x));
}
inline long double sinhl(long double x)
{
    return sinh(double(x));
}
inline long double sqrtl(long double x)
{
    return sqrt(double(x));
}
inline long double tanl(long double x)
{
    return tan(double(x));
}
inline long double tanhl(long double x)
{
    return tanh(double(x));
}
/* The arguments go through in atan2's order, so the first one, named x here, is the ordinate:
   atan2l(1, 0) is a quarter turn, while atan2l(0, 1) is 0. */
inline long double atan2l(long double x, long double y)
{
    return atan2(double(x), double(y));
}
/* The result takes the sign of the first argument, as with fmod: fmodl(-7, 3) is -1, not 2. */
inline long double fmodl(long double x, long double y)
{
    return fmod(double(x), double(y));
}
inline long double powl(long double x, long double y)
{
    return pow(double(x), double(y));
}
/* Returns a fraction of magnitude 0.5 up to but not including 1 and stores the power of two
   through e: 8 gives 0.5 with *e = 4. ldexpl(0.5, 4) turns that back into 8. */
inline long double frexpl(long double x, int *e)
{
    return frexp(double(x), e);
}
inline long double ldexpl(long double x, int e)
{
    return ldexp(double(x), e);
}
inline long double modfl(long double x, long double *i)
{
    /* modf wants a double *, and long double * is a distinct type even where both have the same
       size, so the whole part goes through a local. Both parts keep the sign of x: -2.75 stores -2
       and returns -0.75. */
    double whole;
    const double part = modf(double(x), &whole);
    *i = whole;
    return part;
}
}

/* The C99 forms that <cmath> names and neither msvcr90.dll nor Wine's
   header has: declared, so that <cmath> compiles; a call to one fails the
   link, which none of this project's code makes. */
extern "C" {
/* A using-declaration in <cmath> needs only a visible name, so prototypes without bodies are
   enough here. */
float __cdecl acoshf(float);
long double __cdecl acoshl(long double);
float __cdecl asinhf(float);
long double __cdecl asinhl(long double);
float __cdecl atanhf(float);
long double __cdecl atanhl(long double);
long double __cdecl cbrtl(long double);
float __cdecl erfcf(float);
long double __cdecl erfcl(long double);
float __cdecl erff(float);
long double __cdecl erfl(long double);
long double __cdecl exp2l(long double);
long double __cdecl expm1l(long double);
float __cdecl fdimf(float, float);
long double __cdecl fdiml(long double, long double);
float __cdecl fmaxf(float, float);
long double __cdecl fmaxl(long double, long double);
float __cdecl fminf(float, float);
long double __cdecl fminl(long double, long double);
long double __cdecl hypotl(long double, long double);
int __cdecl ilogbl(long double);
float __cdecl lgammaf(float);
long double __cdecl lgammal(long double);
long double __cdecl log1pl(long double);
long double __cdecl log2l(long double);
long double __cdecl logbl(long double);
long double __cdecl nearbyintl(long double);
float __cdecl nextafterf(float, float);
long double __cdecl nextafterl(long double, long double);
/* The direction argument is long double even in the float form, unlike nextafterf's. */
float __cdecl nexttowardf(float, long double);
long double __cdecl nexttowardl(long double, long double);
float __cdecl remainderf(float, float);
long double __cdecl remainderl(long double, long double);
long double __cdecl remquol(long double, long double, int *);
long double __cdecl scalblnl(long double, long);
long double __cdecl scalbnl(long double, int);
float __cdecl tgammaf(float);
long double __cdecl tgammal(long double);
}
#endif
#endif
