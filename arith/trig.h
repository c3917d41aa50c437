// Sine and cosine correctly rounded (to the double nearest the true value):
// quickly for |t| up to 2, the angles of the cut table and a margin past
// pi/2, and slowly up to 32: the same bits on every system, whatever its C
// library gives. Past 32, and for a NaN or an infinity, they are NaN.
#pragma once

double crsin(double t);
double crcos(double t);

// The slow, exact path alone, for the tests: the sine (or the cosine) of t
// evaluated with 250 fractional bits and rounded once.
double crsinslow(double t);
double crcosslow(double t);
