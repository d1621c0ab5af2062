// A libavcodec encoder fed with 24-bit DIB images, converted to what the encoder takes with the
// output's colour matrix and range (outputColour), which the encoder and every frame are tagged
// with. Internal.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/output/compressor_catalogue.h"
#include "media/output/encoder_packets.h"
#include "media/picture/dib_conversion.h"
#include "media/picture/dib_to_yuv.h"
#include "media/picture/hdr_carrier.h"
#include "media/picture/output_colour.h"
#include "media/picture/picture_target.h"
#include "media/picture/yuv_to_yuv.h"
#include "media/status.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

namespace media {

struct EncoderSettings {
  int width = 0;
  int height = 0;  // negative: the images are stored top-down
  AVRational timeBase{1, 30};
  long quality = -1;                 // 0..10000, -1 the compressor's default
  int keyFrameEvery = 0;             // 0: the encoder's default
  int64_t bytesPerSecond = 0;        // 0: no data rate asked
  bool globalHeader = false;         // the codec's set-up goes to the container's header
  bool containerTagsColour = false;  // the container stores the stream's colour tags
  AVRational pixelAspect{1, 1};      // the shape of the pixels, for the bitstreams that state it
  // AV_FIELD_TT or AV_FIELD_BB: every frame holds two fields, shown in that order; coded so by
  // the encoders that code fields (CompressorInfo::codesFields), said so by every frame and by
  // the stream's parameters. Else progressive.
  AVFieldOrder fieldOrder = AV_FIELD_PROGRESSIVE;
  // The matrix of the pictures that will be handed over as decoded (outputColour).
  std::optional<ColourMatrix> pictureMatrix;
  // The frames are an alternation: the first frame of each turn is most like the frame that
  // many frames before it, the last its source showed (N + 1 for two sources switching every N
  // frames); 0: not known. x264 and x265 reach that far back for references
  // (setEncoderParams).
  int turnDistance = 0;
  // The container keeps frames coded out of order (B-frames) in order: the encoders that reorder
  // do so as their defaults have it. Else every frame is coded in the order written.
  bool framesOutOfOrder = false;
  // What the encoder is fed in place of the compressor's own format (one it takes): pictures of
  // more than 8 bits at their own depth and chroma (keptPixelFormat), or what the user asked.
  AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
  // An HDR output (AVCOL_TRC_SMPTE2084 or AVCOL_TRC_ARIB_STD_B67; unspecified: SDR): BT.2020 of
  // video range in that transfer, which images and pictures of another signal are carried into
  // (hdr_carrier.h), with the mastering display and light levels of its source, which x265
  // writes into its SEI and SVT-AV1 into AV1's metadata (libaom's packets are given it:
  // av1_hdr_metadata.h).
  AVColorTransferCharacteristic hdrTransfer = AVCOL_TRC_UNSPECIFIED;
  std::optional<AVMasteringDisplayMetadata> masteringDisplay;
  std::optional<AVContentLightMetadata> contentLight;
};

class VideoEncoder {
 public:
  using PacketSink = media::PacketSink;

  static Status open(const CompressorInfo& info, const EncoderSettings& settings,
                     std::unique_ptr<VideoEncoder>& encoder);

  const AVCodecContext& context() const { return *m_context; }
  const OutputColour& colour() const { return m_colour; }
  // Encodes one image as sample `sample`; every packet that comes out goes to sink.
  Status encode(const uint8_t* image, int64_t sample, const PacketSink& sink);
  // Encodes a decoded picture that takesPicture as sample `sample`, converted straight to the
  // encoder's YUV, or handed over as it is when it is in that YUV and range already; it carries
  // the output's tags. Status::BadFormat for any other picture.
  Status encodePicture(const AVFrame& picture, int64_t sample, const PacketSink& sink);
  // Whether the encoder takes YUV, which decoded pictures convert to directly (8 bits or more).
  bool encodesYuv() const;
  // Whether it encodes YUV of video range, which keeps the codes above nominal white of the
  // pictures it takes.
  bool encodesVideoRange() const { return encodesYuv() && !m_colour.fullRange; }
  // Whether encodePicture takes the picture: YUV of the encoder's size, of the output's matrix
  // (untagged counts as BT.601), or of another matrix or range that YuvToYuv converts straight
  // into the encoder's YUV (libswscale changes the range between YUV formats, never the matrix).
  // An HDR output takes only HDR pictures.
  bool takesPicture(const AVFrame& picture) const;
  // Whether pictures of `matrix` go to the encoder without a trip through a 24-bit image, when
  // their format is one that the conversions take.
  bool takesMatrix(ColourMatrix matrix) const;
  // What pictures are made into before they come, where the encoder keeps more than 8 bits of
  // YUV: then every picture keeps its depth, whatever its size, orientation or colour. None
  // where it takes 8 bits, or images alone.
  std::optional<PictureTarget> deepPictureTarget() const;
  // Drains the packets the encoder still holds.
  Status flush(const PacketSink& sink);

 private:
  VideoEncoder() = default;
  // With codeFields, frames of two fields are coded as fields where the encoder can.
  Status configure(const CompressorInfo& info, const EncoderSettings& settings, bool codeFields);
  Status drain(const PacketSink& sink);
  // `sink`, given the packets of key frames with m_keyFrameObus in them first.
  PacketSink withKeyFrameObus(const PacketSink& sink) const;
  Status freshFrame();
  Status send(int64_t sample, const PacketSink& sink);
  Status sendPicture(const AVFrame& picture, int64_t sample, const PacketSink& sink);
  // Whether libswscale converts the picture into the encoder's YUV: the same matrix, and a
  // change of range only where a format is named for it.
  bool scalesPicture(const AVFrame& picture) const;

  EncoderContextPtr m_context;
  OutputColour m_colour;
  YuvCoefficients m_coefficients{};  // m_colour's, for dibToYuv
  ScalerPtr m_scaler;
  FramePtr m_frame;
  StagingFrame m_staging;  // for widths libswscale may not read in place
  // From decoded pictures, made again when their format or range changes.
  ScalerPtr m_pictureScaler;
  AVPixelFormat m_pictureFormat = AV_PIX_FMT_NONE;
  bool m_pictureFullRange = false;
  YuvToYuv m_pictureConversion;  // for pictures of another matrix or range; made again likewise
  PacketPtr m_packet;
  int m_height = 0;
  bool m_topDown = false;
  int m_frameQuality = 0;  // lambda put on every frame; 0: none
  AVFieldOrder m_fieldOrder = AV_FIELD_PROGRESSIVE;
  bool m_codesFields = false;  // the frames' fields are coded as fields
  bool m_flushed = false;
  std::unique_ptr<HdrCarrier> m_carrier;  // an HDR output's
  // The HDR metadata an AV1 encoder that writes none is given in each key frame's packet.
  std::vector<uint8_t> m_keyFrameObus;
};

}  // namespace media
