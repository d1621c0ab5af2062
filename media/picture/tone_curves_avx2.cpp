// curve_steps.h in eight lanes, for processors with AVX2: this source alone is compiled for them,
// and tone_curves.cpp calls it only where the processor has AVX2. It gives the pictures of four
// lanes, lane for lane (no multiply-add is fused: its rounding would differ).
#if defined(__x86_64__)

#include "media/picture/curve_steps.h"
#include "media/picture/lanes8.h"

namespace media {

void convertPictureInEightLanes(const curves::Tables& tables, const AVFrame& in, AVFrame& out, int depth, int shiftW,
                                int shiftH, curves::Band band, float* rowFloats) {
  curves::convertPicture<lanes::F8>(tables, in, out, depth, shiftW, shiftH, band, rowFloats);
}

}  // namespace media

#endif
