/*
 * Maps the alternation's frame numbers to a source's own: unchanged at first, and through a table
 * once conform has filled it.
 */
#include "render/SourceFrames.h"

namespace duvo::render {

bool SourceFrames::conform(media::MovieSource& source, media::FrameRate rate, std::string& error) {
  if (!source.framesAtRate(rate, m_frames, error)) return false;
  m_conformed = true;
  m_start = 0;
  m_end = static_cast<long>(m_frames.size());
  return true;
}

long SourceFrames::sourceFrame(long f) const {
  if (!m_conformed) return f;
  return f >= 0 && f < m_end ? m_frames[static_cast<size_t>(f)] : kNone;
}

}  // namespace duvo::render
