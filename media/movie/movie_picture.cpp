/*
 * Each object owns at most one FFmpeg frame: a move hands over the pointer without copying pixels,
 * and a frame without a buffer counts as empty.
 */
#include "media/movie/movie_picture.h"

#include <utility>

#include "media/picture/picture_converter.h"

namespace media {

MoviePicture::MoviePicture() : m_frame(av_frame_alloc()) {}
MoviePicture::~MoviePicture() { av_frame_free(&m_frame); }
// Leaves `other` without a frame: it reads as empty, and MovieSource::readPicture() refuses it
// until another picture is assigned.
MoviePicture::MoviePicture(MoviePicture&& other) noexcept : m_frame(other.m_frame) { other.m_frame = nullptr; }
// The frame held before goes to `other` and is freed with it.
MoviePicture& MoviePicture::operator=(MoviePicture&& other) noexcept {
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

}  // namespace media
