#include "media/reading/asked_frames.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace media {

void AskedFrames::note(int64_t frame) {
  if (m_last >= 0 && frame == m_last + 1) {
    ++m_run;
  } else if (m_last >= 0 && frame > m_last + 1) {
    m_learnt = m_run;
    m_gap = frame - m_last - 1;
    m_run = 1;
  } else {
    m_learnt = 0;
    m_gap = 0;
    m_run = 1;
  }
  m_last = frame;
}

// The frame the caller waits for, else the next one it is expected to read.
int64_t AskedFrames::nextToDecode(int64_t next, int64_t wanted) const {
  if (!m_passesGapsOver) return next;
  return wanted >= next ? wanted : nextExpected(next);
}

// As many as the budget allows.
size_t AskedFrames::mostAhead() const { return std::numeric_limits<size_t>::max(); }

// Runs of m_learnt frames with m_gap frames between them, going on from the run under way.
int64_t AskedFrames::nextExpected(int64_t from) const {
  const int64_t first = std::max(from, m_last + 1);
  if (m_learnt <= 0) return first;
  int64_t position = m_last;
  int64_t inRun = m_run;
  for (;;) {
    const bool runGoesOn = inRun < m_learnt;
    const int64_t next = runGoesOn ? position + 1 : position + m_gap + 1;
    inRun = runGoesOn ? inRun + 1 : 1;
    if (next >= first) return next;
    position = next;
  }
}

}  // namespace media
