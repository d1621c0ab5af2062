// How one plane of a picture is laid out, from its format's description. Internal.
#pragma once

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

struct PlaneLayout {
  int step = 0;                // bytes from one of its samples to the next (a packed plane's pixels, an
                               // interleaved chroma plane's pairs); 0 for a plane the format does not have
  int shiftW = 0, shiftH = 0;  // its subsampling, across and down, as powers of 2

  // Its samples across and down in a picture of width x height.
  int width(int pictureWidth) const { return -((-pictureWidth) >> shiftW); }
  int height(int pictureHeight) const { return -((-pictureHeight) >> shiftH); }
};

inline PlaneLayout planeLayout(const AVPixFmtDescriptor& format, int plane) {
  PlaneLayout layout;
  for (int i = 0; i < format.nb_components; ++i)
    if (format.comp[i].plane == plane) layout.step = format.comp[i].step;
  const bool chroma = plane == 1 || plane == 2;
  layout.shiftW = chroma ? format.log2_chroma_w : 0;
  layout.shiftH = chroma ? format.log2_chroma_h : 0;
  return layout;
}

}  // namespace media
