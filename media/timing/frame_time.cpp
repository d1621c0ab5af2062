#include "media/timing/frame_time.h"

#include <algorithm>
#include <vector>

#include "media/reading/avi_header.h"
#include "media/reading/decode_loop.h"
#include "media/timing/frame_times.h"

namespace media {

namespace {

// Pictures come out of a decoder at most this many packets after they went in: H.264 and HEVC
// reorder 16 at most.
constexpr size_t kReorderPackets = 32;

// The AVI demuxer takes a stream start of more than an hour for damage and counts from 0.
constexpr double kLargestAviStart = 3600;

// The stream's frame duration in seconds: its average rate, else its time base's, else 30 a
// second.
double frameSeconds(const AVStream& stream) {
  if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0) return av_q2d(av_inv_q(stream.avg_frame_rate));
  if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0) return av_q2d(av_inv_q(stream.r_frame_rate));
  return 1.0 / 30;
}

long aviStart(const std::string& path) { return static_cast<long>(videoStreamStart(path, 0).value_or(0)); }

// An AVI file's video packets carry the frame number as their timestamp, counted from the
// stream's start as the demuxer took it.
double aviFrameTime(DecodeLoop& loop, const std::string& path, long frame) {
  const AVStream& stream = loop.stream();
  const double tick = av_q2d(stream.time_base);
  const long start = aviStart(path);
  const long counted = start * tick > kLargestAviStart ? frame - start : frame;
  return counted * tick;
}

// Any other container: the frame-th smallest presentation time of the packets that are frames
// (PresentationNumbering counts the same ones), read from the start.
double presentedFrameTime(DecodeLoop& loop, long frame) {
  const AVStream& stream = loop.stream();
  const double tick = av_q2d(stream.time_base);
  std::vector<int64_t> times;
  const size_t wanted = static_cast<size_t>(frame) + 1;
  PacketPtr packet = makePacket();
  while (packet && times.size() < wanted + kReorderPackets && loop.readPacket(*packet)) {
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (packet->size > 0 && !(packet->flags & AV_PKT_FLAG_DISCARD) && ts != AV_NOPTS_VALUE) times.push_back(ts);
    av_packet_unref(packet.get());
  }
  if (times.empty()) {
    const double first = stream.start_time != AV_NOPTS_VALUE ? stream.start_time * tick : 0;
    return first + frame * frameSeconds(stream);
  }
  std::sort(times.begin(), times.end());
  if (wanted <= times.size()) return times[wanted - 1] * tick;
  return times.back() * tick + static_cast<double>(wanted - times.size()) * frameSeconds(stream);
}

}  // namespace

bool framePresentationTime(const std::string& path, long frame, double& seconds) {
  DecodeLoop loop;
  if (frame < 0 || loop.openDemuxer(path, 0) != Status::Ok) return false;
  seconds = loop.isAvi() ? aviFrameTime(loop, path, frame) : presentedFrameTime(loop, frame);
  return true;
}

bool conformedFrameTime(const std::string& path, long frame, AVRational rate, double& seconds) {
  FrameTimes times;
  DecodeLoop loop;
  if (frame < 0 || rate.num <= 0 || rate.den <= 0 || readFrameTimes(path, 1, times) != Status::Ok ||
      times.times.empty() || loop.openDemuxer(path, 0) != Status::Ok)
    return false;
  // The frame times count from the start of the file; the sound's clock may not.
  const double first = loop.isAvi() ? aviFrameTime(loop, path, aviStart(path)) : presentedFrameTime(loop, 0);
  const double fileStart = first - times.times.front() * av_q2d(times.timeBase);
  const AVRational tick = av_inv_q(rate);
  const int64_t firstTick = av_rescale_q_rnd(times.times.front(), times.timeBase, tick,
                                             static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  seconds = fileStart + static_cast<double>(firstTick + frame) * av_q2d(tick);
  return true;
}

}  // namespace media
