// Double-double arithmetic: an unevaluated sum hi + lo of doubles, about
// 106 bits, for values computed far more closely than a double holds and
// then rounded once. Products are split (Dekker), not fused: a file that
// includes this is built with contraction into fma left off, so that it
// gives the same bits on every system.
#pragma once

namespace ddmath {

struct dd {
    double hi, lo;
};

inline dd twosum(double a, double b)
{
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

inline dd quicksum(double a, double b)  // |a| >= |b|
{
    double s = a + b;
    return {s, b - (s - a)};
}

inline dd twoprod(double a, double b)
{
    constexpr double split = 134217729.0;  // 2^27 + 1
    double p = a * b;
    double ca = split * a, cb = split * b;
    double ahi = ca - (ca - a), alo = a - ahi;
    double bhi = cb - (cb - b), blo = b - bhi;
    return {p, ((ahi * bhi - p) + ahi * blo + alo * bhi) + alo * blo};
}

inline dd add(dd a, dd b)
{
    dd s = twosum(a.hi, b.hi);
    dd t = twosum(a.lo, b.lo);
    s.lo += t.hi;
    s = quicksum(s.hi, s.lo);
    s.lo += t.lo;
    return quicksum(s.hi, s.lo);
}

inline dd mul(dd a, dd b)
{
    dd p = twoprod(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quicksum(p.hi, p.lo);
}

inline dd div(dd a, dd b)
{
    double q1 = a.hi / b.hi;
    dd r = add(a, mul({-q1, 0}, b));
    double q2 = r.hi / b.hi;
    r = add(r, mul({-q2, 0}, b));
    double q3 = r.hi / b.hi;
    dd q = quicksum(q1, q2);
    return add(q, {q3, 0});
}

inline dd divint(dd a, double k)  // k a small integer, exact in a double
{
    double q1 = a.hi / k;
    dd p = twoprod(q1, k);
    double r = ((a.hi - p.hi) - p.lo + a.lo) / k;
    return quicksum(q1, r);
}

}  // namespace ddmath
