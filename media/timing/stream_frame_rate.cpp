/*
 * Tries a stream's candidate rates in order of preference and takes the first that passes one
 * shared plausibility test.
 */
#include "media/timing/stream_frame_rate.h"

namespace media {

namespace {

constexpr double kFastestRate = 1000;

// The sign checks come first, so av_q2d never divides by zero; an unset 0/1 rate is refused here.
bool usable(AVRational rate) { return rate.num > 0 && rate.den > 0 && av_q2d(rate) <= kFastestRate; }

}  // namespace

std::optional<AVRational> statedFrameRate(const AVStream& stream, bool avi) {
  if (avi && usable(av_inv_q(stream.time_base))) return av_inv_q(stream.time_base);
  for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
    if (usable(rate)) return rate;
  return std::nullopt;
}

AVRational streamFrameRate(const AVStream& stream, bool avi) {
  return statedFrameRate(stream, avi).value_or(AVRational{30, 1});
}

}  // namespace media
