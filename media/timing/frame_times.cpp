#include "media/timing/frame_times.h"

#include <algorithm>
#include <numeric>

#include "media/reading/avi_header.h"
#include "media/reading/packet_frames.h"
#include "media/reading/stream_decoder.h"
#include "media/timing/stream_frame_rate.h"

namespace media {

namespace {

// The AVI demuxer takes a stream start of more than an hour for damage and counts from 0.
constexpr double kLargestAviStart = 3600;

// One frame's duration when a packet does not say: the stream's frame rate, else one unit.
int64_t usualDuration(const AVStream& stream) {
  const std::optional<AVRational> rate = statedFrameRate(stream, false);
  if (!rate) return 1;
  return std::max<int64_t>(1, av_rescale_q(1, av_inv_q(*rate), stream.time_base));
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

// An AVI file's samples: every sample is a frame, a dropped one too (it shows the frame before
// it), and the demuxer stamps each with its number, counted from the stream's start as it took
// that start.
void readAviTimes(const MovieInput& source, const AVStream& stream, long frames, int64_t offset, FrameTimes& times) {
  const int64_t start = videoStreamStart(source, 0).value_or(0);
  times.first = static_cast<long>(start);
  const int64_t stamped = start * av_q2d(stream.time_base) > kLargestAviStart ? 0 : start;
  times.times.resize(static_cast<size_t>(frames));
  std::iota(times.times.begin(), times.times.end(), stamped + offset);
  times.end = stamped + offset + frames;
}

// Any other container's frames: the packets that are frames, by presentation time.
Status readPresentedTimes(StreamDecoder& scan, long frames, int64_t offset, FrameTimes& times) {
  const AVStream& stream = scan.stream();
  std::vector<PacketFrame> stamps;
  if (!readPacketFrames(scan, stamps)) return Status::Memory;
  if (stamps.empty()) return Status::NoData;
  // A packet without a time follows the one before it; the first starts the file.
  const int64_t usual = usualDuration(stream);
  int64_t previous = AV_NOPTS_VALUE;
  for (PacketFrame& s : stamps) {
    s.time = s.time != AV_NOPTS_VALUE ? s.time + offset : previous != AV_NOPTS_VALUE ? previous + usual : 0;
    previous = s.time;
  }
  std::stable_sort(stamps.begin(), stamps.end(),
                   [](const PacketFrame& a, const PacketFrame& b) { return a.time < b.time; });
  if (stamps.size() > static_cast<size_t>(frames)) stamps.resize(static_cast<size_t>(frames));

  times.times.reserve(stamps.size());
  for (const PacketFrame& s : stamps) times.times.push_back(s.time);
  // The last frame lasts as long as its packet says. The ffmpeg program adds that up in
  // microseconds and turns the sum back into the stream's units: the same roundings here.
  const PacketFrame& last = stamps.back();
  const int64_t duration = last.duration > 0 ? last.duration : usual;
  const int64_t endMicroseconds = av_rescale_q(last.time, stream.time_base, AV_TIME_BASE_Q) +
                                  av_rescale_q(duration, stream.time_base, AV_TIME_BASE_Q);
  times.end = av_rescale_q_rnd(endMicroseconds, AV_TIME_BASE_Q, stream.time_base,
                               static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  return Status::Ok;
}

}  // namespace

Status readFrameTimes(const MovieInput& source, long frames, FrameTimes& times) {
  times = FrameTimes{};
  StreamDecoder scan;
  if (const Status opened = scan.openDemuxer(source, {AVMEDIA_TYPE_VIDEO, 0}); opened != Status::Ok) return opened;
  const AVStream& stream = scan.stream();
  times.timeBase = stream.time_base;
  times.frameDuration = av_inv_q(streamFrameRate(stream, scan.isAvi()));
  if (frames <= 0) return Status::NoData;
  // The ffmpeg program's clock starts with the file, an AVI file's too.
  const int64_t offset = startOffset(scan.input(), stream);
  times.fileStart = -offset;
  if (scan.isAvi()) {
    readAviTimes(source, stream, frames, offset, times);
    return Status::Ok;
  }
  return readPresentedTimes(scan, frames, offset, times);
}

double presentedSeconds(const FrameTimes& times, long frame) {
  const double tick = av_q2d(times.timeBase);
  const long k = frame - times.first;
  const long last = static_cast<long>(times.times.size()) - 1;
  const long from = std::clamp<long>(k, 0, last);
  return static_cast<double>(times.fileStart + times.times[static_cast<size_t>(from)]) * tick +
         static_cast<double>(k - from) * av_q2d(times.frameDuration);
}

double conformedSeconds(const FrameTimes& times, long frame, AVRational rate) {
  const AVRational tick = av_inv_q(rate);
  const int64_t firstTick = av_rescale_q_rnd(times.times.front(), times.timeBase, tick,
                                             static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  return static_cast<double>(times.fileStart) * av_q2d(times.timeBase) +
         static_cast<double>(firstTick + frame) * av_q2d(tick);
}

}  // namespace media
