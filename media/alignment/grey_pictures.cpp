#include "media/alignment/grey_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "media/ffmpeg_ptr.h"
#include "media/picture/display_orientation.h"
#include "media/reading/stream_decoder.h"

namespace media {

namespace {

// A square's brightness is the mean of up to this many pixels across and down: enough to
// average out grain, few enough to cost little beside the decoding.
constexpr int kSamplesAcross = 8;

// The stored columns (or rows) that each square across (or down) averages, every step-th of
// them: at least one, so that a picture narrower than the grey one repeats its pixels.
struct Spans {
  std::array<int, kGreySide> from{}, to{};
  int step = 1;
  explicit Spans(int size) : step(std::max(1, size / (kGreySide * kSamplesAcross))) {
    for (int i = 0; i < kGreySide; ++i) {
      from[i] = static_cast<int>(int64_t{i} * size / kGreySide);
      to[i] = std::max(from[i] + 1, static_cast<int>(int64_t{i + 1} * size / kGreySide));
    }
  }
  // The samples a square takes.
  int samples(int i) const { return (to[i] - from[i] + step - 1) / step; }
};

// The luma samples of a row, whatever their size, as 16-bit values.
template <class Sample>
void addRow(const Sample* row, int step, int shift, int depth, const Spans& across, uint64_t* sums) {
  for (int i = 0; i < kGreySide; ++i) {
    uint64_t sum = 0;
    for (int x = across.from[i]; x < across.to[i]; x += across.step)
      sum += (row[x * step] >> shift) & ((1u << depth) - 1);
    sums[i] += sum << (16 - depth);
  }
}

// A picture's luma averaged into squares, as stored (not yet turned upright). False for a
// format whose luma is not a plane of its own.
bool averageLuma(const AVFrame& picture, uint8_t* grey) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (!format || (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE |
                                   AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_FLOAT)))
    return false;
  const AVComponentDescriptor& luma = format->comp[0];
  const int depth = luma.depth;
  if (depth < 1 || depth > 16) return false;
  const int bytes = depth > 8 ? 2 : 1;
  if (luma.step % bytes != 0 || luma.offset % bytes != 0) return false;
  const Spans across(picture.width), down(picture.height);
  for (int j = 0; j < kGreySide; ++j) {
    std::array<uint64_t, kGreySide> sums{};
    for (int y = down.from[j]; y < down.to[j]; y += down.step) {
      const uint8_t* row =
          picture.data[luma.plane] + static_cast<ptrdiff_t>(y) * picture.linesize[luma.plane] + luma.offset;
      if (bytes == 1)
        addRow(row, luma.step, luma.shift, depth, across, sums.data());
      else
        addRow(reinterpret_cast<const uint16_t*>(row), luma.step / 2, luma.shift, depth, across, sums.data());
    }
    for (int i = 0; i < kGreySide; ++i) {
      const uint64_t mean = sums[i] / (static_cast<uint64_t>(down.samples(j)) * across.samples(i));
      grey[j * kGreySide + i] = static_cast<uint8_t>(std::min<uint64_t>(kGreyWhite, (mean + 128) >> 8));
    }
  }
  return true;
}

// Any other picture (RGB, palettes) through libswscale's grey.
bool scaleToGrey(const AVFrame& picture, ScalerPtr& scaler, uint8_t* grey) {
  scaler.reset(sws_getCachedContext(scaler.release(), picture.width, picture.height,
                                    static_cast<AVPixelFormat>(picture.format), kGreySide, kGreySide, AV_PIX_FMT_GRAY8,
                                    SWS_AREA, nullptr, nullptr, nullptr));
  if (!scaler) return false;
  uint8_t* to[4] = {grey, nullptr, nullptr, nullptr};
  const int toStride[4] = {kGreySide, 0, 0, 0};
  return sws_scale(scaler.get(), picture.data, picture.linesize, 0, picture.height, to, toStride) == kGreySide;
}

}  // namespace

Status readGreyPictures(const MovieInput& source, double seconds, int threads, const std::atomic<bool>& stop,
                        GreyPictures& pictures) {
  pictures = GreyPictures{};
  StreamDecoder decoder;
  // A reduced picture still has a few pixels for each square.
  if (const Status opened = decoder.openForGlance(source, threads, 4 * kGreySide); opened != Status::Ok) return opened;
  const AVStream& stream = decoder.stream();
  const Orientation orientation = streamOrientation(stream);
  const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
  pictures.rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  const double timeBase = av_q2d(stream.time_base);
  const double step = pictures.rate > 0 ? 1 / pictures.rate : 1.0 / 25;

  FramePtr picture = makeFrame();
  if (!picture) return Status::Memory;
  ScalerPtr scaler;
  std::vector<uint8_t> stored(kGreySide * kGreySide);
  double last = 0;
  while (decoder.receive(*picture)) {
    if (stop.load(std::memory_order_relaxed)) return Status::UserAbort;
    // A picture without a time follows on from the one before.
    const int64_t ts = picture->best_effort_timestamp;
    double at = ts != AV_NOPTS_VALUE ? static_cast<double>(ts) * timeBase : last + step;
    if (pictures.count() == 0) pictures.firstSeconds = at;
    at -= pictures.firstSeconds;
    if (pictures.count() > 0 && at <= pictures.seconds.back()) at = pictures.seconds.back() + step / 16;
    if (at >= seconds) break;
    if (!averageLuma(*picture, stored.data()) && !scaleToGrey(*picture, scaler, stored.data())) {
      av_frame_unref(picture.get());
      continue;
    }
    const size_t offset = pictures.values.size();
    pictures.values.resize(offset + stored.size());
    orientPixels(stored.data(), kGreySide, kGreySide, kGreySide, 1, orientation, pictures.values.data() + offset,
                 kGreySide);
    pictures.seconds.push_back(at);
    last = at + pictures.firstSeconds;
    av_frame_unref(picture.get());
  }
  return pictures.count() > 0 ? Status::Ok : Status::NoData;
}

}  // namespace media
