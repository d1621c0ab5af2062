#include "render/FitCanvas.h"

#include <algorithm>
#include <cstring>

#include "media/movie/movie.h"
#include "render/FitLayout.h"

namespace duvo::render {

FitCanvas::FitCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_rowBytes(static_cast<size_t>(media::bgr24RowBytes(width))),
      m_canvas(m_rowBytes * height, 0) {}

void FitCanvas::paint(const uint8_t* image, int width, int height) {
  if (!image) {
    settle();  // the frame before stays
    return;
  }
  m_pictureUnsettled = false;
  m_picture.clear();  // the canvas is this image now
  // Larger than the canvas only by mistake: then its top-left part.
  const int shownWidth = std::min(width, m_width), shownHeight = std::min(height, m_height);
  const FitRect at = centredInCanvas(shownWidth, shownHeight, m_width, m_height);
  const size_t imageRow = static_cast<size_t>(media::bgr24RowBytes(width));
  const size_t left = static_cast<size_t>(at.x) * 3;
  const size_t picture = static_cast<size_t>(shownWidth) * 3;
  const size_t right = static_cast<size_t>(m_width) * 3 - left - picture;
  // Row y from the top is the (height - 1 - y)th stored row of a bottom-up image.
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = &m_canvas[(m_height - 1 - y) * m_rowBytes];
    const int imageY = y - at.y;
    if (imageY < 0 || imageY >= shownHeight) {
      std::memset(row, 0, static_cast<size_t>(m_width) * 3);
      continue;
    }
    std::memset(row, 0, left);
    std::memcpy(row + left, image + (height - 1 - imageY) * imageRow, picture);
    std::memset(row + left + picture, 0, right);
  }
}

void FitCanvas::paintPicture(media::MoviePicture& picture) {
  if (picture.width() == m_width && picture.height() == m_height) {
    std::swap(m_picture, picture);
    m_pictureUnsettled = true;
    return;
  }
  // A picture scaled to its place, centred on black as its image would be.
  const int width = std::min(picture.width(), m_width), height = std::min(picture.height(), m_height);
  const FitRect at = centredInCanvas(width, height, m_width, m_height);
  media::MoviePicture placed;
  if (picture.placedInto(m_width, m_height, at.x, at.y, media::MoviePicture(), placed)) {
    m_picture = std::move(placed);
    m_pictureUnsettled = true;
    return;
  }
  paintAsImage(picture);
}

const uint8_t* FitCanvas::image() {
  settle();
  return m_canvas.data();
}

void FitCanvas::settle() {
  if (!m_pictureUnsettled) return;
  m_pictureUnsettled = false;
  m_picture.toImage(m_canvas.data());
}

}  // namespace duvo::render
