#include "media/sound/sound_feed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace media {

namespace {

// A frame whose time is off from where the sound has got to by no more than this follows on
// from it: containers round times (Matroska to the millisecond), and a jump would click. A
// larger difference is a gap, filled with silence, or an overlap, left out.
constexpr double kFollowsOnSeconds = 0.04;

// Samples of silence fed in one go.
constexpr int kSilenceSamples = 4096;

// Channels in an unknown order (PCM in some files) are taken in the usual order for their count.
void usualLayout(const AVChannelLayout& layout, AVChannelLayout& usual) {
  av_channel_layout_uninit(&usual);
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&usual, layout.nb_channels);
  else
    av_channel_layout_copy(&usual, &layout);
}

}  // namespace

Status SoundFeed::open(std::unique_ptr<SoundReader> reader, double startSeconds, const SoundFormat& format,
                       std::unique_ptr<SoundFeed>& feed) {
  feed.reset();
  std::unique_ptr<SoundFeed> made(new SoundFeed());
  made->m_reader = std::move(reader);
  made->m_start = startSeconds;
  made->m_rate = format.rate;
  made->m_format = format.format;
  if (av_channel_layout_copy(&made->m_layout, &format.layout) < 0) return Status::Memory;
  made->m_queue.reset(av_audio_fifo_alloc(format.format, format.layout.nb_channels, kSilenceSamples));
  made->m_decoded = makeFrame();
  made->m_converted = makeFrame();
  made->m_silence = makeFrame();
  if (!made->m_queue || !made->m_decoded || !made->m_converted || !made->m_silence) return Status::Memory;
  feed = std::move(made);
  return Status::Ok;
}

SoundFeed::~SoundFeed() {
  av_channel_layout_uninit(&m_layout);
  av_channel_layout_uninit(&m_inLayout);
}

Status SoundFeed::take(int samples, AVFrame& frame) {
  if (const Status filled = fill(samples); filled != Status::Ok) return filled;
  av_frame_unref(&frame);
  frame.format = m_format;
  frame.sample_rate = m_rate;
  frame.nb_samples = samples;
  if (av_channel_layout_copy(&frame.ch_layout, &m_layout) < 0 || av_frame_get_buffer(&frame, 0) < 0)
    return Status::Memory;
  const int queued = av_audio_fifo_read(m_queue.get(), reinterpret_cast<void**>(frame.extended_data), samples);
  if (queued < 0) return Status::Internal;
  // Past the end of the sound.
  if (queued < samples)
    av_samples_set_silence(frame.extended_data, queued, samples - queued, m_layout.nb_channels, m_format);
  return Status::Ok;
}

Status SoundFeed::fill(int samples) {
  while (av_audio_fifo_size(m_queue.get()) < samples) {
    // Silence is made as it is needed: a gap may be longer than the whole output.
    if (m_gap > 0) {
      const int count = static_cast<int>(std::min<int64_t>(m_gap, kSilenceSamples));
      if (const Status converted = convert(m_silence->extended_data, count); converted != Status::Ok) return converted;
      m_gap -= count;
      m_fed += count;
      continue;
    }
    if (m_waiting) {
      m_waiting = false;
      const Status fed = feed(*m_decoded, 0);
      av_frame_unref(m_decoded.get());
      if (fed != Status::Ok) return fed;
      continue;
    }
    if (m_ended) break;
    double seconds = 0;
    if (!m_reader->next(*m_decoded, seconds)) {
      // The resampler's last samples; the rest is silence.
      m_ended = true;
      if (const Status drained = m_resampler ? convert(nullptr, 0) : Status::Ok; drained != Status::Ok) return drained;
      continue;
    }
    if (const Status placed = place(*m_decoded, seconds); placed != Status::Ok) return placed;
    if (!m_waiting) av_frame_unref(m_decoded.get());
  }
  return Status::Ok;
}

Status SoundFeed::place(const AVFrame& frame, double seconds) {
  if (frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0) return Status::Ok;  // nothing to hear
  if (const Status ready = resampleFrom(frame); ready != Status::Ok) return ready;
  int64_t at = m_fed;
  if (!std::isnan(seconds)) {
    const int64_t stamped = std::llround((seconds - m_start) * m_inRate);
    // Until the first sound is fed, every frame goes exactly where its time says.
    if (!m_begun || std::llabs(stamped - m_fed) > std::llround(kFollowsOnSeconds * m_inRate)) at = stamped;
  }
  if (at > m_fed) {
    // Silence first, then the frame.
    m_gap = at - m_fed;
    m_waiting = true;
    return Status::Ok;
  }
  // Heard before the start, or already.
  const int64_t skipped = m_fed - at;
  if (skipped >= frame.nb_samples) return Status::Ok;
  return feed(frame, static_cast<int>(skipped));
}

