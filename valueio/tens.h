// The decimal exponent and the powers of ten of the engineering form, the
// same on every system and without the C library's mathematics: the
// logarithm rounded to the double nearest it, as glibc's rounds it, and
// each power of ten as glibc's pow gives it: the nearest to 10^k, but for
// five a unit off (tens.cpp).
#pragma once

// floor of the double nearest log10(x), for a positive finite x (down
// through the subnormals). Just under a power of ten, where the logarithm
// rounds up to the integer, that integer.
int floorlog10(double x);

// 10^k, k from -308 to 308.
double tenpow(int k);

// 10^k, k from 309 to 324, in the extended type: the scales of the
// subnormal doubles, past the largest double.
long double tenpowl(int k);
