// A source's sound as an output takes it: from a start time on the source's clock, converted by
// libswresample to the output's sample rate, channel layout and sample format. A gap in the
// sound, and everything past its end, is silence; sound before the start, or heard twice (an
// overlap), is left out. Internal.
#pragma once

#include <memory>

#include "media/ffmpeg_ptr.h"
#include "media/sound/sound_reader.h"
#include "media/status.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace media {

struct ResamplerDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct AudioFifoDeleter {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

// What an encoder takes.
struct SoundFormat {
  int rate = 0;
  AVChannelLayout layout{};  // owned by whoever made it; copied where kept
  AVSampleFormat format = AV_SAMPLE_FMT_NONE;
};

class SoundFeed {
 public:
  static Status open(std::unique_ptr<SoundReader> reader, double startSeconds, const SoundFormat& format,
                     std::unique_ptr<SoundFeed>& feed);
  ~SoundFeed();
  SoundFeed(const SoundFeed&) = delete;
  SoundFeed& operator=(const SoundFeed&) = delete;

  // The next `samples` samples, in a buffer of frame's own (which it did not hold before).
  Status take(int samples, AVFrame& frame);

 private:
  SoundFeed() = default;
  // Reads and converts until the queue holds `samples` or the sound has ended.
  Status fill(int samples);
  // Puts a decoded frame where its time says: after a gap of silence (it waits in m_decoded
  // meanwhile), or cut short by what was heard before.
  Status place(const AVFrame& frame, double seconds);
  // The frame's samples from `skip` on, into the resampler.
  Status feed(const AVFrame& frame, int skip);
  // A resampler from the frame's format, when it is not the one at hand.
  Status resampleFrom(const AVFrame& frame);
  // Source samples through the resampler into the queue; none: what the resampler still holds.
  Status convert(const uint8_t* const* data, int samples);

  std::unique_ptr<SoundReader> m_reader;
  double m_start = 0;
  int m_rate = 0;
  AVChannelLayout m_layout{};
  AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
  AudioFifoPtr m_queue;  // converted samples not taken yet
  ResamplerPtr m_resampler;
  // What the resampler takes.
  int m_inRate = 0;
  AVChannelLayout m_inLayout{};
  AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
  FramePtr m_decoded;      // the frame just read
  FramePtr m_converted;    // the resampler's output before it is queued
  FramePtr m_silence;      // source-format silence, fed where the sound has a gap
  int64_t m_fed = 0;       // source samples fed since the start
  int64_t m_gap = 0;       // source samples of silence still to feed
  bool m_waiting = false;  // m_decoded follows the gap
  bool m_begun = false;    // some sound was fed
  bool m_ended = false;    // the sound has ended and the resampler is drained
};

}  // namespace media
