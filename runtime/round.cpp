/*
 * Rounding works on the magnitude and restores the sign last; integer conversion clamps before it
 * casts.
 */
#include "runtime/round.h"

#include <climits>
#include <cmath>

namespace rt {

double round_places(double value, int places) {
  if (value == 0)
    return 0;
  const double scale = std::pow(10.0, places);
  const double magnitude = std::fabs(value) * scale + 0.000000000001;
  double whole = std::floor(magnitude);
  // For -1.25 at one place, 12.5 has floor 12, becomes 13 and returns as -1.3.
  if (magnitude - whole >= 0.5)
    whole += 1;
  return std::copysign(whole / scale, value);
}

int truncate_to_int(double value) {
  const double whole = std::trunc(value);
  // NaN fails both bound comparisons below, so it must leave before the cast.
  if (std::isnan(whole))
    return 0;
  if (whole <= static_cast<double>(INT_MIN))
    return INT_MIN;
  if (whole >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(whole);
}

int truncate_finite_to_int(double value) { return std::isfinite(value) ? truncate_to_int(value) : 0; }

} // namespace rt
