/*
 * Wraps one reference-counted FFmpeg frame and gives its pixels out either as a 24-bit image or
 * copied plane by plane onto a canvas of the same pixel format. Whoever fills a picture writes
 * straight into its frame, and a frame without a buffer counts as empty. The sizes, the conversion
 * and the placing all test for that before they touch the frame's fields.
 */
#include "media/movie/movie_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "media/picture/picture_converter.h"
#include "media/picture/plane_layout.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace media {

MoviePicture::MoviePicture() : m_frame(av_frame_alloc()) {}
MoviePicture::~MoviePicture() { av_frame_free(&m_frame); }
// The source is left with no frame at all, not just an empty one: it reads as empty, and
// placedInto() refuses it as a target.
MoviePicture::MoviePicture(MoviePicture&& other) noexcept : m_frame(other.m_frame) { other.m_frame = nullptr; }
MoviePicture& MoviePicture::operator=(MoviePicture&& other) noexcept {
  // The old frame goes to other and is freed with it; assigning a picture to itself changes
  // nothing.
  std::swap(m_frame, other.m_frame);
  return *this;
}
bool MoviePicture::empty() const { return !m_frame || !m_frame->buf[0]; }
void MoviePicture::clear() {
  if (m_frame) av_frame_unref(m_frame);
}
int MoviePicture::width() const { return empty() ? 0 : m_frame->width; }
int MoviePicture::height() const { return empty() ? 0 : m_frame->height; }

bool MoviePicture::toImage(uint8_t* image) const {
  if (empty()) return false;
  PictureConverter converter;
  return converter.toDib(*m_frame, m_frame->width, m_frame->height, image) == Status::Ok;
}

bool MoviePicture::placedInto(int width, int height, int x, int y, const MoviePicture& under,
                              MoviePicture& placed) const {
  // An empty picture becomes AV_PIX_FMT_NONE, which has no descriptor, so the test below refuses
  // it too.
  const auto format = static_cast<AVPixelFormat>(empty() ? AV_PIX_FMT_NONE : m_frame->format);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) || width <= 0 || height <= 0 || x < 0 || y < 0 || !placed.m_frame ||
      &placed == this || &placed == &under)
    return false;
  AVFrame& to = *placed.m_frame;
  if (!newPicture(to, format, width, height, m_frame)) return false;
  if (!under.empty()) {
    if (under.m_frame->format != format || under.width() != width || under.height() != height ||
        av_frame_copy(&to, under.m_frame) < 0)
      return false;
  } else {
    const ptrdiff_t strides[4] = {to.linesize[0], to.linesize[1], to.linesize[2], to.linesize[3]};
    if (av_image_fill_black(to.data, strides, format, m_frame->color_range, width, height) < 0) return false;
  }
  // Onto the chroma's grid, so that every plane moves by whole samples.
  x &= ~((1 << d->log2_chroma_w) - 1);
  // With 4:2:0 chroma both shifts are 1, so a corner at (5, 7) moves to (4, 6).
  y &= ~((1 << d->log2_chroma_h) - 1);
  const int shownWidth = std::min(m_frame->width, width - x), shownHeight = std::min(m_frame->height, height - y);
  // A corner beyond the canvas is no failure: the background alone is the result.
  if (shownWidth <= 0 || shownHeight <= 0) return true;
  for (int plane = 0; plane < 4 && m_frame->data[plane]; ++plane) {
    const PlaneLayout layout = planeLayout(*d, plane);
    if (layout.step == 0) continue;
    // Samples in the canvas's plane from the corner on, and in the picture's.
    const int left = x >> layout.shiftW, top = y >> layout.shiftH;
    // The second bound keeps the copy inside the canvas's own plane, whose size in samples is
    // worked out apart from the picture's.
    const int samples = std::min(layout.width(shownWidth), layout.width(width) - left);
    const int rows = std::min(layout.height(shownHeight), layout.height(height) - top);
    // Row by row, since the two frames may pad their lines differently.
    for (int row = 0; row < rows; ++row)
      std::memcpy(to.data[plane] + static_cast<ptrdiff_t>(to.linesize[plane]) * (top + row) +
                      static_cast<ptrdiff_t>(left) * layout.step,
                  m_frame->data[plane] + static_cast<ptrdiff_t>(m_frame->linesize[plane]) * row,
                  static_cast<size_t>(samples) * layout.step);
  }
  return true;
}

}  // namespace media
