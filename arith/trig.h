// Sine and cosine correctly rounded (to the double nearest the true value)
// for |t| up to 2, the angles of the cut table and a margin past pi/2: the
// same bits on every system, whatever its C library gives. Outside that
// range they are the library's.
#pragma once

double crsin(double t);
double crcos(double t);

// The slow, exact path alone, for the tests: the sine (or the cosine) of t
// evaluated with 250 fractional bits and rounded once.
double crsinslow(double t);
double crcosslow(double t);
