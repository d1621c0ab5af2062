// HDR pictures made ready for an ordinary (SDR) screen, as a good player shows them there:
// pictures whose transfer is PQ (SMPTE ST 2084, HDR10) or HLG (ARIB STD-B67), as phones record
// by default, brought to BT.709, 8 bits, video range, subsampled as they came. Internal.
//
// The colour science is tone_mapping.h's: reference white comes out as white, colours inside
// BT.709 and below reference white as they were, brighter light rolled off into what is left of
// the range, the same on every machine. Pictures go through its steps in single precision with
// their one-dimensional curves sampled (tone_curves.h), made again only for a picture of another
// kind; pictures of a layout the curves do not take (RGB, packed or semi-planar YUV) are first
// repacked into one they take.
#pragma once

#include <memory>
#include <string>

#include "media/ffmpeg_ptr.h"
#include "media/picture/tone_curves.h"
#include "media/picture/tone_mapping.h"
#include "media/status.h"

namespace media {

enum class DynamicRange { Standard, Pq, Hlg };

DynamicRange dynamicRangeOf(AVColorTransferCharacteristic transfer);
// How a user knows it: "HDR10 (PQ)", "HLG"; empty for standard range.
std::string dynamicRangeName(DynamicRange range);

class HdrToSdr {
 public:
  // How pictures are converted: through the sampled curves (in the processor's widest lanes, or
  // in four, which must give the same), or each pixel worked out in double precision (what the
  // curves are checked against).
  enum class Route { Curves, CurvesInFourLanes, Exact };
  using Headroom = ToneMapping::Headroom;

  // Pictures that go on as YUV may use the codes above nominal white; pictures that become RGB
  // have none.
  explicit HdrToSdr(Headroom headroom = Headroom::None, Route route = Route::Curves)
      : m_headroom(headroom), m_route(route) {}

  // An HDR picture (dynamicRangeOf its transfer not Standard) as an SDR screen shows it, into
  // sdr (a new picture of the same size). Status::BadFormat when it is not one that can be.
  Status convert(const AVFrame& picture, AVFrame& sdr);

 private:
  // What the curves are made for: a picture unlike it needs others.
  struct Key {
    int format = -1;
    int transfer = 0, primaries = 0, matrix = 0, range = 0;
    double peak = 0;
    bool operator==(const Key&) const = default;
  };

  // picture in a layout the curves take: itself, or repacked into m_repacked.
  const AVFrame* curvesLayout(const AVFrame& picture, Status& status);

  Headroom m_headroom;
  Route m_route;
  Key m_curvesKey;
  std::unique_ptr<ToneCurves> m_curves;
  FramePtr m_repacked;
  ScalerPtr m_repacker;
};

}  // namespace media
