// The sound of a movie file: its main audio stream, demuxed and decoded from the start, each
// decoded frame with the time it is heard at on the file's clock (the one its video keeps).
// Internal.
#pragma once

#include <memory>
#include <string>

#include "media/reading/stream_decoder.h"

namespace media {

// The highest sample rate a recording is made at (some converters take 768 kHz). A stream that
// claims more has a damaged header, and resampling it would take gigabytes for its filter.
constexpr int kHighestSampleRate = 768'000;

class SoundReader {
 public:
  // Status::FileOpen: not a movie that can be read; Status::NoData: no audio stream;
  // Status::NoCompressor: no decoder for it; Status::BadFormat: no sample rate or channels, or a
  // rate past kHighestSampleRate.
  static Status open(const MovieInput& source, std::unique_ptr<SoundReader>& reader);

  // What the decoder gives, as far as the stream says before decoding.
  int sampleRate() const { return m_sound.decoder().sample_rate; }
  const AVChannelLayout& layout() const { return m_sound.decoder().ch_layout; }

  // The next decoded frame into frame, and in seconds the time of its first sample, or NaN
  // when the stream does not say (the frame follows on from the one before). False at the end
  // of the sound; a packet that does not decode is left out, as players do.
  bool next(AVFrame& frame, double& seconds);

 private:
  SoundReader() = default;

  StreamDecoder m_sound;
};

}  // namespace media
