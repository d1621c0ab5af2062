// The render's output: the AVIFile service's own writing path (a compressing stream over a
// stream of an output file), in the container the file name says.
#include "vfw/movie_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "vfw/compressed_stream.h"
#include "vfw/compressor_catalogue.h"
#include "vfw/dib_format.h"
#include "vfw/file_stream.h"
#include "vfw/movie_codecs.h"
#include "vfw/movie_writer.h"
#include "vfw/sound_reader.h"
#include "vfw/sound_track.h"

namespace platform::vfw {

// What one output holds: the file, its stream and the compressing stream in front of it, and
// its sound.
struct MovieOutput::Streams {
  std::shared_ptr<MovieWriter> output;
  FileStream* stream = nullptr;
  CompressedStream* compressed = nullptr;
  std::unique_ptr<SoundTrack> sound;
  std::string path;
  std::vector<uint8_t> pictureImage;  // a picture the encoder cannot take, as a 24-bit image

  ~Streams() { release(); }
  void release() {
    if (compressed) compressed->release();
    if (stream) stream->release();
    compressed = nullptr;
    stream = nullptr;
  }
};

std::unique_ptr<MovieOutput> MovieOutput::create(const std::string& path, int width, int height,
                                                 const MovieSettings& settings, std::string& reason,
                                                 std::unique_ptr<MovieSound> sound) {
  const char* muxer = containerMuxer(path);
  if (!muxer) {
    reason = "has no movie file name extension (" + movieExtensionsText() + ")";
    return nullptr;
  }
  const CompressorInfo* compressor = compressorOf(settings.code);
  if (!compressor) {
    reason = "cannot be written with the codec \"" + settings.code + "\"";
    return nullptr;
  }
  if (settings.rate.num <= 0 || settings.rate.den <= 0) {
    reason = "cannot be written at " + std::to_string(settings.rate.num) + "/" + std::to_string(settings.rate.den) +
             " frames per second";
    return nullptr;
  }
  if (!muxerHolds(muxer, *compressor)) {
    reason = std::string("cannot hold ") + compressor->label();
    return nullptr;
  }
  if (!compressorAccepts(*compressor, width, height)) {
    reason = std::string("cannot be written with ") + compressor->label() + " at " + std::to_string(width) + " x " +
             std::to_string(height) + sizeRule(*compressor, width, height);
    return nullptr;
  }

  std::unique_ptr<MovieOutput> movie(new MovieOutput());
  movie->m_streams = std::make_unique<Streams>();
  Streams& s = *movie->m_streams;
  s.path = path;
  errno = 0;
  if (MovieWriter::create(path, s.output, muxer) != AVIERR_OK) {
    reason = std::string("cannot be created") + (errno ? std::string(": ") + std::strerror(errno) : "");
    return nullptr;
  }
  auto refuse = [&](const std::string& why) -> std::unique_ptr<MovieOutput> {
    reason = why;
    movie.reset();  // the file is closed before it goes
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return nullptr;
  };

  AVISTREAMINFOA info{};
  info.fccType = streamtypeVIDEO;
  info.fccHandler = compressor->handler;
  info.dwScale = static_cast<DWORD>(settings.rate.den);
  info.dwRate = static_cast<DWORD>(settings.rate.num);
  info.dwQuality = static_cast<DWORD>(-1);
  info.rcFrame = RECT{0, 0, width, height};
  std::strcpy(info.szName, "VIDEO");
  AVStream* avStream = s.output->addStream();
  if (!avStream) return refuse("cannot be written: out of memory");
  s.stream = new FileStream(s.output, avStream, info);

  AVICOMPRESSOPTIONS options{};
  options.fccType = streamtypeVIDEO;
  options.fccHandler = compressor->handler;
  options.dwQuality = settings.quality < 0 ? static_cast<DWORD>(-1) : static_cast<DWORD>(settings.quality) * 100;
  if (settings.keyFrameEvery > 0) {
    options.dwKeyFrameEvery = static_cast<DWORD>(settings.keyFrameEvery);
    options.dwFlags |= AVICOMPRESSF_KEYFRAMES;
  }
  if (settings.kilobytesPerSecond > 0) {
    options.dwBytesPerSecond =
        static_cast<DWORD>(std::min<long>(settings.kilobytesPerSecond, UINT32_MAX / 1024) * 1024);
    options.dwFlags |= AVICOMPRESSF_DATARATE;
  }
  s.compressed = new CompressedStream(*s.stream, *compressor, options);
  const BITMAPINFOHEADER header = bgr24Header(width, height);
  if (s.compressed->setFormat(0, &header, sizeof header) != AVIERR_OK)
    return refuse(std::string("cannot be written with ") + compressor->label());
  if (sound) {
    const HRESULT added = SoundTrack::create(s.output, std::move(sound->m_reader), sound->m_startSeconds,
                                             AVRational{settings.rate.num, settings.rate.den}, s.sound);
    if (added != AVIERR_OK)
      return refuse("cannot be written with sound" +
                    (added == AVIERR_NOCOMPRESSOR
                         ? ": this FFmpeg has no " + SoundEncoder::encoderFor(s.output->muxerName()) + " encoder"
                         : std::string()));
  }
  movie->m_imageBytes = header.biSizeImage;
  movie->m_width = width;
  movie->m_height = height;
  return movie;
}

MovieOutput::~MovieOutput() {
  std::string ignored;
  if (m_streams) finish(ignored);
}

bool MovieOutput::append(const uint8_t* image) {
  if (m_finished || !m_streams) return false;
  return appended(m_streams->compressed->write(m_nextSample, image, static_cast<LONG>(m_imageBytes), AVIIF_KEYFRAME,
                                               nullptr) == AVIERR_OK);
}

bool MovieOutput::appended(bool written) {
  ++m_nextSample;  // the sample is used up either way, as in the window's recordings
  if (!written) {
    m_failed = true;
    return false;
  }
  ++m_frames;
  // The sound of the frames that reached the file: an encoder may hold some back a while.
  if (m_streams->sound && m_streams->sound->writeUntil(m_streams->stream->samplesWritten()) != AVIERR_OK) {
    m_failed = true;
    return false;
  }
  return true;
}

std::string MovieOutput::soundCodec() const {
  return m_streams && m_streams->sound ? m_streams->sound->codecLabel() : std::string();
}

bool MovieOutput::takesPictures(int width, int height) const {
  return !m_finished && m_streams && m_streams->compressed->takesPictures() && width == m_width && height == m_height;
}

bool MovieOutput::appendPicture(const MoviePicture& picture) {
  if (!takesPictures(picture.width(), picture.height())) return false;
  // A picture of another matrix than the output's (or not YUV at all) goes through its 24-bit
  // image, as append() would take it: libswscale would carry its matrix over unchanged.
  if (!m_streams->compressed->takesPicture(*picture.m_frame)) {
    std::vector<uint8_t>& image = m_streams->pictureImage;
    image.resize(m_imageBytes);
    if (picture.toImage(image.data())) return append(image.data());
    ++m_nextSample;
    m_failed = true;
    return false;
  }
  return appended(m_streams->compressed->writePicture(m_nextSample, *picture.m_frame) == AVIERR_OK);
}

bool MovieOutput::finish(std::string& reason) {
  if (!m_finished) {
    m_finished = true;
    Streams& s = *m_streams;
    // An output whose creation failed half-way has less to finish.
    const HRESULT drained = s.compressed ? s.compressed->drain() : AVIERR_OK;
    // The sound lasts as long as the frames, however many there are.
    const HRESULT sounded = s.sound ? s.sound->finish(m_nextSample) : AVIERR_OK;
    s.release();
    const HRESULT closed = s.output ? s.output->close() : AVIERR_OK;
    if (m_failed || drained != AVIERR_OK || sounded != AVIERR_OK || closed != AVIERR_OK) {
      m_failed = true;
      m_reason = "could not be written completely (disk full or removed?)";
    }
  }
  if (m_failed) reason = m_reason;
  return !m_failed;
}

}  // namespace platform::vfw
