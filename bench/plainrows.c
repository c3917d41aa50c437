/* The baseline of the whole-process benchmark: the same report as sphturn
 * writes for a constant-X job, computed with long double and written with
 * the C library's fprintf, with nothing else around it.
 *
 * Usage: plainrows SPHDIA STKDIA XINC   (writes SPHTURN.OUT)
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    double sphdia = atof(argv[1]), stkdia = atof(argv[2]), xinc = atof(argv[3]);
    double R = sphdia * 0.5, stkrad = stkdia * 0.5;
    FILE *f = fopen("SPHTURN.OUT", "w");
    if (!f)
        return 1;
    fprintf(f, "Incremental Sphere Turning Data\r\n");
    fprintf(f, "Sphere diameter = %.4f in\r\n", sphdia);
    fprintf(f, "Stock diameter = %.4f in\r\n", stkdia);
    fprintf(f, "X increment = %.4f in\r\n\r\n", xinc);
    fprintf(f, "N = cut number\r\n");
    fprintf(f, "XF = axial (along lathe bed) position of tool\r\n");
    fprintf(f, "DX = increment in x from last cut\r\n");
    fprintf(f, "YF = depth of cut\r\n");
    fprintf(f, "DY = increment in y from last cut\r\n");
    fprintf(f, "WD = work diameter resulting from depth of cut YF\r\n\r\n");
    fprintf(f, "%3s%9s%9s%9s%9s%9s\r\n\r\n", "N", "XF", "DX", "YF", "DY", "WD");
    double x = 0, DX = 0, DY = 0, pXF = 0, pYF = 0;
    for (int N = 0; !(x > R); ++N) {
        long double d = (long double)x - R;
        double y = sqrt((double)((long double)R * R - d * d));
        double YF = (double)((long double)stkrad - y);
        double WD = (double)(2 * (long double)y);
        if (!(YF >= 0))
            break;
        if (N != 0) {
            DX = (double)((long double)x - pXF);
            DY = (double)((long double)YF - pYF);
        }
        fprintf(f, "%3d%9.3f%+9.3f%9.3f%+9.3f%9.3f\r\n", N, x, DX, YF, DY, WD);
        pXF = x;
        pYF = YF;
        x = (double)((long double)x + xinc);
    }
    return fclose(f) != 0;
}
