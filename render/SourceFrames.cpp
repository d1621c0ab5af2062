/*
 * Maps the alternation's frame numbers to a source's own by a shift and, once conformed, a table.
 * conform() belongs before startAt(), which saves the range that sourceFrame() then checks.
 */
#include "render/SourceFrames.h"

#include <algorithm>

namespace duvo::render {

bool SourceFrames::conform(media::MovieSource& source, media::FrameRate rate, std::string& error) {
  if (!source.framesAtRate(rate, m_frames, error)) return false;
  m_conformed = true;
  m_start = 0;
  m_end = static_cast<long>(m_frames.size());
  return true;
}

void SourceFrames::startAt(long frame) {
  if (!m_started) {
    m_first = m_start;
    m_firstEnd = m_end;
  }
  m_started = true;
  m_shift = frame;
  m_start = 0;
  m_end = std::max(0L, m_firstEnd - frame);
}

long SourceFrames::sourceFrame(long f) const {
  long g = f + m_shift;
  // Shifted by -5 with first frame 0, frames 0 to 4 all show frame 0.
  if (m_started) g = std::max(g, m_first);
  if (!m_conformed) return g;
  const long end = m_started ? m_firstEnd : m_end;
  return g >= 0 && g < end ? m_frames[static_cast<size_t>(g)] : kNone;
}

}  // namespace duvo::render
