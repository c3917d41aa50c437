// The cut numbers thinned by round steps.
#include "plot/thin.h"

#include <algorithm>

bool apart(const label &a, const label &b)
{
    return a.bx + a.w + boxgap <= b.bx || b.bx + b.w + boxgap <= a.bx
           || a.by + a.h + boxgap <= b.by || b.by + b.h + boxgap <= a.by;
}

// The round steps the numbers are thinned by: 1, 2, 5, then 1, 2, 2.5 and
// 5 times each power of ten, so the numbers kept are round ones.
int roundstep(int k)
{
    int p = 1;
    while (k >= 10 * p)
        p *= 10;
    const int m = k / p;
    if (p == 1)
        return m == 1 ? 2 : m == 2 ? 5 : 10;
    return m == 1 ? 2 * p : m == 2 && k == 2 * p ? 25 * p / 10 : m < 5 ? 5 * p : 10 * p;
}

// The numbers kept: every k-th from the first, and the last (in place of
// the k-th before it when those two would meet), for the smallest round k
// whose boxes all stand apart.
std::vector<std::size_t> thin(const std::vector<label> &all, int &k)
{
    const std::size_t n = all.size();
    for (k = 1; static_cast<std::size_t>(k) <= std::max<std::size_t>(n, 1); k = roundstep(k)) {
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i + 1 < n; i += static_cast<std::size_t>(k))
            kept.push_back(i);
        if (n > 0) {
            if (!kept.empty() && kept.size() > 1 && !apart(all[kept.back()], all[n - 1]))
                kept.pop_back();
            if (kept.empty() || kept.back() != n - 1)
                kept.push_back(n - 1);
        }
        bool ok = true;
        for (std::size_t j = 0; ok && j < kept.size(); ++j)
            for (std::size_t m = j + 1; ok && m < kept.size() && m <= j + 3; ++m)
                ok = apart(all[kept[j]], all[kept[m]]);
        if (ok)
            return kept;
    }
    return {0};
}
