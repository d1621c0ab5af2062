#include "media/alignment/offset_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

namespace {

// The lowest agreement that counts as found, and the least it must pass every lag away from
// its peak by. Unrelated footage agrees by less than 0.3 at its best lag; two encodes of one
// clip by more than 0.8, a grade or HDR against SDR by more than 0.6. Footage with a part that
// repeats itself agrees nearly as well a period away: a frame counter burnt in, whose last digit
// comes round every ten frames, gives 0.69 at the true lag against 0.60 there, and footage that
// repeats itself whole (a loop, a test pattern) as well at both.
constexpr double kLowestMatch = 0.5;
constexpr double kLowestLead = 0.05;

double dot(const float* a, const float* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

// The sums of squares of a signal's steps before each step, for the energy of any run of steps.
std::vector<double> runningEnergy(const GridSignal& signal) {
  std::vector<double> sums(signal.steps() + 1, 0.0);
  const size_t dims = static_cast<size_t>(signal.dims);
  for (size_t n = 0; n < signal.steps(); ++n) {
    const float* v = signal.values.data() + n * dims;
    sums[n + 1] = sums[n] + dot(v, v, dims);
  }
  return sums;
}

}  // namespace

LagCurve agreementByLag(const GridSignal& first, const GridSignal& second, int maxLag, size_t minOverlap,
                        const std::atomic<bool>& stop) {
  LagCurve curve;
  curve.maxLag = maxLag;
  curve.agreement.assign(static_cast<size_t>(2 * maxLag + 1), std::numeric_limits<double>::quiet_NaN());
  if (first.dims != second.dims || first.dims <= 0) return curve;
  const std::vector<double> a = runningEnergy(first), b = runningEnergy(second);
  const long na = static_cast<long>(first.steps()), nb = static_cast<long>(second.steps());
  const size_t dims = static_cast<size_t>(first.dims);
  // A signal that barely moves over the steps it shares is noise: a millionth of the motion
  // of a picture that changes altogether at each step.
  const double stillness = 1e-6 * static_cast<double>(dims);
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    if (stop.load(std::memory_order_relaxed)) break;
    const long from = std::max(0L, static_cast<long>(lag)), to = std::min(na, nb + lag);
    if (to - from < static_cast<long>(std::max<size_t>(minOverlap, 1))) continue;
    const double energyA = a[static_cast<size_t>(to)] - a[static_cast<size_t>(from)];
    const double energyB = b[static_cast<size_t>(to - lag)] - b[static_cast<size_t>(from - lag)];
    const double steps = static_cast<double>(to - from);
    if (energyA <= stillness * steps || energyB <= stillness * steps) continue;
    const double shared =
        dot(first.values.data() + static_cast<size_t>(from) * dims,
            second.values.data() + static_cast<size_t>(from - lag) * dims, static_cast<size_t>(to - from) * dims);
    curve.agreement[static_cast<size_t>(lag + maxLag)] = shared / std::sqrt(energyA * energyB);
  }
  return curve;
}

LagPeak clearestPeak(const LagCurve& curve, double rate) {
  LagPeak peak;
  const int n = static_cast<int>(curve.agreement.size());
  int best = -1;
  for (int i = 0; i < n; ++i)
    if (!std::isnan(curve.agreement[i]) && (best < 0 || curve.agreement[i] > curve.agreement[best])) best = i;
  if (best < 0) return peak;
  peak.found = true;
  peak.match = curve.agreement[best];
  // The peak's own slopes, down to where they stop falling, and a tenth of a second at least.
  const int least = std::max(2, static_cast<int>(std::lround(rate / 10)));
  const auto value = [&](int i) { return std::isnan(curve.agreement[i]) ? -1.0 : curve.agreement[i]; };
  int left = best, right = best;
  while (left > 0 && (best - left < least || value(left - 1) < value(left))) --left;
  while (right + 1 < n && (right - best < least || value(right + 1) < value(right))) ++right;
  peak.runnerUp = -1;
  for (int i = 0; i < n; ++i)
    if ((i < left || i > right) && !std::isnan(curve.agreement[i]))
      peak.runnerUp = std::max(peak.runnerUp, curve.agreement[i]);
  peak.runnerUp = std::max(peak.runnerUp, 0.0);
  // The fraction of a step: the top of the parabola through the best step and its neighbours.
  double fraction = 0;
  if (best > 0 && best + 1 < n && !std::isnan(curve.agreement[best - 1]) && !std::isnan(curve.agreement[best + 1])) {
    const double l = curve.agreement[best - 1], c = curve.agreement[best], r = curve.agreement[best + 1];
    const double bend = l - 2 * c + r;
    if (bend < 0) fraction = std::clamp(0.5 * (l - r) / bend, -0.5, 0.5);
  }
  peak.lag = best - curve.maxLag + fraction;
  peak.clear = peak.match >= kLowestMatch && peak.match - peak.runnerUp >= kLowestLead;
  return peak;
}

LagCurve meanCurve(const LagCurve& a, const LagCurve& b) {
  LagCurve mean = a;
  for (size_t i = 0; i < mean.agreement.size() && i < b.agreement.size(); ++i)
    mean.agreement[i] = (a.agreement[i] + b.agreement[i]) / 2;  // NaN where either is
  return mean;
}

}  // namespace media
