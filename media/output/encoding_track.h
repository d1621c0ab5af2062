// The frames of a video track as images or decoded pictures, compressed with a compressor of
// the catalogue (or, for "DIB ", stored as they are). Internal.
//
// Written behind (the window's recordings), a write to a compressor copies the image and
// returns: the image is compressed and written on a thread of the track's own
// (encode_behind.h), in order, and a failure is reported by the writes after it, by drain() and
// by the file's end. Uncompressed images, and every image written as called (the render, which
// counts the frames that reached the file), are written before the write returns.
#pragma once

#include <memory>
#include <optional>

#include "media/output/compressor_catalogue.h"
#include "media/output/encode_behind.h"
#include "media/output/video_encoder.h"
#include "media/output/video_track.h"
#include "media/picture/dib_format.h"
#include "media/status.h"

namespace media {

class EncodingTrack {
 public:
  enum class Writing { AsCalled, Behind };
  // `options` gives the quality, key frames and data rate asked; the size and the rest come
  // from the track and the format.
  EncodingTrack(VideoTrack& target, const CompressorInfo& compressor, const EncoderSettings& options,
                Writing writing = Writing::AsCalled);
  // Writes the images still queued and hands on the frames the encoder still holds.
  ~EncodingTrack();
  EncodingTrack(const EncodingTrack&) = delete;
  EncodingTrack& operator=(const EncodingTrack&) = delete;

  // The images' size, once. Status::BadFormat for a size the compressor does not take.
  Status setFormat(const ImageFormat& image);
  size_t imageBytes() const { return m_imageBytes; }

  // One image (imageBytes() bytes) as frame `sample`, after every frame before it. Which frames
  // become key frames is the compressor's choice, made from the options. An image written
  // behind has no byte count yet: 0 is given back.
  Status write(int64_t sample, const uint8_t* image, size_t* bytesWritten);
  // For the render: whether decoded pictures can be written, whether this one can (its size
  // and matrix), and writing one as frame `sample`, after any image still queued.
  bool takesPictures() const { return m_encoder && m_encoder->encodesYuv(); }
  // Whether pictures of `matrix` go to the encoder as they are, keeping the codes above nominal
  // white: YUV of video range in their own matrix.
  bool keepsCodesAboveWhite(ColourMatrix matrix) const {
    return m_encoder && m_encoder->encodesVideoRange() && m_encoder->colour().matrix == matrix;
  }
  bool takesPicture(const AVFrame& picture) const { return m_encoder && m_encoder->takesPicture(picture); }
  // Whether pictures of `matrix` go to the encoder without a trip through a 24-bit image.
  bool encodesMatrix(ColourMatrix matrix) const { return m_encoder && m_encoder->takesMatrix(matrix); }
  Status writePicture(int64_t sample, const AVFrame& picture);
  // What pictures are made into where the encoder keeps their depth (VideoEncoder).
  std::optional<PictureTarget> deepPictureTarget() const {
    return m_encoder ? m_encoder->deepPictureTarget() : std::nullopt;
  }
  // The code the encoder tags its stream with, which may say more than the compressor's own
  // (ProRes's profile: apco, apcs, apcn, apch); 0 where it sets none.
  uint32_t streamTag() const { return m_encoder ? m_encoder->context().codec_tag : 0; }

  // Writes the images still queued and hands on the frames the encoder still holds; the first
  // failure of any write or of this.
  Status drain();
  // Waits until every track written behind has written the images queued so far: a file must
  // not be finished while a thread still writes into it.
  static void settleAll();

 private:
  // Compresses one image and writes it: on the writing thread when written behind.
  Status writeNow(int64_t sample, const uint8_t* image, size_t* bytesWritten);
  void noteError(Status result);  // keeps the first failure

  VideoTrack& m_target;
  const CompressorInfo& m_compressor;
  EncoderSettings m_options;
  std::unique_ptr<VideoEncoder> m_encoder;
  Writing m_writing;
  std::unique_ptr<EncodeBehind> m_behind;  // the thread that writes behind; made with the format
  size_t m_imageBytes = 0;
  bool m_hasFormat = false;
  int64_t m_nextSample = 0;
  Status m_error = Status::Ok;
};

}  // namespace media
