// The sphere-turning calculator: the job the user answered, the values of
// one row of the cut table, and the generator that writes the report.
#pragma once

#include <cstdint>

// The user's answers and what is derived from them; zero at start.
struct jobvals {
    double sphdia;       // sphere diameter, in
    double stkdia;       // stock diameter, in
    double sphrad;       // sphere radius, in
    double stkrad;       // stock radius, in
    double xinc;         // X increment, in
    double anginc;       // angular increment, deg
    std::int16_t xstep;  // 1 for the constant X step, 0 for constant angle
    double nose;         // the tool's nose radius, in; 0 for a sharp tool,
                         // which is all the dialogue knows
};
extern jobvals job;

// One row of the cut table; zero at start, written only by cuttab.
struct rowvals {
    std::int16_t N;  // cut number, from 0
    double XF;       // axial position of the tool from the pole, in
    double DX;       // XF less the previous row's; 0 on the first row
    double YF;       // depth of cut, in
    double DY;       // YF less the previous row's; 0 on the first row
    double WD;       // work diameter left, in
    double x;        // constant X: position from the pole; constant angle:
                     // distance of the cut from the centre, in
    double y;        // radius of the sphere's section at the cut, in
    double angle;    // constant angle: angle at the centre, deg
};
extern rowvals row;

// The values of one cut of the job from its position, as the table works
// them out:
// for the constant X step from r.x (y, XF, YF, WD), for the constant angle
// from r.angle (x, y, XF, YF, WD).
void xcut(rowvals &r);
void anglecut(rowvals &r);

constexpr const char *reportname = "SPHTURN.OUT";
constexpr long maxcuts = 32768;  // N is a 16-bit count

// Writes the report for the job to SPHTURN.OUT and returns. A job that
// cannot be tabled, a report that cannot be created or written, ends the
// program with status 1 after saying why; a refused job leaves an earlier
// report as it was.
void cuttab();
