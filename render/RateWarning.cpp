#include "render/RateWarning.h"

#include <cmath>
#include <cstdio>

namespace duvo::render {

namespace {

using media::FrameRate;

double perSecond(FrameRate rate) { return rate.num > 0 && rate.den > 0 ? static_cast<double>(rate.num) / rate.den : 0; }

// Within 1% of each other.
bool sameRate(double a, double b) { return std::fabs(a - b) <= 0.01 * b; }

// At most two decimals, without trailing zeros: "30", "29.97", "1.2".
std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number;
}

// How fast the source plays when each of its frames takes one of the output's: speed is the
// output's rate over the source's.
std::string playsHow(double speed) {
  if (sameRate(speed, 0.5)) return "at half speed";
  if (sameRate(speed, 2)) return "twice as fast";
  if (speed > 1) return shortNumber(speed) + " times as fast";
  return "at " + shortNumber(speed) + " of its speed";
}

}  // namespace

std::string rateWarning(const std::string& source, FrameRate rate, FrameRate output, FrameRate other) {
  const double sourceRate = perSecond(rate), outputRate = perSecond(output), otherRate = perSecond(other);
  // A source that says no rate has nothing to warn about.
  if (sourceRate <= 0 || outputRate <= 0 || sameRate(sourceRate, outputRate)) return {};
  const bool drifts = otherRate > 0 && !sameRate(otherRate, sourceRate);
  return source + " is " + shortNumber(sourceRate) + " fps and the output " + shortNumber(outputRate) +
         " fps: taken frame by frame it plays " + playsHow(outputRate / sourceRate) +
         (drifts ? " and drifts from the other source" : "") + " (--conform keeps its timing)";
}

}  // namespace duvo::render
