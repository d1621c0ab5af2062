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
std::string playsHow(double speed, int decimals) {
  if (sameRate(speed, 0.5)) return "at half speed";
  if (sameRate(speed, 2)) return "twice as fast";
  if (speed > 1) return decimalText(speed, decimals) + " times as fast";
  return "at " + decimalText(speed, decimals) + " of its speed";
}

}  // namespace

std::string rateWarning(const std::string& source, media::HeldFrameRate rate, FrameRate output,
                        media::HeldFrameRate other) {
  const double sourceRate = rate.average, outputRate = output.value(), otherRate = other.average;
  // A source whose rate is unknown has nothing to warn about.
  if (sourceRate <= 0 || outputRate <= 0) return {};
  const std::string tail = " (--conform keeps its timing)";
  if (rate.variable) {
    // "About": an average of uneven times is worth a decimal below 10 fps and none above, and
    // the speed it gives one decimal.
    const std::string average = decimalText(sourceRate, sourceRate < 10 ? 1 : 0);
    return source + ": variable frame rate, about " + average + " fps on average: taken frame by frame it " +
           (sameRate(sourceRate, outputRate) ? "loses its timing" : "plays " + playsHow(outputRate / sourceRate, 1)) +
           tail;
  }
  if (sameRate(sourceRate, outputRate)) return {};
  const bool drifts = otherRate > 0 && !sameRate(otherRate, sourceRate);
  return source + " is " + decimalText(sourceRate, kDecimals) + " fps and the output " +
         decimalText(outputRate, kDecimals) + " fps: taken frame by frame it plays " +
         playsHow(outputRate / sourceRate, kDecimals) + (drifts ? " and drifts from the other source" : "") + tail;
}

}  // namespace duvo::render
