/*
 * Reduces decoded sound to one mean-square value for each 1/200 s. Frames arrive one by one, each
 * sample's time picks its bin, and a sum and a count build up per bin until reading ends. Only
 * then are they divided into the envelope, so a return from inside the loop leaves energy empty.
 */
#include "media/alignment/sound_envelope.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "media/ffmpeg_ptr.h"
#include "media/sound/sound_reader.h"

namespace media {

namespace {

// Sample i of channel c as a value from -1 to 1; NaN for a format of no known layout.
double sampleAt(const AVFrame& frame, int channel, int i, int channels) {
  const AVSampleFormat format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format);
  const uint8_t* data = planar ? frame.extended_data[channel] : frame.extended_data[0];
  // Interleaved channels alternate within one buffer: of 2 channels, sample 3 of channel 1 is at 3
  // * 2 + 1 = 7.
  const int index = planar ? i : i * channels + channel;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return (data[index] - 128) / 128.0;
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[index] / 32768.0;
    case AV_SAMPLE_FMT_S32: return reinterpret_cast<const int32_t*>(data)[index] / 2147483648.0;
    case AV_SAMPLE_FMT_S64:
      return static_cast<double>(reinterpret_cast<const int64_t*>(data)[index]) / 9.223372036854775807e18;
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(data)[index];
    case AV_SAMPLE_FMT_DBL: return reinterpret_cast<const double*>(data)[index];
    default: return std::nan("");
  }
}

}  // namespace

Status readSoundEnvelope(const MovieInput& source, double fromSeconds, double seconds, const std::atomic<bool>& stop,
                         SoundEnvelope& envelope) {
  envelope = SoundEnvelope{};
  envelope.firstSeconds = fromSeconds;
  std::unique_ptr<SoundReader> reader;
  if (const Status opened = SoundReader::open(source, reader); opened != Status::Ok) return opened;
  const double rate = reader->sampleRate();
  const size_t bins = static_cast<size_t>(std::ceil(seconds * kEnvelopeRate));
  std::vector<double> sums(bins, 0.0);
  std::vector<int64_t> counts(bins, 0);
  FramePtr frame = makeFrame();
  if (!frame) return Status::Memory;
  double next = fromSeconds;  // where a frame without a time begins
  double at = 0;
  while (reader->next(*frame, at)) {
    if (stop.load(std::memory_order_relaxed)) return Status::UserAbort;
    if (std::isnan(at)) at = next;
    const int channels = frame->ch_layout.nb_channels;
    const double frameRate = frame->sample_rate > 0 ? frame->sample_rate : rate;
    // Set before the samples are binned, so that a following frame without a time continues where
    // this one ends: 960 samples at 48000 last 0.02 s.
    next = at + frame->nb_samples / frameRate;
    if (at >= fromSeconds + seconds) break;
    for (int i = 0; i < frame->nb_samples; ++i) {
      // From 2 s on, a sample at 2.013 s gives 2.6 and falls in bin 2. The floor keeps one just
      // before the start at -1, where a plain cast would put it into bin 0.
      const double bin = std::floor((at + i / frameRate - fromSeconds) * kEnvelopeRate);
      if (bin < 0 || bin >= static_cast<double>(bins)) continue;
      double square = 0;
      for (int c = 0; c < channels; ++c) {
        const double v = sampleAt(*frame, c, i, channels);
        if (std::isnan(v)) return Status::BadFormat;
        square += v * v;
      }
      // Averaged over the channels, so mono and the same signal in stereo give equal values.
      sums[static_cast<size_t>(bin)] += square / channels;
      ++counts[static_cast<size_t>(bin)];
    }
    av_frame_unref(frame.get());
  }
  envelope.energy.resize(bins);
  bool heard = false;
  for (size_t b = 0; b < bins; ++b) {
    // A bin without samples reads 0 like silence; the counts tell them apart, so a silent track
    // still returns Ok.
    envelope.energy[b] = counts[b] > 0 ? sums[b] / static_cast<double>(counts[b]) : 0;
    heard = heard || counts[b] > 0;
  }
  return heard ? Status::Ok : Status::NoData;
}

}  // namespace media
