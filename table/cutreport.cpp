// The machinist's table written: the report under sphturn's column titles,
// and the CSV with its job in lines of its own.
#include "table/cuts.h"

#include "runtime/fmt.h"
#include "runtime/stream.h"

namespace {

// The header's lengths: four decimals, or the table's places if more.
int headerplaces(const cuttable &t)
{
    // At 3 places a sphere of 50 still heads the table as 50.0000; at 6 places it is 50.000000.
    return t.places > 4 ? t.places : 4;
}

// "Largest ridge" and the finish: a decimal more than the lengths.
int ridgeplaces(const cuttable &t)
{
    // makecuts accepts a finish down to a tenth of the last place, so at 3 places a finish of
    // 0.0001 would print as 0.000 without the extra decimal.
    return t.places + 1;
}

// The depth a pass takes, as a length.
double depthof(const cuttable &t)
{
    // t.maxdepth is a count of the last place, which makecuts cut down to a whole number: 0.5006
    // given at 3 places is held as 500 and comes back as 0.5. The header thus shows the depth the
    // passes were split by, not the option as typed.
    double scale = 1;
    for (int i = 0; i < t.places; ++i)
        scale *= 10;
    return static_cast<double>(t.maxdepth) / scale;
}

// splitpasses gives a cut at least one row, so more rows than cuts means that some cut was split:
// 5 cuts, one of them in 3 passes, make 7 rows.
bool haspasses(const cuttable &t)
{
    return t.n > t.cuts;
}

void header(rtfile *f, const jobvals &j, const cutopts &o, const char *unit, const cuttable &t)
{
    const int hp = headerplaces(t);
    rtfprintf(f, "Incremental Sphere Turning Data\n");
    rtfprintf(f, "Sphere diameter = %.*lf %s\n", hp, j.sphdia, unit);
    rtfprintf(f, "Stock diameter = %.*lf %s\n", hp, j.stkdia, unit);
    if (j.nose != 0)
        rtfprintf(f, "Tool nose radius = %.*lf %s\n", hp, j.nose, unit);
    // A finish outranks the step here as it does in placecuts, which then calls finished() rather
    // than stepped(); printing j's increment instead would name a step the cuts do not follow.
    if (o.finish > 0)
        rtfprintf(f, "Finish = %.*lf %s (largest ridge)\n", ridgeplaces(t), o.finish, unit);
    else if (j.xstep)
        rtfprintf(f, "X increment = %.*lf %s\n", hp, j.xinc, unit);
    else
        rtfprintf(f, "Angular increment = %.4lf deg\n", j.anginc);
    if (t.maxdepth > 0)
        rtfprintf(f, "Largest depth of cut = %.*lf %s\n", hp, depthof(t), unit);
    if (o.width > 0)
        rtfprintf(f, "Tool width = %.*lf %s\n", hp, o.width, unit);
    // o.neck is a diameter, which makecuts halves for its own use, so it is printed as it stands.
    // The length is taken from t, the table as worked out, not from the option.
    if (o.neck > 0)
        rtfprintf(f, "Neck diameter = %.*lf %s, length %.*lf %s\n", hp, o.neck, unit, hp, t.necklength,
                  unit);
    if (t.thin) {
        char thin[160];
        rtfprintf(f, "Thin stock: %s\n", thintext(t, unit, thin, sizeof thin));
    }
    rtfprintf(f, "\n");
}

void legend(rtfile *f, const jobvals &j, const cutopts &o, const cuttable &t)
{
    rtfprintf(f, "N  = cut number, in the order the cuts are taken, from the pole\n");
    if (haspasses(t))
        rtfprintf(f, "     (5.1, 5.2: passes at cut 5's XF, each at most the largest depth of\n"
                     "     cut below the one before, taken before cut 5 itself)\n");
    rtfprintf(f, "XF = the tool's place along the bed, from the bar's end face toward the chuck\n");
    rtfprintf(f, "YF = the tool's depth, radial, below the stock's surface (a cross-slide\n"
                 "     graduated in diameter moves twice YF)\n");
    rtfprintf(f, "DX, DY = XF, YF less the row before's (the first row's: from the touch-off)\n");
    rtfprintf(f, "WD = work diameter at the cut: the stock's diameter less twice YF\n");
    // The width is tested before the nose, in the order makecuts uses when it sets the tool's
    // width, so a tool with both gets the square-ended wording.
    if (o.width > 0)
        rtfprintf(f, "Each cut turns from the end face toward the chuck at YF, up to XF. XF is\n"
                     "the square-ended tool's chuck-side face and YF its end, set by touching\n"
                     "off on the end face and on the diameter; the near half is cut by its\n"
                     "chuck-side corner, the far half by its tailstock-side one.\n");
    else if (j.nose != 0)
        rtfprintf(f, "Each cut turns from the end face toward the chuck at YF, up to XF. XF and\n"
                     "YF are the tool's imaginary point, where the tangents to its nose on its\n"
                     "chuck side and on its axis side meet, set by touching off on the end face\n"
                     "and on the diameter; WD is that point's diameter, a reading, not a size\n"
                     "to measure on the part.\n");
    else
        rtfprintf(f, "Each cut turns from the end face toward the chuck at YF, up to XF, with the\n"
                     "tool's point, set by touching off on the end face and on the diameter.\n");
    rtfprintf(f, "A ridge is what a cut's band leaves above the sphere for the file, its\n"
                 "height along the sphere's normal.\n");
    if (o.neck > 0) {
        char n0[48], n1[48];
        // farfrom and neckrow were row indexes while each cut had one row. Once splitpasses has
        // moved the rows they serve only as cut numbers, so do not index t.rows with them here.
        rtsnprintf(n0, sizeof n0, "%ld", t.farfrom);
        rtsnprintf(n1, sizeof n1, "%ld", t.neckrow);
        rtfprintf(f, "From cut %s on, the far half is cut by the tool's tailstock side, each cut\n"
                     "from its XF toward the chuck to the neck's end (cut %s, where the neck\n"
                     "ends); a deep one in passes as above. The far half needs a tool with\n"
                     "clearance on its tailstock side: a parting or grooving tool, or a round\n"
                     "insert on a neutral holder.\n", n0, n1);
    }
}

// The widest cut number written: the last cut's, and with passes a point
// and the most passes' count.
int labelwidth(const cuttable &t)
{
    char label[48];
    // The last cut's number and the largest pass count may belong to different cuts; joined, they
    // give a width that no label exceeds. Cuts count from 0, so 12 cuts with at most 3 passes
    // measure "11.3", 4 characters, and the column gets 5.
    int most = 1;
    for (long i = 0; i < t.n; ++i)
        most = t.rows[i].passes > most ? t.rows[i].passes : most;
    const int w = haspasses(t) ? rtsnprintf(label, sizeof label, "%ld.%d", t.cuts - 1, most)
                               : rtsnprintf(label, sizeof label, "%ld", t.cuts - 1);
    const int room = haspasses(t) ? w + 1 : w;
    return room > 3 ? room : 3;
}

void label(const cutrow &c, char (&out)[48])
{
    // The final pass is the cut itself and takes the bare number, so cut 5 in three passes reads
    // 5.1, 5.2, 5. An unsplit cut has pass and passes both 1 and lands in the same branch.
    if (c.pass < c.passes)
        rtsnprintf(out, sizeof out, "%ld.%d", c.N, c.pass);
    else
        rtsnprintf(out, sizeof out, "%ld", c.N);
}

bool rows(rtfile *f, const cuttable &t)
{
    // Each place past the third adds a digit to the lengths and so a character to the columns: 9
    // wide at 3 places, 11 at 5. The heading and the rows must share nw and w to stay aligned.
    const int nw = labelwidth(t), w = 9 + (t.places - 3);
    rtfprintf(f, "\n%*s%*s%*s%*s%*s%*s\n\n", nw, "N", w, "XF", w, "DX", w, "YF", w, "DY", w, "WD");
    bool failed = false;
    for (long i = 0; i < t.n; ++i) {
        const cutrow &c = t.rows[i];
        // tickstext takes a reference to an array of exactly tickchars + 1, so a buffer of another
        // size does not compile.
        char n[48], xf[tickchars + 1], dx[tickchars + 1], yf[tickchars + 1], dy[tickchars + 1],
            wd[tickchars + 1];
        label(c, n);
        tickstext(c.XF, t.places, false, xf);
        // The increments carry a sign, and one of zero reads +0.000. They are differences of whole
        // counts, so the DX written add up to XF exactly, with no rounding between rows.
        tickstext(c.DX, t.places, true, dx);
        tickstext(c.YF, t.places, false, yf);
        tickstext(c.DY, t.places, true, dy);
        // increments() worked WD out from the YF already rounded: a stock of 50 with YF 5.250
        // gives 39.500, so the two columns agree.
        tickstext(c.WD, t.places, false, wd);
        // A failed write is remembered but does not stop the loop; the rows after it are still
        // tried.
        failed |= rtfprintf(f, "%*s%*s%*s%*s%*s%*s\n", nw, n, w, xf, w, dx, w, yf, w, dy, w, wd) < 0;
    }
    return !failed;
}

// Where to part off: with a width, XF is the blade's chuck-side face, and
// its other face is what stands on the far pole.
void partoff(rtfile *f, const jobvals &j, const cutopts &o, const char *unit, const cuttable &t)
{
    // The near pole is at XF 0, so the far one is at the sphere's diameter. With a radius of 25
    // and a blade 2 wide, parting at XF 53 puts the other face at 51, clear of the pole at 50;
    // parting at 51 puts it at 49, inside the ball. Without a width both faces are the same place.
    const double pole = 2 * j.sphrad, face = t.partoff - o.width;
    if (face < pole && o.width > 0)
        rtfprintf(f, "Part off in the neck at XF %.*lf, its end: the blade's other face, at XF %.*lf,\n"
                     "is short of the far pole (XF %.*lf), it cuts the ball there; give a longer\n"
                     "--neck-length\n",
                  t.places, t.partoff, t.places, face, t.places, pole);
    else if (face < pole)
        rtfprintf(f, "Part off in the neck at XF %.*lf, its end: short of the far pole (XF %.*lf),\n"
                     "it cuts the ball there; give a longer --neck-length\n",
                  t.places, t.partoff, t.places, pole);
    else if (o.width > 0)
        rtfprintf(f, "Part off in the neck at XF %.*lf, the blade's chuck-side face, its other face at\n"
                     "the far pole (XF %.*lf): the stub left on the ball, %.*lf %s across, stands\n"
                     "%.*lf %s above the sphere, to finish\n",
                  t.places, t.partoff, t.places, face, t.places, t.stubwidth, unit, ridgeplaces(t),
                  t.stubheight > 0 ? t.stubheight : 0.0, unit);
    else
        rtfprintf(f, "Part off in the neck at XF %.*lf: the stub left on the ball, %.*lf %s across,\n"
                     "stands %.*lf %s above the sphere, to finish\n",
                  t.places, t.partoff, t.places, t.stubwidth, unit, ridgeplaces(t),
                  t.stubheight > 0 ? t.stubheight : 0.0, unit);
}

void summary(rtfile *f, const jobvals &j, const cutopts &o, const char *unit, const cuttable &t)
{
    // ridgecut was found before the rows were split, so it is a cut number like N and not an index
    // into t.rows. Of equal ridges the earliest cut is named, since ridges() replaces it only for
    // a larger one.
    rtfprintf(f, "\nLargest ridge = %.*lf %s, at cut %ld\n", ridgeplaces(t), t.ridge, unit, t.ridgecut);
    // The pip is worked out only for a nose radius above 0, so for a sharp tool there is nothing
    // to print.
    if (j.nose != 0)
        rtfprintf(f, "Left at the pole for the file: a pip %.*lf %s across, %.*lf %s high\n", t.places,
                  t.pipwidth, unit, ridgeplaces(t), t.pipheight, unit);
    if (o.neck > 0)
        partoff(f, j, o, unit, t);
}

}  // namespace

