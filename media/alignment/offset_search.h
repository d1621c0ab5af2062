// The lag at which two signals on the same grid agree best, and whether it stands out: how far
// SECOND's first picture is into FIRST (or FIRST's into SECOND) for two versions of one clip.
// Internal.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "media/alignment/signatures.h"

namespace media {

// How well the signals agree at each lag from -maxLag to maxLag: lag k pairs step i of FIRST
// with step i - k of SECOND, so a lag k > 0 puts SECOND's first step at FIRST's step k. The
// agreement is their correlation over the steps they share (1: the same, 0: unrelated); NaN
// where they share fewer than minOverlap steps, or where either is still there.
struct LagCurve {
  int maxLag = 0;
  std::vector<double> agreement;  // lag k at k + maxLag
  double at(int lag) const { return agreement[static_cast<size_t>(lag + maxLag)]; }
};

// Stops early, the rest NaN, once `stop` is set.
LagCurve agreementByLag(const GridSignal& first, const GridSignal& second, int maxLag, size_t minOverlap,
                        const std::atomic<bool>& stop);

// The curve's best lag, to a fraction of a step, and whether it stands out: well above what the
// signals share at random, and well above the best lag away from its own peak.
struct LagPeak {
  bool found = false;   // the curve has a lag at all
  bool clear = false;   // it stands out
  double lag = 0;       // in steps, with the fraction between the steps on either side
  double match = 0;     // the agreement there
  double runnerUp = 0;  // the best agreement away from the peak
};

LagPeak clearestPeak(const LagCurve& curve, double rate);

// The curve of two signals' agreements taken together: their mean where both have one.
LagCurve meanCurve(const LagCurve& a, const LagCurve& b);

}  // namespace media
