#pragma once

namespace rt {

// Rounds to a number of decimal places, halves away from zero; a hair
// (1e-12) is added to the magnitude first so that a half that binary
// arithmetic left just short, like 2.4999999999995, still rounds up.
double round_places(double value, int places);

// Truncated toward zero into a 32-bit integer, held at its bounds beyond them
// (infinities too); not-a-number gives 0. Never an undefined conversion.
int truncate_to_int(double value);
// The same for a quotient that may have no finite value: 0 then, infinities
// included (a bar or a position, not a count).
int truncate_finite_to_int(double value);

} // namespace rt
