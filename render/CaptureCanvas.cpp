#include "render/CaptureCanvas.h"

#include <algorithm>
#include <cstring>

#include "alternation/Alternation.h"
#include "media/movie/movie.h"

namespace duvo::render {

CaptureCanvas::CaptureCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_rowBytes(static_cast<size_t>(media::bgr24RowBytes(width))),
      m_canvas(m_rowBytes * height, 0),
      m_view(m_rowBytes * height, 0) {
  // White pixels; the row padding stays 0 as in the canvas.
  for (int y = 0; y < height; ++y) std::memset(&m_view[y * m_rowBytes], 0xFF, static_cast<size_t>(width) * 3);
}

void CaptureCanvas::drawTopLeft(std::vector<uint8_t>& to, const uint8_t* image, int width, int height) const {
  const size_t imageRow = static_cast<size_t>(media::bgr24RowBytes(width));
  const int rows = std::min(height, m_height);
  const size_t bytes = static_cast<size_t>(std::min(width, m_width)) * 3;
  // Row y from the top is the (height - 1 - y)th stored row of a bottom-up image.
  for (int y = 0; y < rows; ++y)
    std::memcpy(&to[(m_height - 1 - y) * m_rowBytes], image + (height - 1 - y) * imageRow, bytes);
}

void CaptureCanvas::showInView(const uint8_t* image, int width, int height) {
  if (image) drawTopLeft(m_view, image, width, height);
}

void CaptureCanvas::paintPicture(media::MoviePicture& picture) {
  if (picture.width() == m_width && picture.height() == m_height) {
    m_picture = std::move(picture);
    m_pictureUnsettled = true;
    m_viewIsCanvas = true;
    return;
  }
  // A picture of another size drawn at the top-left of the picture that the canvas and the view
  // hold; over anything else (an image, or nothing drawn yet) it is drawn as its image.
  media::MoviePicture placed;
  if (!m_picture.empty() && m_viewIsCanvas && picture.placedInto(m_width, m_height, 0, 0, m_picture, placed)) {
    m_picture = std::move(placed);
    m_pictureUnsettled = true;
    return;
  }
  paintAsImage(picture);
}

void CaptureCanvas::settle() {
  if (!m_pictureUnsettled) return;
  m_pictureUnsettled = false;
  m_picture.toImage(m_canvas.data());
}

void CaptureCanvas::paint(const uint8_t* image, int width, int height) {
  settle();
  m_picture.clear();  // the canvas is an image from here on
  const CaptureSize captured = CapturedSize(image != nullptr, width, height, m_width, m_height);
  const bool wholeCanvas = captured.lWidth >= m_width && captured.lHeight >= m_height;
  if (image) {
    if (wholeCanvas) {
      // The frame covers all the canvas takes: view and canvas hold the same pixels.
      drawTopLeft(m_canvas, image, width, height);
      m_viewIsCanvas = true;
      return;
    }
    if (m_viewIsCanvas) m_view = m_canvas;
    m_viewIsCanvas = false;
    drawTopLeft(m_view, image, width, height);
    drawTopLeft(m_canvas, image, width, height);
    return;
  }
  // Nothing drawn: the canvas takes the view as it is.
  if (!m_viewIsCanvas) m_canvas = m_view;
  m_viewIsCanvas = true;
}

}  // namespace duvo::render
