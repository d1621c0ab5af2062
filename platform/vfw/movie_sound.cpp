/*
 * Opens the sound of a movie so that it can start at the moment a given video frame shows. The two
 * public ways in differ only in how that frame is timed: by its presentation time, or by its time
 * once conformed to a rate. Both pass the result to openFrom, which joins it with an opened reader
 * or returns null with a reason.
 */
#include <utility>

#include "vfw/frame_time.h"
#include "vfw/movie_sound.h"
#include "vfw/sound_reader.h"

namespace platform::vfw {

namespace {

std::string soundFailure(HRESULT result) {
  switch (result) {
    case AVIERR_FILEOPEN: return "is not a movie file that can be read";
    case AVIERR_NODATA: return "has no sound";
    case AVIERR_NOCOMPRESSOR: return "has sound in a format that cannot be decoded";
    case AVIERR_MEMORY: return "is too large to read";
    default: return "has sound that cannot be read";
  }
}

}  // namespace

std::unique_ptr<MovieSound> MovieSound::open(const std::string& path, long frame, std::string& reason) {
  double start = 0;
  const bool timed = framePresentationTime(path, frame, start);
  return openFrom(path, timed, start, reason);
}

std::unique_ptr<MovieSound> MovieSound::openConformed(const std::string& path, long frame, FrameRate rate,
                                                      std::string& reason) {
  double start = 0;
  const bool timed = conformedFrameTime(path, frame, AVRational{rate.num, rate.den}, start);
  return openFrom(path, timed, start, reason);
}

std::unique_ptr<MovieSound> MovieSound::openFrom(const std::string& path, bool timed, double startSeconds,
                                                 std::string& reason) {
  std::unique_ptr<SoundReader> reader;
  // The sound is opened before timed is looked at, so a file with neither sound nor a usable frame
  // is reported by what the reader found.
  if (const HRESULT result = SoundReader::open(path, reader); result != AVIERR_OK) {
    reason = soundFailure(result);
    return nullptr;
  }
  if (!timed) {
    reason = "has no video frames";
    return nullptr;
  }
  return std::unique_ptr<MovieSound>(new MovieSound(std::move(reader), startSeconds));
}

MovieSound::MovieSound(std::unique_ptr<SoundReader> reader, double startSeconds)
    : m_reader(std::move(reader)), m_startSeconds(startSeconds) {}
MovieSound::~MovieSound() = default;

}  // namespace platform::vfw
