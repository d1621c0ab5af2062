// Decoded YUV pictures into an encoder's YUV of another colour matrix, range or depth, without
// the trip through a 24-bit image (which rounds twice and clips every colour to 8 bits of R'G'B')
// and without libswscale, which changes range and depth between YUV formats but never the
// matrix. Y'CbCr to Y'CbCr is one affine map of the code values: the output's chroma depends on
// the input's chroma alone, its luma on the input's luma and on the input's chroma at that
// pixel. Worked in integers, so that every processor gives the same bytes. Internal.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/picture/colour_matrix.h"

namespace media {

// Whether YuvToYuv reads and writes pictures of this format: three planes of 8 to 16 bits in
// the processor's byte order, chroma full or halved across and down (4:4:4, 4:2:2, 4:4:0,
// 4:2:0), either range ("JPEG" names included).
bool yuvToYuvTakes(AVPixelFormat format);

// One side of a conversion: the pixel format (yuvToYuvTakes), its matrix and range.
struct YuvColour {
  AVPixelFormat format = AV_PIX_FMT_NONE;
  ColourMatrix matrix = ColourMatrix::Bt601;
  bool fullRange = false;
  bool operator==(const YuvColour&) const = default;
};

// A conversion from one YuvColour to another, worked out once and used for every picture.
//
// Chroma is resampled where the two layouts differ: each output sample the mean of the input
// samples it covers where the output's are coarser, interpolated (bilinear, at the input's chroma
// siting) where they are finer; luma takes the input's chroma interpolated so at each pixel.
// Codes outside the nominal range are carried through as the map takes them (super-white stays
// above white); the results are clipped to the output's depth only.
class YuvToYuv {
 public:
  // False when either side's format is not one yuvToYuvTakes.
  bool prepare(const YuvColour& from, AVChromaLocation siting, const YuvColour& to);
  const YuvColour& from() const { return m_from; }
  const YuvColour& to() const { return m_to; }
  AVChromaLocation siting() const { return m_siting; }

  // Converts picture (of the prepared input format) into target (of the output format), both of
  // the same size, target's planes writable. Reads exactly the picture's pixels and writes
  // exactly the target's, none of the rows' padding. A large picture is converted in `bands`
  // bands of rows side by side (0: as many as the job's budget gives its size,
  // thread_budget.h), the same bytes whatever the bands.
  void convert(const AVFrame& picture, AVFrame& target, int bands = 0) const;

  // The coefficients of the map in fixed point, worked out by prepare(): each output component
  // from the input's components less their offsets (luma's black, chroma's middle), the chroma
  // 16 times over (as the resampling leaves it), summed, rounded, shifted down by `shift` and put
  // on the output's offset.
  struct Coefficients {
    int yy, yb, yr;  // luma from luma, Cb, Cr
    int bb, br;      // Cb from Cb, Cr
    int rb, rr;      // Cr from Cb, Cr
    int shift;
    int inLuma, inChroma;    // the input's offsets
    int outLuma, outChroma;  // the output's
    int outMax;              // the output's largest code
  };

 private:
  YuvColour m_from;
  YuvColour m_to;
  AVChromaLocation m_siting = AVCHROMA_LOC_UNSPECIFIED;
  Coefficients m_c{};
  // Chroma's subsampling of each side, as log2 (0 or 1), across and down.
  int m_inAcross = 0, m_inDown = 0, m_outAcross = 0, m_outDown = 0;
  bool m_inWide = false, m_outWide = false;  // 16-bit samples
  // Where the input's chroma sits between its luma samples, when halved: on the first of each
  // two (co-sited) or between them (centred).
  bool m_cositedAcross = false, m_cositedDown = false;
};

}  // namespace media
