// The table a program is roughed from: the machinist's table's options as
// a program takes them. sphtab --gcode and the page's G-code save share it,
// so that both write the same program for the same job.
#pragma once

#include "table/cuts.h"
#include "table/gcode.h"

// co, the table's options as read, made the program's: the program's
// places (its lengths' decimals), and one depth of cut for the table and
// the roughing, the table's when it gives one, else the program's own.
cutopts programcutopts(const cutopts &co, gcodeopts &g);
