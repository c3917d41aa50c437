// Shows a value, asks for one, and prints around both with printf.
#include <cstdio>

#include "valueio/valueio.h"

int main()
{
    double speed = 1234.5, feed = 0;
    std::printf("start\n");
    vpr("Speed", &speed, "lf\n");
    std::printf("asking\n");
    vin("Feed", &feed, "lf", 0.02, "in/rev");
    std::printf("\nfeed is %g\n", feed);
}
