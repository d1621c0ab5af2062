#include "media/timing/conformed_frames.h"

#include <algorithm>

namespace media {

bool conformFrames(const FrameTimes& times, AVRational rate, size_t most, std::vector<long>& frames) {
  frames.clear();
  if (times.times.empty() || rate.num <= 0 || rate.den <= 0) return true;
  const AVRational tickBase = av_inv_q(rate);
  const auto toTick = [&](int64_t time) {
    return av_rescale_q_rnd(time, times.timeBase, tickBase,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  };

  // Every frame out takes a tick from the first frame's on, up to the last frame's or the end's:
  // a stream that would give too many is refused before any memory is spent on it.
  const int64_t firstTick = toTick(times.times.front());
  int64_t lastTick = toTick(times.end);
  for (const int64_t time : times.times) lastTick = std::max(lastTick, toTick(time));
  if (lastTick - firstTick > static_cast<int64_t>(most)) return false;

  // Like the filter, hold at most two frames: the one to show, and the one after it.
  long held[2] = {0, 0};
  int64_t heldTick[2] = {0, 0};
  int count = 0;
  int64_t next = 0;  // the tick of the next frame out, set by the first frame
  bool started = false;
  const auto startAtFirst = [&] {
    if (!started) next = heldTick[0];
    started = true;
  };
  const auto dropFirst = [&] {
    held[0] = held[1];
    heldTick[0] = heldTick[1];
    --count;
  };
  // The first held frame shown at the next tick; false when that is one frame too many.
  const auto showFirst = [&] {
    if (frames.size() >= most) return false;
    frames.push_back(held[0]);
    ++next;
    return true;
  };

  for (size_t k = 0; k < times.times.size(); ++k) {
    held[count] = static_cast<long>(k);
    heldTick[count] = toTick(times.times[k]);
    ++count;
    while (count == 2) {
      startAtFirst();
      // The first is dropped once the second may take the next tick.
      if (heldTick[1] <= next) {
        dropFirst();
      } else if (!showFirst()) {
        frames.clear();
        return false;
      }
    }
  }
  // The last frame lasts until the stream's end.
  const int64_t endTick = toTick(times.end);
  while (count > 0) {
    startAtFirst();
    if (endTick <= next) {
      dropFirst();
    } else if (!showFirst()) {
      frames.clear();
      return false;
    }
  }
  return true;
}

}  // namespace media
