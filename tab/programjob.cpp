// The program's table options.
#include "tab/programjob.h"

cutopts programcutopts(const cutopts &co, gcodeopts &g)
{
    cutopts p = co;
    p.places = gcodeplaces(g);
    // A table depth above 0 overwrites the caller's g.maxdepth; otherwise g's stands.
    if (p.maxdepth > 0)
        g.maxdepth = p.maxdepth;
    p.maxdepth = g.maxdepth;
    return p;
}
