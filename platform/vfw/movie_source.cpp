// A movie's first video stream for the command-line render, read by the AVIFile service's reader.
#include <utility>

#include "vfw/conformed_frames.h"
#include "vfw/dib_format.h"
#include "vfw/frame_reader.h"
#include "vfw/frame_times.h"
#include "vfw/movie_source.h"
#include "vfw/picture_converter.h"

namespace platform::vfw {

namespace {

// Each text completes a sentence whose subject is the movie, so it begins with a verb and names no
// file.
std::string openFailure(HRESULT result) {
  switch (result) {
    case AVIERR_FILEOPEN: return "is not a movie file that can be read";
    case AVIERR_NODATA: return "has no video frames";
    case AVIERR_NOCOMPRESSOR: return "has video in a format that cannot be decoded";
    case AVIERR_BADFORMAT: return "has video frames that do not decode";
    case AVIERR_MEMORY: return "is too large to read";
    default: return "cannot be read";
  }
}

// A conformed stream's frame numbers are held in memory: some 80 MB at most, four days at 30
// frames per second. A damaged file whose times jump by years cannot ask for more.
constexpr size_t kMostConformedFrames = 10'000'000;

}  // namespace

// The path is kept beside the reader because framesAtRate goes back to the file for its frame
// times. reason is written only on failure.
std::unique_ptr<MovieSource> MovieSource::open(const std::string& path, std::string& reason) {
  std::unique_ptr<FrameReader> reader;
  const HRESULT result = FrameReader::openMovie(path, reader);
  if (result != AVIERR_OK) {
    reason = openFailure(result);
    return nullptr;
  }
  return std::unique_ptr<MovieSource>(new MovieSource(std::move(reader), path));
}

MovieSource::MovieSource(std::unique_ptr<FrameReader> reader, std::string path)
    : m_reader(std::move(reader)), m_path(std::move(path)) {}
MovieSource::~MovieSource() = default;

long MovieSource::start() const { return m_reader->start(); }
long MovieSource::length() const { return m_reader->length(); }
int MovieSource::width() const { return m_reader->width(); }
int MovieSource::height() const { return m_reader->height(); }
size_t MovieSource::imageBytes() const { return bgr24ImageBytes(width(), height()); }
FrameRate MovieSource::frameRate() const {
  const AVRational rate = m_reader->frameRate();
  return FrameRate{rate.num, rate.den};
}

bool MovieSource::read(long frame, uint8_t* image) {
  // The reader counts in LONG. Where long is wider, frame 4294967296 would be cast to 0 without
  // this check and the wrong picture returned as a success.
  if (frame < INT32_MIN || frame > INT32_MAX) return false;
  return m_reader->read(static_cast<LONG>(frame), image) == AVIERR_OK;
}

// False covers refusals as well as failed reads: a picture without a frame to fill, or a movie
// stored turned, is refused before the reader is asked. read() can still be tried for the image.
bool MovieSource::readPicture(long frame, MoviePicture& picture) {
  // A picture that is shown turned is handed on only as an image.
  if (frame < INT32_MIN || frame > INT32_MAX || !picture.m_frame || !m_reader->storedUpright()) return false;
  return m_reader->readPicture(static_cast<LONG>(frame), *picture.m_frame) == AVIERR_OK;
}

PixelAspect MovieSource::pixelAspect() {
  const AVRational aspect = m_reader->pixelAspect();
  return PixelAspect{aspect.num, aspect.den};
}

bool MovieSource::read(long frame, int width, int height, uint8_t* image) {
  if (frame < INT32_MIN || frame > INT32_MAX) return false;
  return m_reader->readScaled(static_cast<LONG>(frame), width, height, image) == AVIERR_OK;
}

bool MovieSource::framesAtRate(FrameRate rate, std::vector<long>& frames, std::string& reason) {
  // Cleared first, so that a failure to read the times leaves the list empty instead of holding an
  // earlier answer.
  frames.clear();
  FrameTimes times;
  if (readFrameTimes(m_path, length(), times) != AVIERR_OK) {
    reason = "cannot be conformed: its frame times cannot be read";
    return false;
  }
  if (!conformFrames(times, AVRational{rate.num, rate.den}, kMostConformedFrames, frames)) {
    reason = "cannot be conformed: at the output's rate it would last more than " +
             std::to_string(kMostConformedFrames) + " frames";
    return false;
  }
  // The list counts from the stream's first frame, while read() takes numbers that begin at
  // start(). With start() at 1, the list 0, 0, 1 becomes 1, 1, 2.
  for (long& frame : frames) frame += start();
  return true;
}

}  // namespace platform::vfw
