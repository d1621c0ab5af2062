/*
 * Opens a movie's audio stream and hands out its decoded frames one by one, each with its start
 * time in seconds.
 */
#include "media/sound/sound_reader.h"

#include <cmath>

namespace media {

Status SoundReader::open(const MovieInput& source, std::unique_ptr<SoundReader>& reader) {
  reader.reset();
  std::unique_ptr<SoundReader> made(new SoundReader());
  // The stream a player plays, decoded on the calling thread.
  if (const Status result = made->m_sound.open(source, {AVMEDIA_TYPE_AUDIO, StreamChoice::kPlayed}, 1);
      result != Status::Ok)
    return result;
  if (made->sampleRate() <= 0 || made->sampleRate() > kHighestSampleRate || made->layout().nb_channels <= 0)
    return Status::BadFormat;
  reader = std::move(made);
  return Status::Ok;
}

bool SoundReader::next(AVFrame& frame, double& seconds) {
  while (m_sound.receive(frame)) {
    // A frame without samples is skipped, so a caller that gets true can count on at least one.
    if (frame.nb_samples <= 0) {
      av_frame_unref(&frame);
      continue;
    }
    // Ticks times the time base: 72000 at 1/48000 is 1.5 seconds. NaN fails every comparison, so
    // test it with std::isnan.
    seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
                  ? std::nan("")
                  : frame.best_effort_timestamp * av_q2d(m_sound.stream().time_base);
    return true;
  }
  return false;
}

}  // namespace media