const char *thintext(const cuttable &t, const char *unit, char *buf, std::size_t n)
{
    // For a sphere of radius 25 in stock of radius 20, makecuts finds the two meeting 15 either
    // side of the centre, so at 3 places this reads from XF 10.000 to XF 40.000.
    rtsnprintf(buf, n, "the ball keeps the bar's diameter from XF %.*lf to XF %.*lf %s", t.places,
               t.thinfrom, t.places, t.thinto, unit);
    return buf;
}

// t must come from a makecuts that returned cutfail::none for the same j and o: DX, DY, WD and the
// passes are filled in at its end, and o.neck and o.width decide here which of t's fields are
// read.
bool writecutreport(rtfile *f, const jobvals &j, const cutopts &o, const char *unit,
                    const cuttable &t)
{
    header(f, j, o, unit, t);
    legend(f, j, o, t);
    const bool ok = rows(f, t);
    summary(f, j, o, unit, t);
    return ok;
}

bool writecutcsv(rtfile *f, const jobvals &j, const cutopts &o, const char *unit,
                 const cuttable &t)
{
    const int hp = headerplaces(t);
    rtfprintf(f, "# units: %s (ANGLE in degrees from the pole)\n", unit);
    rtfprintf(f, "# sphere diameter %.*lf, stock diameter %.*lf", hp, j.sphdia, hp, j.stkdia);
    if (j.nose != 0)
        rtfprintf(f, ", nose radius %.*lf", hp, j.nose);
    if (o.finish > 0)
        rtfprintf(f, ", finish %.*lf (largest ridge)", ridgeplaces(t), o.finish);
    else if (j.xstep)
        rtfprintf(f, ", X increment %.*lf", hp, j.xinc);
    else
        rtfprintf(f, ", angular increment %.4lf deg", j.anginc);
    if (t.maxdepth > 0)
        rtfprintf(f, ", largest depth of cut %.*lf", hp, depthof(t));
    // The newline that opens this text ends the job's line, which the optional parts above have
    // been adding to; a new part for that line has to go before it.
    rtfprintf(f, "\n# XF along the bed from the end face toward the chuck; YF radial below the "
                 "stock's surface; %s\n",
              j.nose != 0 ? "the tool's imaginary point" : "the tool's point");
    if (t.thin) {
        char thin[160];
        rtfprintf(f, "# thin stock: %s\n", thintext(t, unit, thin, sizeof thin));
    }
    if (o.width > 0)
        rtfprintf(f, "# tool width %.*lf: XF its chuck-side face\n", hp, o.width);
    if (o.neck > 0)
        rtfprintf(f, "# neck diameter %.*lf, length %.*lf; part off at XF %.*lf\n", hp, o.neck, hp,
                  t.necklength, t.places, t.partoff);
    // HALF is there only with a neck. The rows below make the same test, so the heading and the
    // rows both have 9 columns without a neck and 10 with one.
    rtfprintf(f, "N,PASS,XF,DX,YF,DY,WD,ANGLE,RIDGE%s\n", o.neck > 0 ? ",HALF" : "");
    // Indexed by the value of cuthalf, so the names must stay in the order of its enumerators.
    static const char *const halves[] = {"near", "far", "neck"};
    bool failed = false;
    for (long i = 0; i < t.n; ++i) {
        const cutrow &c = t.rows[i];
        char xf[tickchars + 1], dx[tickchars + 1], yf[tickchars + 1], dy[tickchars + 1],
            wd[tickchars + 1];
        tickstext(c.XF, t.places, false, xf);
        tickstext(c.DX, t.places, true, dx);
        tickstext(c.YF, t.places, false, yf);
        tickstext(c.DY, t.places, true, dy);
        tickstext(c.WD, t.places, false, wd);
        // N and PASS are separate columns here, so cut 5 in three passes is 5,1 then 5,2 then 5,3,
        // where the report ends with a bare 5. The earlier passes are copies of their cut's row,
        // so they repeat its ANGLE and RIDGE, though YF and WD are their own.
        failed |= rtfprintf(f, "%ld,%d,%s,%s,%s,%s,%s,%.*lf,%.*lf%s%s\n", c.N, c.pass, xf, dx, yf, dy, wd,
                            t.places, c.angle, ridgeplaces(t), c.ridge, o.neck > 0 ? "," : "",
                            o.neck > 0 ? halves[static_cast<int>(c.side)] : "") < 0;
    }
    return !failed;
}
