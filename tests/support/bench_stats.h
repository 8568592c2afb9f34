#pragma once
// Figures of the benchmarks.
#include <algorithm>
#include <vector>

// The middle of the values; of an even count, the mean of the middle two.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}
