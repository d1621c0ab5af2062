// The render's output: the window's own writing path (an encoding track over a video track of
// an output file), in the container the file name says.
#include "media/movie/movie_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "media/movie/movie_codecs.h"
#include "media/output/compressor_catalogue.h"
#include "media/output/encoding_track.h"
#include "media/output/movie_writer.h"
#include "media/output/video_track.h"
#include "media/picture/dib_format.h"
#include "media/sound/sound_reader.h"
#include "media/sound/sound_track.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace media {

// What one output holds: the file, its video track and the encoding track in front of it, and
// its sound.
namespace {

// A stream's four-character code as text; `fallback` where it has none or one that is not text.
std::string streamCode(uint32_t tag, const std::string& fallback) {
  const std::string code = fourccText(tag);
  const bool text = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= ' ' && c <= '~'; });
  return text ? code : fallback;
}

}  // namespace

// ~Streams() first releases the two video tracks; the members then go from the bottom up, the
// sound before this struct's share of the writer.
struct MovieOutput::Streams {
  std::shared_ptr<MovieWriter> output;
  std::unique_ptr<VideoTrack> stream;
  std::unique_ptr<EncodingTrack> compressed;
  std::unique_ptr<SoundTrack> sound;
  std::string path;
  std::vector<uint8_t> pictureImage;  // a picture the encoder cannot take, as a 24-bit image

  ~Streams() { release(); }
  // Runs twice for a finished output: from finish() before the file is closed, and again from the
  // destructor, where the pointers are already empty and nothing happens.
  void release() {
    compressed.reset();  // before the track it writes into
    stream.reset();
  }
};

namespace {

// The mastering display and light levels, into the stream's side data (which Matroska and MP4
// store) and the encoder's settings (which x265 writes into its SEI).
bool addHdrSideData(const HdrSignal& hdr, AVStream& stream, EncoderSettings& options) {
  // The display values arrive as whole numbers and become fractions: a primary of 34000 is
  // 34000/50000 = 0.68, a minLuminance of 50 is 50/10000 = 0.005. Display and light are handled
  // apart, so either may be missing.
  if (hdr.display) {
    AVMasteringDisplayMetadata stated{};
    for (int c = 0; c < 3; ++c)
      for (int xy = 0; xy < 2; ++xy) stated.display_primaries[c][xy] = AVRational{hdr.display->primaries[c][xy], 50000};
    for (int xy = 0; xy < 2; ++xy) stated.white_point[xy] = AVRational{hdr.display->whitePoint[xy], 50000};
    stated.min_luminance = AVRational{static_cast<int>(hdr.display->minLuminance), 10000};
    stated.max_luminance = AVRational{static_cast<int>(hdr.display->maxLuminance), 10000};
    stated.has_primaries = stated.has_luminance = 1;
    options.masteringDisplay = stated;
    uint8_t* data = av_stream_new_side_data(&stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, sizeof(stated));
    if (!data) return false;
    std::memcpy(data, &stated, sizeof(stated));
  }
  if (hdr.light) {
    AVContentLightMetadata stated{hdr.light->maxCll, hdr.light->maxFall};
    options.contentLight = stated;
    uint8_t* data = av_stream_new_side_data(&stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, sizeof(stated));
    if (!data) return false;
    std::memcpy(data, &stated, sizeof(stated));
  }
  return true;
}

}  // namespace

