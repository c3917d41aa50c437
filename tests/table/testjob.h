// A job as the tests give one: its radii half its diameters, as every
// front end makes them.
#pragma once

#include "calc/calc.h"

inline jobvals testjob(double sph, double stk, double nose, bool xs, double inc)
{
    jobvals j{};
    j.sphdia = sph;
    j.stkdia = stk;
    j.sphrad = sph * 0.5;
    j.stkrad = stk * 0.5;
    j.xstep = xs ? 1 : 0;
    (xs ? j.xinc : j.anginc) = inc;
    j.nose = nose;
    return j;
}
