#include "media/reading/frame_numbering.h"

#include <algorithm>
#include <utility>

namespace media {

int64_t numbersLeftFrom(int32_t start) { return int64_t{INT32_MAX} - std::max<int32_t>(start, 0); }

bool FrameNumbering::allocate() {
  m_current = makeFrame();
  m_next = makeFrame();
  return m_current && m_next;
}

bool FrameNumbering::decodeNext() {
  if (!m_loop.receive(*m_next, *this)) return false;
  m_nextTs = stamp(*m_next);
  m_hasNext = true;
  return true;
}

void FrameNumbering::takeNextAsCurrent() {
  std::swap(m_current, m_next);
  m_currentTs = m_nextTs;
  m_hasCurrent = true;
  m_hasNext = false;
  av_frame_unref(m_next.get());
}

void FrameNumbering::forgetPictures() {
  av_frame_unref(m_current.get());
  av_frame_unref(m_next.get());
  m_hasCurrent = false;
  m_hasNext = false;
}

FrameNumbering::Step FrameNumbering::decodeUntil(int64_t wanted) {
  for (;;) {
    if (!m_hasNext && !decodeNext()) {
      // The end of the file: frames stored as empty chunks at the end repeat the last one; a
      // frame the file does not hold at all (a truncated file) is an error.
      if (m_hasCurrent && m_currentTs < wanted && heldPastTheEnd(wanted))
        return repeatsCurrent(wanted) ? Step::Found : Step::Undecodable;
      return Step::Failed;
    }
    if (m_nextTs > wanted) {
      if (!m_hasCurrent) return Step::Missed;
      return m_currentTs == wanted || repeatsCurrent(wanted) ? Step::Found : Step::Undecodable;
    }
    takeNextAsCurrent();
    if (m_currentTs == wanted) return Step::Found;
  }
}

}  // namespace media
