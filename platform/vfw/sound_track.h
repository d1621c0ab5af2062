// An output's sound stream: a source's sound from the time the output's first picture shows,
// encoded for the container and written in step with the pictures: after each picture that
// reaches the file, the sound up to that picture's end. Its length is the pictures' duration to
// the sample. Internal.
#pragma once

#include <memory>

#include "vfw/avi_output.h"
#include "vfw/sound_encoder.h"
#include "vfw/sound_feed.h"
#include "vfw/sound_reader.h"

namespace platform::vfw {

class SoundTrack {
 public:
  // Adds the stream to output (before anything is written) for pictures at frameRate a second;
  // the sound heard at startSeconds on the reader's clock comes with the first picture.
  static HRESULT create(std::shared_ptr<AviOutput> output, std::unique_ptr<SoundReader> reader, double startSeconds,
                        AVRational frameRate, std::unique_ptr<SoundTrack>& track);

  // The codec as players name it: "AAC".
  const std::string& codecLabel() const { return m_encoder->label(); }
  // Writes the sound of the first `frames` pictures that is not written yet, in whole encoder
  // frames.
  HRESULT writeUntil(int64_t frames);
  // Writes the rest of the sound of exactly `frames` pictures and drains the encoder. The first
  // failure of any write or of this; later calls repeat it.
  HRESULT finish(int64_t frames);

 private:
  SoundTrack() = default;
  // The samples that `frames` pictures last.
  int64_t samplesOf(int64_t frames) const;
  // The next `samples` samples, encoded and written.
  HRESULT write(int samples);
  HRESULT writePacket(AVPacket& packet);
  HRESULT noteError(HRESULT result);

  std::shared_ptr<AviOutput> m_output;
  AVStream* m_stream = nullptr;
  std::unique_ptr<SoundEncoder> m_encoder;
  std::unique_ptr<SoundFeed> m_feed;
  FramePtr m_frame;
  AVRational m_frameRate{30, 1};
  int64_t m_written = 0;  // samples given to the encoder
  bool m_finished = false;
  HRESULT m_error = AVIERR_OK;
};

}  // namespace platform::vfw
