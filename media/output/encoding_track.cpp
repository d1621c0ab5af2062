#include "media/output/encoding_track.h"

#include <set>

namespace media {

namespace {

// The tracks written behind, all made and released on the window's thread.
std::set<EncodingTrack*>& behindTracks() {
  static std::set<EncodingTrack*> tracks;
  return tracks;
}

}  // namespace

EncodingTrack::EncodingTrack(VideoTrack& target, const CompressorInfo& compressor, const EncoderSettings& options,
                             Writing writing)
    : m_target(target), m_compressor(compressor), m_options(options), m_writing(writing) {
  if (m_writing == Writing::Behind) behindTracks().insert(this);
}

// The images still queued and the frames the encoder still holds go out before the file can be
// finished.
EncodingTrack::~EncodingTrack() {
  behindTracks().erase(this);
  drain();
  m_behind.reset();
  m_encoder.reset();
}

void EncodingTrack::settleAll() {
  for (EncodingTrack* track : behindTracks())
    if (track->m_behind) track->noteError(track->m_behind->finish());
}

void EncodingTrack::noteError(Status result) {
  if (result != Status::Ok && m_error == Status::Ok) m_error = result;
}

// Once nothing is written behind: a failure met behind a write that returned may have been the
// encoder's rather than the file's, and the file's end must report it too.
Status EncodingTrack::drain() {
  if (m_behind) noteError(m_behind->finish());
  if (m_encoder) noteError(m_encoder->flush([this](AVPacket& p) { return m_target.writePacket(p); }));
  if (m_error != Status::Ok) m_target.noteFailure(m_error);
  return m_error;
}

Status EncodingTrack::setFormat(const ImageFormat& image) {
  if (!isBgr24Image(image)) return Status::BadFormat;
  if (m_hasFormat) return Status::Unsupported;  // one format for the whole track
  if (!compressorAccepts(m_compressor, image.width, image.rows())) return Status::BadFormat;
  if (m_compressor.uncompressed()) {
    if (const Status r = m_target.setImageFormat(image); r != Status::Ok) return r;
  } else {
    EncoderSettings settings = m_options;
    settings.width = image.width;
    settings.height = image.height;
    settings.timeBase = m_target.timeBase();
    settings.globalHeader = m_target.wantsGlobalHeader();
    settings.containerTagsColour = m_target.storesColourTags();
    settings.framesOutOfOrder = m_target.storesFramesOutOfOrder();
    settings.pixelAspect = m_target.pixelAspect();
    settings.fieldOrder = m_target.fieldOrder();
    std::unique_ptr<VideoEncoder> encoder;
    if (const Status r = VideoEncoder::open(m_compressor, settings, encoder); r != Status::Ok) return r;
    if (const Status r = m_target.setCodecParameters(encoder->context(), m_compressor.fourcc, m_compressor.isoTag);
        r != Status::Ok)
      return r;
    m_encoder = std::move(encoder);
  }
  m_imageBytes = bgr24ImageBytes(image.width, image.height);
  // An uncompressed image is written in one copy into the file: behind, it would take two.
  if (m_writing == Writing::Behind && m_encoder)
    m_behind = std::make_unique<EncodeBehind>(
        m_imageBytes, [this](int32_t sample, const uint8_t* image) { return writeNow(sample, image, nullptr); });
  m_hasFormat = true;
  return Status::Ok;
}

Status EncodingTrack::writePicture(int64_t sample, const AVFrame& picture) {
  if (!takesPictures()) return Status::Unsupported;
  if (sample < m_nextSample) return Status::BadParam;  // frames are appended in order
  m_nextSample = sample + 1;
  if (const Status behind = m_behind ? m_behind->finish() : Status::Ok; behind != Status::Ok) {
    noteError(behind);
    return behind;
  }
  const Status result =
      m_encoder->encodePicture(picture, sample, [&](AVPacket& packet) { return m_target.writePacket(packet); });
  noteError(result);
  return result;
}

Status EncodingTrack::write(int64_t sample, const uint8_t* image, size_t* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (!m_hasFormat) return Status::BadFormat;
  if (!image) return Status::BufferTooSmall;
  if (sample < m_nextSample) return Status::BadParam;  // frames are appended in order
  m_nextSample = sample + 1;
  const Status result =
      m_behind ? m_behind->give(static_cast<int32_t>(sample), image) : writeNow(sample, image, bytesWritten);
  noteError(result);
  return result;
}

Status EncodingTrack::writeNow(int64_t sample, const uint8_t* image, size_t* bytesWritten) {
  // Uncompressed frames are all key frames.
  if (!m_encoder) return m_target.writeImage(sample, image, m_imageBytes, true, bytesWritten);
  size_t written = 0;
  const Status result = m_encoder->encode(image, sample, [&](AVPacket& packet) {
    written += static_cast<size_t>(packet.size);
    return m_target.writePacket(packet);
  });
  if (bytesWritten) *bytesWritten = written;
  return result;
}

}  // namespace media
