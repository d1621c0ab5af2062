/*
 * Hands a render its movie frames in order: next() takes each one from the read-ahead by position
 * and moves its buffers to the caller, and giveBack() returns the image buffer.
 */
#include "media/movie/movie_frames.h"

#include <utility>

#include "media/reading/read_ahead.h"

namespace media {

MovieFrames::MovieFrames(std::unique_ptr<ReadAhead> ahead, int64_t count) : m_ahead(std::move(ahead)), m_end(count) {
  m_ahead->begin();
}
MovieFrames::~MovieFrames() = default;

bool MovieFrames::next(Frame& frame) {
  if (m_position >= m_end) return false;
  // The position moves on whatever the result, so a frame that does not decode still uses up its
  // place.
  ReadAhead::Made made = m_ahead->take(m_position++);
  // Out of memory ends the frames on offer; the caller finishes with those it has.
  if (made.result == Status::Memory) return false;
  frame.read = made.result == Status::Ok;
  frame.image = std::move(made.image);
  frame.pictureType = frame.read ? made.pictureType : '?';
  if (made.picture)
    frame.picture = MoviePicture(made.picture.release());
  else
    frame.picture.clear();
  return true;
}

void MovieFrames::giveBack(Frame frame) {
  ReadAhead::Made made;
  made.image = std::move(frame.image);
  m_ahead->giveBack(std::move(made));
}

}  // namespace media
