#pragma once

#include <cmath>

// Chart coordinates computed in double become ints only through here:
// bounded far beyond any widget yet well inside what the painter's
// fixed-point arithmetic takes, so an absurd value draws off-screen instead
// of overflowing the conversion. NaN goes to the far positive end.
namespace ChartPixel {
constexpr double kLimit = 1 << 20;

inline int fromDouble(double value)
{
    if (std::isnan(value) || value >= kLimit)
        return int(kLimit);
    if (value <= -kLimit)
        return -int(kLimit);
    return int(value);
}

// The pixel row of `value` on a scale with `top` at row 0 and `perPixel` units a row.
inline int row(double top, double perPixel, double value)
{
    return fromDouble(std::floor((top - value) / perPixel));
}
}
