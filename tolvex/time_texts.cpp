#include "tolvex/time_texts.h"

#include "runtime/text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tolvex {
namespace {

constexpr double kTolerance = 0.0000001;

bool at_most(double v, double bound) { return v - bound <= kTolerance; }

// Truncation into a 32-bit integer. A value that does not fit, or is not a
// number, comes out as the 32-bit minimum, which the field rules show as
// "00": a fixed result instead of an undefined conversion.
double whole_part(double v) {
  if (!(std::fabs(v) < 2147483648.0))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::string whole_field(double value) {
  if (at_most(value, 0))
    return "00";
  if (at_most(value, 9))
    return "0" + rt::number_text(value);
  return rt::number_text(value);
}

std::string seconds_field(double s) {
  if (at_most(s, 0))
    return "00";
  // Seconds carry fractions: every value below ten, 9.5 included, gets the
  // leading zero, so no tolerance here.
  if (s < 10)
    return "0" + rt::number_text(s);
  return rt::number_text(s);
}

struct Fields {
  std::string hours, minutes, seconds;
};

Fields fields_of(double x) {
  Fields f;
  const double h = whole_part(x / 3600);
  f.hours = whole_field(h);
  // The hours are read back from their text, so "00" stands for every h
  // that is not above zero.
  const double H = rt::number_value(f.hours);
  const double m = whole_part(x / 60 - H * 60);
  f.minutes = whole_field(m);
  const double s = (x - m * 60) - H * 3600;
  f.seconds = seconds_field(s);
  return f;
}

} // namespace

std::string clock_text(double seconds) {
  const Fields f = fields_of(seconds);
  return f.hours + ":" + f.minutes + ":" + f.seconds;
}

std::string stamp_text(double seconds) {
  const Fields f = fields_of(seconds);
  return f.hours + "h" + f.minutes + "m" + f.seconds + "s";
}

double clock_seconds(std::string_view t) {
  const double hours = rt::number_value(t.substr(0, 2)) * 3600;
  const std::string_view first_five = t.substr(0, 5);
  const std::size_t take = first_five.size() < 2 ? first_five.size() : 2;
  const double minutes = rt::number_value(first_five.substr(first_five.size() - take)) * 60;
  const int colon = rt::find_last_char(t, ':');
  const std::string_view seconds_text = colon > 0 ? t.substr(static_cast<std::size_t>(colon)) : t;
  return (hours + minutes) + rt::number_value(seconds_text);
}

BeforeLastDot text_before_last_dot(std::string_view t) {
  const int dot = rt::find_last_char(t, '.');
  if (dot == 0)
    return {t, false};
  if (dot == 1)
    return {{}, true};
  return {t.substr(0, static_cast<std::size_t>(dot - 1)), false};
}

} // namespace tolvex
