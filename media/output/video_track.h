// One video stream of a movie being written: it takes its format once, then one stored frame per
// write, in order. A gap between frames is filled with empty frames, which readers show as the
// frame before. Timestamps are frame numbers. Internal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/output/movie_writer.h"
#include "media/picture/dib_format.h"
#include "media/status.h"

namespace media {

class VideoTrack {
 public:
  // A stream that `output` made (MovieWriter::addStream), one frame every `frameDuration`
  // seconds, with `title` when it is not empty.
  VideoTrack(std::shared_ptr<MovieWriter> output, AVStream* stream, AVRational frameDuration, const std::string& title);

  // Uncompressed 24-bit images, stored in the file's row order (bottom-up in an AVI file).
  // Status::Unsupported once a format is set or a frame written.
  Status setImageFormat(const ImageFormat& image);
  // Encoded frames: the encoder's parameters, the four-character code for the containers that
  // store one (AVI, Matroska), and the code for MP4 and QuickTime (0: the muxer's own).
  Status setCodecParameters(const AVCodecContext& encoder, uint32_t fourcc, uint32_t isoTag);
  bool hasFormat() const { return m_hasFormat; }
  // The shape of the frames' pixels, stored with the stream where the container keeps one (AVI's
  // video properties, MP4's pasp, Matroska's display size). Set before the format; square
  // unless set.
  void setPixelAspect(AVRational aspect);
  AVRational pixelAspect() const { return m_pixelAspect; }
  // Whether each frame holds two fields, and which shows first (AV_FIELD_TT or AV_FIELD_BB),
  // stored with the stream where the container keeps it (MP4's and QuickTime's fiel, Matroska's
  // FieldOrder). Set before the format; progressive unless set.
  void setFieldOrder(AVFieldOrder order);
  AVFieldOrder fieldOrder() const { return m_fieldOrder; }

  // One image of the format set, as frame `sample`; *bytesWritten (when given) says how many
  // bytes the file took.
  Status writeImage(int64_t sample, const uint8_t* image, size_t imageBytes, bool keyFrame, size_t* bytesWritten);
  // One encoded frame (its dts is its frame number; unset: the next). A stream coded out of
  // order starts its dts below 0, by the frames the encoder holds back: the first packet's dts
  // counts as frame 0, and every later one is numbered from it.
  Status writePacket(AVPacket& packet);

  AVRational timeBase() const { return m_timeBase; }
  // Frames that reached the output so far (or failed to: a failed one leaves a gap).
  int64_t samplesWritten() const { return m_nextSample; }
  bool wantsGlobalHeader() const { return m_output->wantsGlobalHeader(); }
  bool storesColourTags() const { return m_output->storesColourTags(); }
  bool storesFramesOutOfOrder() const { return m_output->storesFramesOutOfOrder(); }
  void noteFailure(Status error) { m_output->noteFailure(error); }

 private:
  Status fillGapBefore(int64_t sample);
  void storePixelAspect();

  std::shared_ptr<MovieWriter> m_output;
  AVStream* m_stream;
  AVRational m_timeBase;
  bool m_hasFormat = false;
  AVRational m_pixelAspect{1, 1};
  AVFieldOrder m_fieldOrder = AV_FIELD_PROGRESSIVE;
  bool m_turnOver = false;  // the rows come the other way round from how they are stored
  size_t m_imageBytes = 0;
  int64_t m_nextSample = 0;
  int64_t m_dtsBeforeFirst = 0;  // how far below 0 the first packet's dts is
  bool m_packetWritten = false;
  std::vector<uint8_t> m_flipped;     // a frame turned over
  PacketPtr m_packet = makePacket();  // points at the caller's bytes while one write runs
};

}  // namespace media
