// HDR pictures made ready for an ordinary (SDR) screen, as a good player shows them there:
// pictures whose transfer is PQ (SMPTE ST 2084, HDR10) or HLG (ARIB STD-B67), as phones record
// by default, brought to BT.709. Internal.
//
// The colour science is libavfilter's (zimg's zscale and the tonemap filter):
// - the picture is made linear with HDR reference white (BT.2408: 203 cd/m², 75% HLG) as SDR
//   white;
// - its BT.2020 primaries become BT.709 in linear light, so hues stay; a colour outside BT.709
//   is brought to its edge, never wrapped round;
// - light is kept as it is up to 80% of reference white; above, a Möbius curve rolls it off
//   smoothly towards the signal's peak, so highlights keep their shades rather than clip.
//   Reference white itself comes out at 95% of SDR white's signal, leaving the rest of the
//   range to the highlights;
// - it leaves in 8 bits, video range, tagged BT.709, subsampled as it came.
//
// The filters run once for each kind of picture in the process, over a lattice of every colour
// (colour_table.h), which takes under a tenth of a second; pictures are then looked up in the
// table that gives. Beside the other work of showing a picture, that is what lets a pair of
// 1080p HLG movies play in real time on two cores. Pictures the table does not take (RGB,
// packed formats) go through the filters themselves.
#pragma once

#include <memory>
#include <string>

#include "media/ffmpeg_ptr.h"
#include "media/picture/colour_table.h"
#include "media/picture/filter_chain.h"
#include "media/status.h"

namespace media {

enum class DynamicRange { Standard, Pq, Hlg };

DynamicRange dynamicRangeOf(AVColorTransferCharacteristic transfer);
// How a user knows it: "HDR10 (PQ)", "HLG"; empty for standard range.
std::string dynamicRangeName(DynamicRange range);

class HdrToSdr {
 public:
  // How pictures are converted: looked up in a table the filters made, where the table takes
  // them, or by the filters themselves (which the table is checked against).
  enum class Route { Table, Filters };

  // Slices of each picture the filters take are shared out over `threads` threads (0: as many as
  // the machine has).
  explicit HdrToSdr(int threads = 0, Route route = Route::Table) : m_threads(threads), m_route(route) {}

  // An HDR picture (dynamicRangeOf its transfer not Standard) as an SDR screen shows it, into
  // sdr (a new picture of the same size). Status::BadFormat when the filters refuse it.
  Status convert(const AVFrame& picture, AVFrame& sdr);

  // What a chain or a table is made for: a picture unlike it needs another.
  struct Key {
    int width = 0, height = 0, format = -1;
    int transfer = 0, primaries = 0, matrix = 0, range = 0;
    double peak = 0;
    bool operator==(const Key&) const = default;
  };

 private:
  Status convertByFilters(const AVFrame& picture, DynamicRange range, double peak, AVFrame& sdr);
  Status convertByTable(const AVFrame& picture, DynamicRange range, double peak, AVFrame& sdr);

  int m_threads;
  Route m_route;
  Key m_key;
  FilterChain m_chain;
  Key m_tableKey;
  // Shared with every converter of the process that has pictures of the same kind.
  std::shared_ptr<const ColourTable> m_table;
  FramePtr m_evened;  // a picture of an odd size grown to whole chroma samples
};

}  // namespace media
