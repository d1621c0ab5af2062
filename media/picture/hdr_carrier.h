// SDR pictures carried into an HDR output as BT.2408 carries them, and HDR pictures of the other
// transfer into the output's: SDR white at 203 cd/m² (58% PQ, 75% HLG), BT.709 colours placed
// in BT.2020 unchanged, in linear light; HLG and PQ meet as a 1,000 cd/m² screen shows HLG. The
// transfers and primaries are zimg's (libavfilter's zscale). Internal.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/picture/filter_chain.h"
#include "media/status.h"

namespace media {

class HdrCarrier {
 public:
  // For an output of `transfer` (AVCOL_TRC_SMPTE2084 or AVCOL_TRC_ARIB_STD_B67), BT.2020 of video
  // range, in `format` (a YUV one of more than 8 bits). Status::BadParam for another transfer.
  Status prepare(AVColorTransferCharacteristic transfer, AVPixelFormat format, int width, int height);
  // A 24-bit DIB of the output's size (rows bottom-up unless topDown), of SDR as an SDR screen
  // shows it (BT.709, BT.1886's gamma 2.4), into out as a picture of the output's.
  Status fromImage(const uint8_t* image, bool topDown, AVFrame& out);
  // A decoded HDR picture (PQ or HLG, any primaries and matrix) into out as the output's.
  Status fromPicture(const AVFrame& picture, AVFrame& out);

 private:
  // Converts `in` through the chain for pictures like it (built again when they change).
  Status convert(const AVFrame& in, AVFrame& out);

  AVColorTransferCharacteristic m_transfer = AVCOL_TRC_UNSPECIFIED;
  AVPixelFormat m_format = AV_PIX_FMT_NONE;
  int m_width = 0, m_height = 0;
  float m_light[256] = {};  // an SDR code's light, in thousands of cd/m²
  FramePtr m_linear;        // an image's light, planar RGB in floats
  FilterChain m_chain;
  // What the chain was built for.
  int m_chainFormat = -1;
  AVColorTransferCharacteristic m_chainTransfer = AVCOL_TRC_UNSPECIFIED;
  AVColorPrimaries m_chainPrimaries = AVCOL_PRI_UNSPECIFIED;
  AVColorSpace m_chainSpace = AVCOL_SPC_UNSPECIFIED;
  AVColorRange m_chainRange = AVCOL_RANGE_UNSPECIFIED;
};

}  // namespace media