// The checks that need no file come before MovieWriter::create, so a setting they refuse leaves a
// file already at `path` as it was. Once the file is created, failures go through refuse(), which
// removes it. Each reason is worded to follow the file's name.
std::unique_ptr<MovieOutput> MovieOutput::create(const std::string& path, int width, int height,
                                                 const MovieSettings& settings, std::string& reason,
                                                 std::unique_ptr<MovieSound> sound) {
  const char* muxer = containerMuxer(path);
  if (!muxer) {
    reason = "has no movie file name extension (" + movieExtensionsText() + ")";
    return nullptr;
  }
  const CompressorInfo* compressor = settings.codec ? settings.codec->compressor : nullptr;
  if (!compressor) {
    reason = "cannot be written without a codec";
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
  // 0 passes, as it leaves the distance to the codec. With a least distance of 10, a wish for 5 is
  // refused and one for 10 goes through.
  if (settings.keyFrameEvery > 0 && settings.keyFrameEvery < compressor->leastKeyFrameEvery) {
    reason = std::string("cannot be written with ") + compressor->label() + " with a key frame every " +
             (settings.keyFrameEvery == 1 ? std::string("frame") : std::to_string(settings.keyFrameEvery) + " frames") +
             ": it puts them " + std::to_string(compressor->leastKeyFrameEvery) + " frames apart or more";
    return nullptr;
  }
  if (const std::string rule = pixelFormatRule(*settings.codec, settings.pixelFormat); !rule.empty()) {
    reason = std::string("cannot be written with ") + compressor->label() + " in " + settings.pixelFormat + rule;
    return nullptr;
  }
  if (settings.hdr.hdr()) {
    const std::string holds = hdrRule(path, *settings.codec, settings.pixelFormat);
    if (!holds.empty()) {
      reason = "cannot hold HDR" + holds;
      return nullptr;
    }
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
  // Cleared so that the reason cannot quote an errno left over from an earlier call; without one
  // the reason ends at "cannot be created".
  errno = 0;
  if (MovieWriter::create(path, s.output, muxer) != Status::Ok) {
    reason = std::string("cannot be created") + (errno ? std::string(": ") + std::strerror(errno) : "");
    return nullptr;
  }
  // For failures once the file exists. Resetting `movie` runs its destructor, and so finish() over
  // whatever was set up; `s` dangles after that, so each use returns at once. The error_code
  // overload reports a failed removal without throwing.
  auto refuse = [&](const std::string& why) -> std::unique_ptr<MovieOutput> {
    reason = why;
    movie.reset();  // the file is closed before it goes
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return nullptr;
  };

  AVStream* avStream = s.output->addStream();
  if (!avStream) return refuse("cannot be written: out of memory");
  // The rate goes in inverted, as seconds per frame: 30000/1001 frames per second become
  // 1001/30000. This is why both parts had to be positive above.
  s.stream =
      std::make_unique<VideoTrack>(s.output, avStream, AVRational{settings.rate.den, settings.rate.num}, "VIDEO");
  s.stream->setPixelAspect(AVRational{settings.pixelAspect.num, settings.pixelAspect.den});
  s.stream->setFieldOrder(settings.fields == FieldOrder::TopFirst      ? AV_FIELD_TT
                          : settings.fields == FieldOrder::BottomFirst ? AV_FIELD_BB
                                                                       : AV_FIELD_PROGRESSIVE);

  EncoderSettings options;
  options.pictureMatrix = settings.pictureMatrix;
  if (!settings.pixelFormat.empty()) options.pixelFormat = av_get_pix_fmt(settings.pixelFormat.c_str());
  if (settings.hdr.hdr()) {
    options.hdrTransfer = settings.hdr.transfer == HdrTransfer::Pq ? AVCOL_TRC_SMPTE2084 : AVCOL_TRC_ARIB_STD_B67;
    if (!addHdrSideData(settings.hdr, *avStream, options)) return refuse("cannot be written: out of memory");
  }
  // The 0..100 scale becomes 0..10000, so 75 gives 7500. Anything outside it, -1 included, leaves
  // the encoder settings' default.
  if (settings.quality >= 0 && settings.quality <= 100) options.quality = long{settings.quality} * 100;
  if (settings.keyFrameEvery > 0)
    options.keyFrameEvery = static_cast<int>(std::min<long>(settings.keyFrameEvery, INT32_MAX));
  if (settings.turnDistance > 0) options.turnDistance = static_cast<int>(std::min<long>(settings.turnDistance, 1000));
  // Clamped before multiplying so that the product fits 32 unsigned bits: at most 4194303 * 1024 =
  // 4294966272. A wish for 500 gives 512000 bytes per second.
  if (settings.kilobytesPerSecond > 0)
    options.bytesPerSecond = std::min<int64_t>(settings.kilobytesPerSecond, UINT32_MAX / 1024) * 1024;
  s.compressed = std::make_unique<EncodingTrack>(*s.stream, *compressor, options);
  if (s.compressed->setFormat(ImageFormat{width, height}) != Status::Ok)
    return refuse(std::string("cannot be written with ") + compressor->label());
  // The sound takes the rate as frames per second, num over den, where the video track took the
  // inverse. The reader is moved out of `sound`, which is spent afterwards.
  if (sound) {
    const Status added = SoundTrack::create(s.output, std::move(sound->m_reader), sound->m_startSeconds,
                                            AVRational{settings.rate.num, settings.rate.den}, s.sound);
    if (added != Status::Ok)
      return refuse("cannot be written with sound" +
                    (added == Status::NoCompressor
                         ? ": this FFmpeg has no " + SoundEncoder::encoderFor(s.output->muxerName()) + " encoder"
                         : std::string()));
  }
  // Read only after setFormat() has succeeded. appendPicture() sizes its fallback image by
  // m_imageBytes, and takesPictures() compares with the width and height kept here.
  movie->m_imageBytes = s.compressed->imageBytes();
  movie->m_pictureCode = streamCode(s.compressed->streamTag(), settings.codec->code);
  movie->m_width = width;
  movie->m_height = height;
  return movie;
}

MovieOutput::~MovieOutput() {
  std::string ignored;
  if (m_streams) finish(ignored);
}

// write() runs as the argument, so it sees m_nextSample before appended() moves it on: the first
// image is sample 0, the second sample 1.
bool MovieOutput::append(const uint8_t* image) {
  if (m_finished || !m_streams) return false;
  return appended(m_streams->compressed->write(m_nextSample, image, nullptr) == Status::Ok);
}

// m_nextSample counts frames offered, m_frames those written: after ten images with the fourth
// refused they are 10 and 9. A failure does not stop later appends, but m_failed stays set and
// makes finish() return false.
bool MovieOutput::appended(bool written) {
  ++m_nextSample;  // the sample is used up either way, as in the window's recordings
  if (!written) {
    m_failed = true;
    return false;
  }
  ++m_frames;
  // The sound of the frames that reached the file: an encoder may hold some back a while.
  if (m_streams->sound && m_streams->sound->writeUntil(m_streams->stream->samplesWritten()) != Status::Ok) {
    m_failed = true;
    return false;
  }
  return true;
}

std::string MovieOutput::soundCodec() const {
  return m_streams && m_streams->sound ? m_streams->sound->codecLabel() : std::string();
}

// finish() releases the encoding track, so this and the queries below test m_finished before
// reaching for it.
bool MovieOutput::takesPictures(int width, int height) const {
  return !m_finished && m_streams && m_streams->compressed->takesPictures() && width == m_width && height == m_height;
}

bool MovieOutput::keepsCodesAboveWhite(std::optional<ColourMatrix> matrix) const {
  return !m_finished && m_streams && matrix && m_streams->compressed->keepsCodesAboveWhite(*matrix);
}

bool MovieOutput::encodesMatrix(std::optional<ColourMatrix> matrix) const {
  return !m_finished && m_streams && matrix && m_streams->compressed->encodesMatrix(*matrix);
}

std::optional<PictureTarget> MovieOutput::deepPictureTarget() const {
  if (m_finished || !m_streams) return std::nullopt;
  return m_streams->compressed->deepPictureTarget();
}

bool MovieOutput::appendPicture(const MoviePicture& picture) {
  // A wrong size is turned away before anything is counted: no sample is used up and m_failed
  // stays as it was.
  if (!takesPictures(picture.width(), picture.height())) return false;
  // A picture the encoder cannot take (not YUV, or of a layout the conversions do not read) goes
  // through its 24-bit image, as append() would take it.
  if (!m_streams->compressed->takesPicture(*picture.m_frame)) {
    std::vector<uint8_t>& image = m_streams->pictureImage;
    image.resize(m_imageBytes);
    // append() does its own counting, so only a failed conversion has to use up the sample and
    // mark the failure here.
    if (picture.toImage(image.data())) return append(image.data());
    ++m_nextSample;
    m_failed = true;
    return false;
  }
  return appended(m_streams->compressed->writePicture(m_nextSample, *picture.m_frame) == Status::Ok);
}

// m_finished is set first, which shuts off appending and lets later calls, the destructor's
// included, skip to the stored answer. Then the order matters: the encoder is drained, the sound
// ended, the tracks released and the file closed last, since draining can still write frames. Each
// step runs even when an earlier one failed.
bool MovieOutput::finish(std::string& reason) {
  if (!m_finished) {
    m_finished = true;
    Streams& s = *m_streams;
    // An output whose creation failed half-way has less to finish.
    const Status drained = s.compressed ? s.compressed->drain() : Status::Ok;
    // The sound lasts as long as the frames, however many there are.
    const Status sounded = s.sound ? s.sound->finish(m_nextSample) : Status::Ok;
    s.release();
    const Status closed = s.output ? s.output->close() : Status::Ok;
    // A failure during appending counts too, even when the finishing steps all went well.
    if (m_failed || drained != Status::Ok || sounded != Status::Ok || closed != Status::Ok) {
      m_failed = true;
      m_reason = "could not be written completely (disk full or removed?)";
    }
  }
  if (m_failed) reason = m_reason;
  return !m_failed;
}

}  // namespace media
