// The calculator's program-wide values.
#include "calc/calc.h"

jobvals job;
rowvals row;
