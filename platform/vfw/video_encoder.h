// A libavcodec encoder fed with 24-bit DIB images, converted by libswscale to what the encoder
// takes. Internal.
#pragma once

#include <functional>
#include <memory>

#include "vfw/avifile.h"
#include "vfw/compressor_catalogue.h"
#include "vfw/dib_conversion.h"
#include "vfw/ffmpeg_ptr.h"

namespace platform::vfw {

struct EncoderSettings {
  int width = 0;
  int height = 0;  // negative: the images are stored top-down
  AVRational timeBase{1, 30};
  long quality = -1;           // 0..10000, -1 the compressor's default
  int keyFrameEvery = 0;       // 0: the encoder's default
  int64_t bytesPerSecond = 0;  // 0: no data rate asked
  bool globalHeader = false;   // the codec's set-up goes to the container's header
};

class VideoEncoder {
 public:
  using PacketSink = std::function<HRESULT(AVPacket&)>;

  static HRESULT open(const CompressorInfo& info, const EncoderSettings& settings,
                      std::unique_ptr<VideoEncoder>& encoder);

  const AVCodecContext& context() const { return *m_context; }
  // Encodes one image as sample `sample`; every packet that comes out goes to sink.
  HRESULT encode(const uint8_t* image, int64_t sample, const PacketSink& sink);
  // Encodes a decoded picture of the encoder's size as sample `sample`, converted straight to
  // the encoder's YUV, or handed over as it is when it is in that YUV already. AVIERR_BADFORMAT
  // for a picture of another size.
  HRESULT encodePicture(const AVFrame& picture, int64_t sample, const PacketSink& sink);
  // Whether the encoder takes the YUV that pictures convert to directly.
  bool encodesYuv() const;
  // Drains the packets the encoder still holds.
  HRESULT flush(const PacketSink& sink);

 private:
  VideoEncoder() = default;
  HRESULT configure(const CompressorInfo& info, const EncoderSettings& settings);
  HRESULT drain(const PacketSink& sink);
  HRESULT freshFrame();
  HRESULT send(int64_t sample, const PacketSink& sink);
  HRESULT sendPicture(const AVFrame& picture, int64_t sample, const PacketSink& sink);

  CodecContextPtr m_context;
  ScalerPtr m_scaler;
  FramePtr m_frame;
  StagingFrame m_staging;  // for widths libswscale may not read in place
  // From decoded pictures, made again when their format or range changes.
  ScalerPtr m_pictureScaler;
  AVPixelFormat m_pictureFormat = AV_PIX_FMT_NONE;
  bool m_pictureFullRange = false;
  PacketPtr m_packet;
  int m_height = 0;
  bool m_topDown = false;
  int m_frameQuality = 0;  // lambda put on every frame; 0: none
  bool m_flushed = false;
};

}  // namespace platform::vfw
