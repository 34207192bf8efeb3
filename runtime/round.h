#pragma once

namespace rt {

// Rounds to a number of decimal places, halves away from zero; a hair
// (1e-12) is added to the magnitude first so that 2.4999999999995 rounds up
// as the runtime the program was written for does.
double round_places(double value, int places);

} // namespace rt
