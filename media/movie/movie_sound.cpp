/*
 * Pairs a movie file's audio with the second at which a chosen video frame shows. Both ways in ask
 * the source for that time, then share one step that opens the reader and reports failures. The
 * result only holds the two until MovieOutput::create moves the reader into its sound track.
 */
#include <utility>

#include "media/movie/movie_sound.h"
#include "media/movie/movie_source.h"
#include "media/movie/open_failure.h"
#include "media/sound/sound_reader.h"

namespace media {

std::unique_ptr<MovieSound> MovieSound::open(MovieSource& source, long frame, std::string& reason) {
  double start = 0;
  const bool timed = source.frameSeconds(frame, start);
  return openFrom(source.m_input, timed, start, reason);
}

std::unique_ptr<MovieSound> MovieSound::openConformed(MovieSource& source, long frame, FrameRate rate,
                                                      std::string& reason) {
  double start = 0;
  const bool timed = source.conformedFrameSeconds(frame, rate, start);
  return openFrom(source.m_input, timed, start, reason);
}

std::unique_ptr<MovieSound> MovieSound::openFrom(const MovieInput& input, bool timed, double startSeconds,
                                                 std::string& reason) {
  std::unique_ptr<SoundReader> reader;
  if (const Status result = SoundReader::open(input, reader); result != Status::Ok) {
    reason = openFailure(result, MovieStream::Sound);
    return nullptr;
  }
  // Checked after the reader is opened, so a file that has neither usable sound nor a frame time
  // gives the sound's reason.
  if (!timed) {
    reason = "has no video frames";
    return nullptr;
  }
  return std::unique_ptr<MovieSound>(new MovieSound(std::move(reader), startSeconds));
}

MovieSound::MovieSound(std::unique_ptr<SoundReader> reader, double startSeconds)
    : m_reader(std::move(reader)), m_startSeconds(startSeconds) {}
MovieSound::~MovieSound() = default;

}  // namespace media
