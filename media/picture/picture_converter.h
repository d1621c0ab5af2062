// Decoded pictures into 24-bit bottom-up DIB images: the one place where colour, range and
// display orientation are applied on the way in, for the window and the render alike. Internal.
//
// Each picture is converted with the colour matrix and range it is tagged with. An untagged
// picture is converted as the ffmpeg program converts it, so that both show the same: with
// BT.601, which libswscale's and ffmpeg's scale filter take for anything not tagged BT.709,
// FCC, SMPTE 240M or BT.2020, and in video range unless its format or tag says full range.
#pragma once

#include <cstdint>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/picture/dib_conversion.h"
#include "media/picture/display_orientation.h"
#include "media/status.h"

namespace media {

class PictureConverter {
 public:
  explicit PictureConverter(Orientation orientation = {}) : m_orientation(orientation) {}

  const Orientation& orientation() const { return m_orientation; }

  // Converts picture, turned upright, into the DIB at dib of width x height pixels (height rows
  // of bgr24RowBytes(width) bytes): scaled when its upright size is another. Writes exactly
  // the image's pixels; the row padding is left as it is.
  Status toDib(const AVFrame& picture, int width, int height, uint8_t* dib);

 private:
  // A picture already upright.
  Status uprightToDib(const AVFrame& picture, int width, int height, uint8_t* dib);

  Orientation m_orientation;
  // The converter to BGR24, made again when a picture's size, format or colour changes.
  struct ScalerKey {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    bool fullRange = false;
    int matrix = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    bool operator==(const ScalerKey&) const = default;
  };
  ScalerPtr m_scaler;
  ScalerKey m_scalerKey;
  StagingFrame m_staging;         // for widths libswscale may not write in place
  FramePtr m_turned;              // a picture turned upright in its own format
  std::vector<uint8_t> m_stored;  // a picture whose format cannot be turned, as stored, in 24 bits
};

}  // namespace media
