#include "media/timing/frame_times.h"

#include <algorithm>
#include <numeric>

#include "media/reading/decode_loop.h"

namespace media {

namespace {

struct Stamp {
  int64_t time;
  int64_t duration;
};

// One frame's duration when a packet does not say: the stream's frame rate, else one unit.
int64_t usualDuration(const AVStream& stream) {
  AVRational rate = stream.avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream.r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return 1;
  return std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream.time_base));
}

// What the ffmpeg program subtracts from every timestamp so that the file starts at 0: the
// file's start, or, in formats whose timestamps may jump (MPEG-TS), the start of the streams it
// uses, when later; the render uses the video alone.
int64_t startOffset(const AVFormatContext& input, const AVStream& stream) {
  if (input.start_time == AV_NOPTS_VALUE) return 0;
  int64_t start = input.start_time;
  if ((input.iformat->flags & AVFMT_TS_DISCONT) && stream.start_time != AV_NOPTS_VALUE)
    start = std::max(start, av_rescale_q(stream.start_time, stream.time_base, AV_TIME_BASE_Q));
  return av_rescale_q(-start, AV_TIME_BASE_Q, stream.time_base);
}

}  // namespace

Status readFrameTimes(const std::string& path, long frames, FrameTimes& times) {
  times = FrameTimes{};
  DecodeLoop scan;
  if (const Status opened = scan.openDemuxer(path, 0); opened != Status::Ok) return opened;
  const AVStream& stream = scan.stream();
  times.timeBase = stream.time_base;
  if (frames <= 0) return Status::NoData;

  if (scan.isAvi()) {
    // Every sample is a frame, a dropped one too (it shows the frame before it), one time-base
    // unit after the other from the stream's start.
    times.times.resize(static_cast<size_t>(frames));
    std::iota(times.times.begin(), times.times.end(), int64_t{0});
    times.end = frames;
    return Status::Ok;
  }

  const int64_t offset = startOffset(scan.input(), stream);
  const int64_t usual = usualDuration(stream);
  PacketPtr packet = makePacket();
  if (!packet) return Status::Memory;
  std::vector<Stamp> stamps;
  int64_t previous = AV_NOPTS_VALUE;
  while (scan.readPacket(*packet)) {
    // The frames the reader numbers: a packet of at least a byte, inside the presentation span.
    if (packet->size > 0 && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
      const int64_t stored = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      // A packet without a time follows the one before it.
      const int64_t time = stored != AV_NOPTS_VALUE     ? stored + offset
                           : previous != AV_NOPTS_VALUE ? previous + usual
                                                        : 0;
      stamps.push_back(Stamp{time, packet->duration});
      previous = time;
    }
    av_packet_unref(packet.get());
  }
  if (stamps.empty()) return Status::NoData;
  std::stable_sort(stamps.begin(), stamps.end(), [](const Stamp& a, const Stamp& b) { return a.time < b.time; });
  if (stamps.size() > static_cast<size_t>(frames)) stamps.resize(static_cast<size_t>(frames));

  times.times.reserve(stamps.size());
  for (const Stamp& s : stamps) times.times.push_back(s.time);
  // The last frame lasts as long as its packet says. The ffmpeg program adds that up in
  // microseconds and turns the sum back into the stream's units: the same roundings here.
  const Stamp& last = stamps.back();
  const int64_t duration = last.duration > 0 ? last.duration : usual;
  const int64_t endMicroseconds = av_rescale_q(last.time, stream.time_base, AV_TIME_BASE_Q) +
                                  av_rescale_q(duration, stream.time_base, AV_TIME_BASE_Q);
  times.end = av_rescale_q_rnd(endMicroseconds, AV_TIME_BASE_Q, stream.time_base,
                               static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  return Status::Ok;
}

}  // namespace media
