// Pictures brought to SDR by tone_mapping.h, fast: each pixel takes the same steps as
// ToneMapping::lightOf, in single precision, with its one-dimensional curves (a channel's light,
// HLG's gain, the SDR signal of a light) sampled once into tables finely enough that a pixel
// comes out within a code value of the double-precision result, on every machine alike. Every
// step that mixes channels (the matrices, keeping colours inside BT.709, the roll-off) is worked
// out for each pixel, not interpolated between neighbouring colours: near the edge of BT.709 a
// channel's signal rises steeply from black, which no lattice of colours follows. Internal.
//
// Pictures are taken in planar YUV of 8 to 16 bits (4:4:4, 4:2:2 or 4:2:0), and come out in
// 8 bits, BT.709, video range, subsampled as they came. Each pixel is worked out with the chroma
// sample it lies in; a chroma sample out is that of the mean of its pixels' signals.
#pragma once

#include <memory>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/picture/tone_mapping.h"
#include "media/status.h"

namespace media {

namespace curves {
struct Tables;
}

class ToneCurves {
 public:
  // Whether pictures of this format can be taken.
  static bool takes(AVPixelFormat format);

  // The curves of `mapping`, for pictures of `format` (one that takes()).
  ToneCurves(const ToneMapping& mapping, AVPixelFormat format);
  ~ToneCurves();

  // out made a new picture of picture's size in 8 bits, subsampled as it is: what an SDR picture
  // of it is.
  static Status newSdrPicture(const AVFrame& picture, AVFrame& out);

  // picture (of the format the curves are for) into out, a new picture of its size in 8 bits,
  // subsampled as it is. Four pixels at a time, or, `widest`, eight where the processor has AVX2:
  // the same pictures either way.
  Status apply(const AVFrame& picture, AVFrame& out, bool widest = true) const;

 private:
  AVPixelFormat m_format;
  std::vector<float> m_channelLight;  // a channel's light by its signal
  std::vector<float> m_hlgGain;       // HLG's OOTF by the scene's luminance
  std::unique_ptr<curves::Tables> m_tables;
};

}  // namespace media
