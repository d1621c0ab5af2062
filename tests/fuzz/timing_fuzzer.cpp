// libFuzzer target over frame times and --conform's choice of frames. The input is a movie file,
// read from memory; its last bytes pick how many frames are timed and the rate they are brought
// to. The times are read from the stored packets and checked against what every reader of them
// relies on: they never go back, a frame's time in seconds never goes back either, and every
// frame at the new rate is taken from a frame that exists, never an earlier one than the frame
// before it took.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "media/reading/movie_input.h"
#include "media/timing/conformed_frames.h"
#include "media/timing/frame_spacing.h"
#include "media/timing/frame_times.h"

namespace {

// As many frames as a reader may ask times for: each is a packet of the input, and a run spends
// no time on more.
constexpr long kMostFrames = 4096;
// The frames a conformed stream may hold here, far fewer than the render allows: a few seconds at
// a high rate.
constexpr size_t kMostConformed = 100'000;
// Frames whose conformed times are checked.
constexpr long kTimedConformed = 64;

void checkTimes(const media::FrameTimes& times, long frames) {
  FUZZ_REQUIRE(!times.times.empty() && times.times.size() <= static_cast<size_t>(frames));
  FUZZ_REQUIRE(std::is_sorted(times.times.begin(), times.times.end()));
  FUZZ_REQUIRE(times.timeBase.num > 0 && times.timeBase.den > 0);
  FUZZ_REQUIRE(times.frameDuration.num > 0 && times.frameDuration.den > 0);
  // In seconds, from a frame before the first to frames past the last, which count on at the
  // stream's rate.
  const long last = times.first + static_cast<long>(times.times.size()) + 2;
  double before = -INFINITY;
  for (long frame = std::max(0L, times.first - 2); frame <= last; ++frame) {
    const double seconds = media::presentedSeconds(times, frame);
    FUZZ_REQUIRE(!std::isnan(seconds) && seconds >= before);
    before = seconds;
  }
  const media::HeldFrameRate held = media::heldFrameRate(times);
  FUZZ_REQUIRE(std::isfinite(held.average) && held.average >= 0);
}

void checkConformed(const media::FrameTimes& times, AVRational rate) {
  std::vector<long> frames;
  if (!media::conformFrames(times, rate, kMostConformed, frames)) {
    FUZZ_REQUIRE(frames.empty());
    return;
  }
  FUZZ_REQUIRE(frames.size() <= kMostConformed);
  const auto held = static_cast<long>(times.times.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    FUZZ_REQUIRE(frames[i] >= 0 && frames[i] < held);
    if (i > 0) FUZZ_REQUIRE(frames[i] >= frames[i - 1]);
  }
  // Each frame out stands for one tick more than the frame before it.
  double before = -INFINITY;
  for (long frame = 0; frame < std::min<long>(kTimedConformed, static_cast<long>(frames.size())); ++frame) {
    const double seconds = media::conformedSeconds(times, frame, rate);
    FUZZ_REQUIRE(!std::isnan(seconds) && seconds >= before);
    before = seconds;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  duvo::fuzz::prepareEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider picks(data, size);
  const long frames = picks.ConsumeIntegralInRange<long>(0, kMostFrames);
  // Rates from a frame a minute to far past any camera's, in the forms the command line takes
  // (24000/1001).
  const AVRational rate{picks.ConsumeIntegralInRange(1, 240'000), picks.ConsumeIntegralInRange(1, 60'000)};
  media::FrameTimes times;
  const media::Status read =
      media::readFrameTimes(media::MovieInput::inMemory(std::span<const uint8_t>(data, size)), frames, times);
  if (read != media::Status::Ok) return 0;
  checkTimes(times, frames);
  checkConformed(times, rate);
  return 0;
}
