// The cut numbers of a drawing thinned until their boxes stand apart: every
// k-th of them for the smallest round k (1, 2, 5, 10, 20, 25, 50 ...), and
// always the last.
#pragma once

#include <cstddef>
#include <vector>

// A cut's number where the drawing puts it, in page millimetres.
struct label {
    int n;          // the cut number
    double cx, cy;  // the step's corner on the page
    double ax, ay;  // where the leader meets the track
    double w, h;    // the box
    double bx, by;  // its top-left corner
};

constexpr double boxgap = 0.6;  // between two numbers' boxes

// True when the boxes of a and b are boxgap apart at least.
bool apart(const label &a, const label &b);

// The round step after k.
int roundstep(int k);

// The indices of all's numbers kept, and in k the step kept by.
std::vector<std::size_t> thin(const std::vector<label> &all, int &k);
