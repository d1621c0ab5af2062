/*
 * Wraps the text label behind a plain C++ interface, turning its statuses into true or false and
 * its corner and box types into the header's own. One label, made for a fixed frame size and
 * corner, serves measuring, drawing into images and drawing on decoded pictures.
 */
#include "media/movie/movie_label.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "media/picture/text_label.h"

namespace media {

namespace {

TextLabel::Corner cornerOf(LabelCorner corner) {
  switch (corner) {
    case LabelCorner::TopRight: return TextLabel::Corner::TopRight;
    case LabelCorner::BottomLeft: return TextLabel::Corner::BottomLeft;
    case LabelCorner::BottomRight: return TextLabel::Corner::BottomRight;
    case LabelCorner::TopLeft: break;
  }
  return TextLabel::Corner::TopLeft;
}

}  // namespace

MovieLabel::MovieLabel(int width, int height, LabelCorner corner)
    : m_label(std::make_unique<TextLabel>(width, height, cornerOf(corner))) {}
MovieLabel::~MovieLabel() = default;

bool MovieLabel::boxOf(const std::string& text, LabelBox& box) {
  TextLabel::Box found;
  const bool measured = m_label->boxOf(text, found) == Status::Ok;
  // Filled in even when measuring fails, so the return value decides whether the box counts.
  box = LabelBox{found.x, found.y, found.width, found.height};
  return measured;
}

bool MovieLabel::drawIntoImage(const std::string& text, uint8_t* image) {
  return m_label->drawIntoImage(text, image) == Status::Ok;
}

bool MovieLabel::drawOnPicture(const std::string& text, const MoviePicture& picture, MoviePicture& labelled) {
  // `labelled` must be another object than `picture`, since it is emptied before the picture is
  // read.
  labelled.clear();
  if (picture.empty()) return false;
  // A copy of the pixels: the decoder may still predict from the picture's, and the canvas
  // shows it again where a later frame cannot be read.
  if (av_frame_ref(labelled.m_frame, picture.m_frame) < 0 || av_frame_make_writable(labelled.m_frame) < 0 ||
      m_label->draw(text, *labelled.m_frame) != Status::Ok) {
    labelled.clear();
    return false;
  }
  return true;
}

}  // namespace media
