#pragma once

namespace velquor::print {

/// Millimetres per inch, for converting template positions to device pixels.
constexpr double mmPerInch = 25.4;

inline double mmToDots(double mm, double dotsPerInch)
{
    return mm * dotsPerInch / mmPerInch;
}

} // namespace velquor::print