Status SoundFeed::feed(const AVFrame& frame, int skip) {
  const uint8_t* data[AV_NUM_DATA_POINTERS] = {};
  const AVSampleFormat format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format);
  const int planes = planar ? frame.ch_layout.nb_channels : 1;
  if (planes > AV_NUM_DATA_POINTERS) return Status::BadFormat;
  const size_t step = static_cast<size_t>(av_get_bytes_per_sample(format)) * (planar ? 1 : frame.ch_layout.nb_channels);
  for (int p = 0; p < planes; ++p) data[p] = frame.extended_data[p] + static_cast<size_t>(skip) * step;
  const int count = frame.nb_samples - skip;
  if (const Status converted = convert(data, count); converted != Status::Ok) return converted;
  m_fed += count;
  m_begun = true;
  return Status::Ok;
}

Status SoundFeed::resampleFrom(const AVFrame& frame) {
  AVChannelLayout layout{};
  usualLayout(frame.ch_layout, layout);
  const bool same = m_resampler && frame.sample_rate == m_inRate && frame.format == m_inFormat &&
                    av_channel_layout_compare(&layout, &m_inLayout) == 0;
  if (same) {
    av_channel_layout_uninit(&layout);
    return Status::Ok;
  }
  // The stream changed its format: what the old resampler holds goes first, and the count of
  // samples fed goes on at the new rate.
  if (m_resampler) {
    if (const Status drained = convert(nullptr, 0); drained != Status::Ok) {
      av_channel_layout_uninit(&layout);
      return drained;
    }
    m_fed = av_rescale(m_fed, frame.sample_rate, m_inRate);
  }
  SwrContext* raw = nullptr;
  const int made = swr_alloc_set_opts2(&raw, &m_layout, m_format, m_rate, &layout,
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  m_resampler.reset(raw);
  av_channel_layout_uninit(&m_inLayout);
  m_inLayout = layout;  // taken over
  m_inRate = frame.sample_rate;
  m_inFormat = static_cast<AVSampleFormat>(frame.format);
  // A frame may change the rate the stream said it has (sound_reader.h).
  if (m_inRate > kHighestSampleRate || made < 0 || !m_resampler || swr_init(m_resampler.get()) < 0)
    return Status::BadFormat;
  // Silence in the source's format, for the gaps.
  av_frame_unref(m_silence.get());
  m_silence->format = m_inFormat;
  m_silence->nb_samples = kSilenceSamples;
  if (av_channel_layout_copy(&m_silence->ch_layout, &m_inLayout) < 0 || av_frame_get_buffer(m_silence.get(), 0) < 0)
    return Status::Memory;
  av_samples_set_silence(m_silence->extended_data, 0, kSilenceSamples, m_inLayout.nb_channels, m_inFormat);
  return Status::Ok;
}

Status SoundFeed::convert(const uint8_t* const* data, int samples) {
  for (;;) {
    const int room = swr_get_out_samples(m_resampler.get(), samples);
    if (room < 0) return Status::Internal;
    if (room == 0 && !data) return Status::Ok;
    if (m_converted->nb_samples < room || !m_converted->buf[0]) {
      av_frame_unref(m_converted.get());
      m_converted->format = m_format;
      m_converted->nb_samples = std::max(room, kSilenceSamples);
      if (av_channel_layout_copy(&m_converted->ch_layout, &m_layout) < 0 ||
          av_frame_get_buffer(m_converted.get(), 0) < 0)
        return Status::Memory;
    }
    const int out = swr_convert(m_resampler.get(), m_converted->extended_data, m_converted->nb_samples,
                                const_cast<const uint8_t**>(data), samples);
    if (out < 0) return Status::Internal;
    if (out > 0 && av_audio_fifo_write(m_queue.get(), reinterpret_cast<void**>(m_converted->extended_data), out) < out)
      return Status::Memory;
    // Input is taken whole; a drain goes on until the resampler gives nothing more.
    if (data || out == 0) return Status::Ok;
  }
}

}  // namespace media
