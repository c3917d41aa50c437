// The arithmetic of one cut, for any type E of the 80-bit extended format:
// long double where the hardware has that format, the integer xfloat
// elsewhere. Every formula is worked in E and rounded to double where its
// result is stored, at every named quantity and at every argument of sqrt,
// sin and cos, so every row comes out to the same bits wherever it is made.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "calc/calc.h"
#include "arith/xfloat.h"

// The extended type of this machine's tables.
using ext = std::conditional_t<LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, long double, xfloat>;

// Degrees to radians: 11 units in the last place above pi/180. The tables
// are made with this factor, not the nearest double, and their digits
// depend on it.
constexpr double radfactor = std::bit_cast<double>(std::uint64_t{0x3F91DF46A2529D44});

template <typename E>
double st(const E &v)
{
    return static_cast<double>(v);
}

// 2y in E rounded to double, which is 2y in double: a doubling is exact in
// both but where the double overflows, and then both give the infinity.
inline double twice(double y)
{
    return 2 * y;
}

// a + b and a - b, each rounded once in E and once to double where stored.
template <typename E>
double sumof(double a, double b)
{
    return st(E{a} + b);
}

template <typename E>
double differenceof(double a, double b)
{
    return st(E{a} - b);
}

// The radius on which the tool's nose centre moves round the sphere's
// centre: R + r, which is R itself for a sharp tool.
template <typename E>
double noseradius(const jobvals &j)
{
    return sumof<E>(j.sphrad, j.nose);
}

// With a nose radius r, the nose's arc touches the sphere at the step's
// inner corner, and XF and y are those of the tool's imaginary point, r
// along the bed and r across it from the nose's centre. With r = 0 every
// sum and difference with r is exact and the cut is the sharp tool's, to
// the bit; a sharp tool's table leaves them out (Nosed false), and works
// out R + r once, not once a cut.

// What a cut needs of the job, worked out once a table.
struct cutjob {
    double R;       // the nose centre's radius round the sphere's: R + r
    double nose;    // r
    double stkrad;  // the stock's radius
};

template <typename E>
cutjob cutjobof(const jobvals &j)
{
    return {noseradius<E>(j), j.nose, j.stkrad};
}

// The constant-X cut at r.x.
template <typename E, bool Nosed = true>
void xcutwith(rowvals &r, const cutjob &c)
{
    const double R = c.R;
    E d = E{r.x} - R;
    const double root = std::sqrt(st(E{R} * R - d * d));
    r.y = Nosed ? differenceof<E>(root, c.nose) : root;
    r.XF = r.x;
    r.YF = st(E{c.stkrad} - r.y);
    r.WD = twice(r.y);
}

// The constant-angle cut at r.angle, with the sine and cosine given: the
// table's are correctly rounded, the same on every system.
template <typename E, bool Nosed = true, typename Sin, typename Cos>
void anglecutwith(rowvals &r, const cutjob &c, Sin sine, Cos cosine)
{
    const double R = c.R;
    double t = st(E{r.angle} * radfactor);
    r.x = st(E{R} * cosine(t));
    r.y = Nosed ? st(E{R} * sine(t) - c.nose) : st(E{R} * sine(t));
    r.YF = st(E{c.stkrad} - r.y);
    r.XF = st(E{R} - r.x);
    r.WD = twice(r.y);
}

// The same from the job itself, one cut at a time.
template <typename E>
void xcutwith(rowvals &r, const jobvals &j)
{
    xcutwith<E>(r, cutjobof<E>(j));
}

template <typename E, typename Sin, typename Cos>
void anglecutwith(rowvals &r, const jobvals &j, Sin sine, Cos cosine)
{
    anglecutwith<E, true>(r, cutjobof<E>(j), sine, cosine);
}
