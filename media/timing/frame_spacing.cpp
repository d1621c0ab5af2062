#include "media/timing/frame_spacing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace media {

namespace {

// A time between frames that is more than a quarter off the usual one is a frame of another
// length. One tick more is allowed: times rounded to the time base differ by one (29.97 fps in
// milliseconds is 33 and 34 ms, 300 fps 3 and 4 ms) on a steady clock.
constexpr double kOtherLength = 0.25;

// The rate is variable when more than a tenth of the frames, and at least two, have another
// length: a constant-rate source with a dropped frame or two has a lone long gap, a phone's clip
// in low light has many.
constexpr long kVariableShareTenths = 1;
constexpr long kFewestOthers = 2;

// Or when the frames of another length are longer or shorter than the usual one by more than a
// tenth of the time from the first frame to the last, however few they are: a screen recording's
// bursts and stills, which taken one frame a tick would lose most of their time. A dropped frame
// or two of a constant-rate source takes a few hundredths of a second.
constexpr double kVariableTimeShare = 0.1;

}  // namespace

HeldFrameRate heldFrameRate(const FrameTimes& times) {
  HeldFrameRate held;
  const std::vector<int64_t>& t = times.times;
  if (t.empty()) return held;
  // The last frame's length is its packet's word, often the rate the file states, or a guess:
  // the times between frames alone count, where there are any.
  const double tick = av_q2d(times.timeBase);
  const double seconds = static_cast<double>(t.size() > 1 ? t.back() - t.front() : times.end - t.front()) * tick;
  if (seconds > 0) held.average = static_cast<double>(t.size() > 1 ? t.size() - 1 : 1) / seconds;

  std::vector<int64_t> between;
  between.reserve(t.size());
  for (size_t i = 1; i < t.size(); ++i) between.push_back(t[i] - t[i - 1]);
  if (between.empty()) return held;
  std::vector<int64_t> sorted = between;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  const double usual = static_cast<double>(*middle);
  if (usual <= 0) return held;
  const double allowed = kOtherLength * usual + 1;
  long others = 0;
  double otherTime = 0, time = 0;  // in ticks; doubles, which a sum of wild times cannot overflow
  for (const int64_t d : between) {
    const double off = std::abs(static_cast<double>(d) - usual);
    time += static_cast<double>(d);
    if (off <= allowed) continue;
    ++others;
    otherTime += off;
  }
  held.variable = (others >= kFewestOthers && others * 10 > kVariableShareTenths * static_cast<long>(between.size())) ||
                  otherTime > kVariableTimeShare * time;
  return held;
}

}  // namespace media
