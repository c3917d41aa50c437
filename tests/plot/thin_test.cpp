// The drawing's cut numbers thinned: by the round steps alone, by the
// smallest of them whose boxes stand apart (one step less and two meet),
// and always with the last.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/thin.h"

namespace {

// n numbers w wide in a row, d apart.
std::vector<label> row(int n, double d, double w)
{
    std::vector<label> all;
    for (int i = 0; i < n; ++i)
        all.push_back({i, 0, 0, 0, 0, w, 2, i * d, 0});
    return all;
}

bool allapart(const std::vector<label> &all, const std::vector<std::size_t> &kept)
{
    for (std::size_t j = 0; j < kept.size(); ++j)
        for (std::size_t m = j + 1; m < kept.size(); ++m)
            if (!apart(all[kept[j]], all[kept[m]]))
                return false;
    return true;
}

TEST(Thin, TheRoundSteps)
{
    const int series[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000};
    for (std::size_t i = 0; i + 1 < std::size(series); ++i)
        EXPECT_EQ(roundstep(series[i]), series[i + 1]) << series[i];
}

TEST(Thin, TheSmallestStepThatParts)
{
    // Numbers 0.3 wide need 0.9 between their starts with the gap.
    const struct {
        double d;
        int k;
    } cases[] = {
        {1, 1},     {0.901, 1},  // apart as they stand
        {0.899, 2}, {0.451, 2},  // every other one parts them
        {0.449, 5}, {0.2, 5},    {0.095, 10}, {0.04, 25}, {0.03, 50}, {0.008, 200},
    };
    for (const auto &c : cases) {
        const std::vector<label> all = row(1000, c.d, 0.3);
        int k = 0;
        const std::vector<std::size_t> kept = thin(all, k);
        EXPECT_EQ(k, c.k) << c.d;
        EXPECT_TRUE(allapart(all, kept)) << c.d;
        EXPECT_EQ(kept.back(), all.size() - 1) << c.d;
        for (std::size_t j = 0; j + 2 < kept.size(); ++j)
            EXPECT_EQ(kept[j] % static_cast<std::size_t>(k), 0u) << c.d;
        // One round step less, and some two numbers meet.
        int less = 1;
        while (k > 1 && roundstep(less) < k)
            less = roundstep(less);
        if (k > 1) {
            std::vector<std::size_t> every;
            for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(less))
                every.push_back(i);
            EXPECT_FALSE(allapart(all, every)) << c.d;
        }
    }
}

TEST(Thin, TheLastInPlaceOfTheOneBeforeWhenTheyMeet)
{
    // Every 5th: 0, 5, 10, and the last, 11, which meets 10 and so takes
    // its place; with 15 numbers 10 and 14 stand apart and both stay.
    int k = 0;
    EXPECT_EQ(thin(row(12, 0.24, 0.3), k), (std::vector<std::size_t>{0, 5, 11}));
    EXPECT_EQ(k, 5);
    EXPECT_EQ(thin(row(15, 0.24, 0.3), k), (std::vector<std::size_t>{0, 5, 10, 14}));
    // One number, and none.
    EXPECT_EQ(thin(row(1, 1, 0.3), k), (std::vector<std::size_t>{0}));
}

}  // namespace
