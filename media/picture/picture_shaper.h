// Decoded pictures made into an output's frames at their own depth: turned upright, scaled to
// the place they take, and converted into the encoder's format, matrix and range, without the
// trip through a 24-bit image that would leave them 8-bit. Scaling alone is libswscale's
// (bicubic, as the images are scaled); a change of matrix or range, or RGB into YUV, is zimg's
// (libavfilter's zscale), which converts between any two at any depth. Internal.
#pragma once

#include "media/ffmpeg_ptr.h"
#include "media/picture/colour_matrix.h"
#include "media/picture/display_orientation.h"
#include "media/picture/filter_chain.h"
#include "media/picture/picture_target.h"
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
  // `in` scaled to width x height in `format`: by libswscale, or by zimg where its colour changes.
  Status convert(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out);
  Status scale(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out);
  Status filter(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out);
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
    int width = 0, height = 0, format = -1, target = -1, targetWidth = 0, targetHeight = 0;
    bool operator==(const ScalerKey&) const = default;
  } m_scalerKey;
  FilterChain m_chain;
  struct ChainKey {
    int width = 0, height = 0, format = -1, space = -1, range = -1, target = -1, targetWidth = 0, targetHeight = 0;
    bool operator==(const ChainKey&) const = default;
  } m_chainKey;
  FramePtr m_aligned;  // a picture copied for zimg's alignment
  FramePtr m_stage;    // between the steps
  FramePtr m_turned;
};

}  // namespace media
