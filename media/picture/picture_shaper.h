// Decoded pictures made into an output's frames at their own depth: turned upright, scaled to
// the place they take, and converted into the encoder's format, matrix and range, without the
// trip through a 24-bit image that would leave them 8-bit. Scaling and changes of format are
// libswscale's (bicubic, as the images are scaled), and so is RGB into YUV; a change of matrix
// or range is the integer map of yuv_to_yuv.h, the one the encoders take such pictures through.
// Every step gives the same bytes on every processor. Internal.
#pragma once

#include "media/ffmpeg_ptr.h"
#include "media/picture/colour_matrix.h"
#include "media/picture/display_orientation.h"
#include "media/picture/picture_target.h"
#include "media/picture/yuv_to_yuv.h"
#include "media/status.h"

namespace media {

class PictureShaper {
 public:
  // For pictures stored turned by `orientation`, shown as width x height.
  PictureShaper(PictureTarget target, Orientation orientation, int width, int height);

  // `picture`, a decoded one as it is shown (an HDR one brought to SDR unless kept), into
  // `shaped` (emptied first): a new frame, or a new reference to the picture's own buffers where
  // it already is what the target asks. Status::BadFormat for a picture that cannot be made so.
  Status shape(const AVFrame& picture, AVFrame& shaped);

 private:
  // `in` scaled to width x height in `format`, its colour changed into the target's where it
  // differs.
  Status convert(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out);
  // libswscale from `in`, named as `source` (its range goes by the names), into width x height
  // of `format`; RGB into YUV of the output's matrix and range.
  Status scale(const AVFrame& in, AVPixelFormat source, AVPixelFormat format, int width, int height, AVFrame& out);
  // A YUV picture into `format` of the output's matrix and range, scaled first in its own.
  Status changeColour(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out);
  bool changesColour(const AVFrame& picture) const;
  // The colour a change of colour gives: the target's; with HDR kept only RGB pictures change,
  // into BT.2020 of video range.
  ColourMatrix outputMatrix() const { return m_target.keepColour ? ColourMatrix::Bt2020 : m_target.matrix; }
  bool outputFullRange() const { return !m_target.keepColour && m_target.fullRange; }

  PictureTarget m_target;
  Orientation m_orientation;
  int m_width;
  int m_height;
  // The format pictures are turned in: the target's where turning keeps it, else its 4:4:4 twin.
  AVPixelFormat m_turnedFormat;

  ScalerPtr m_scaler;
  struct ScalerKey {
    int width = 0, height = 0, source = -1, target = -1, targetWidth = 0, targetHeight = 0;
    bool operator==(const ScalerKey&) const = default;
  } m_scalerKey;
  YuvToYuv m_colour;
  bool m_colourPrepared = false;
  FramePtr m_stage;   // between the steps
  FramePtr m_scaled;  // scaled before its colour changes
  FramePtr m_turned;
};

}  // namespace media
