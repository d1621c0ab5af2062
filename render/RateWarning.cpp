#include "render/RateWarning.h"

#include <cmath>

#include "render/DecimalText.h"

namespace duvo::render {

namespace {

using media::FrameRate;

// Within 1% of each other.
bool sameRate(double a, double b) { return std::fabs(a - b) <= 0.01 * b; }

// Rates and speeds are told to two decimals: "29.97", "1.2".
constexpr int kDecimals = 2;

// How fast the source plays when each of its frames takes one of the output's: speed is the
// output's rate over the source's.
std::string playsHow(double speed) {
  if (sameRate(speed, 0.5)) return "at half speed";
  if (sameRate(speed, 2)) return "twice as fast";
  if (speed > 1) return decimalText(speed, kDecimals) + " times as fast";
  return "at " + decimalText(speed, kDecimals) + " of its speed";
}

}  // namespace

std::string rateWarning(const std::string& source, FrameRate rate, FrameRate output, FrameRate other) {
  const double sourceRate = rate.value(), outputRate = output.value(), otherRate = other.value();
  // A source that says no rate has nothing to warn about.
  if (sourceRate <= 0 || outputRate <= 0 || sameRate(sourceRate, outputRate)) return {};
  const bool drifts = otherRate > 0 && !sameRate(otherRate, sourceRate);
  return source + " is " + decimalText(sourceRate, kDecimals) + " fps and the output " +
         decimalText(outputRate, kDecimals) + " fps: taken frame by frame it plays " +
         playsHow(outputRate / sourceRate) + (drifts ? " and drifts from the other source" : "") +
         " (--conform keeps its timing)";
}

}  // namespace duvo::render
