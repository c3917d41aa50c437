// What a table's cuts leave standing above the sphere. Each cut takes away
// everything toward the end face and away from the axis of the tool's
// place, its corner rounded by the nose: a quadrant, so the material left
// is below the lower envelope of the cuts' quadrants. A band's ridge is the
// largest height of that material above the sphere, along its normal,
// between the cut before's contact and its own.
#pragma once

// The job as the material sees it: the sphere's radius R (centre at XF =
// R on the axis), the nose radius r, the stock's radius s.
struct ridgejob {
    double R, r, s;
};

// A cut's place: the tool's point (imaginary with a nose) at XF X, y from
// the axis, from the values as written.
struct toolat {
    double X, y;
};

struct cutrow;

// The ridge of band k, 1 <= k < n, of the cuts c[0..n) (read for their
// places, at), ordered from the pole. Only the cuts near k can shape its
// band, so it is worked out from the envelope of those alone (more cuts
// only take more away, so it is never less than the ridge all of them
// leave); with n = k + 1 the cuts after k are not yet known.
double bandridge(const ridgejob &g, const cutrow *c, long n, long k);

// The ridges of every band of c[0..n), each bandridge's, into c[k].ridge
// for 1 <= k < n; a band's end is the next one's start, which is worked
// out once where the next band's cuts give it the same.
void bandridges(const ridgejob &g, cutrow *c, long n);

// What cut 0 leaves at the pole: the material on the end face before its
// contact, across (twice its height from the axis) and its largest height
// above the sphere.
void poleleft(const ridgejob &g, const cutrow *c, long n, double &across, double &high);

// The angle at the sphere's centre from the pole to (u, v), where u is
// toward the pole and v away from the axis, v >= 0: in degrees, 0 to 180,
// the same on every system (no C library mathematics).
double angledeg(double v, double u);
