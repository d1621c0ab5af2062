/*
 * Runs decoded pictures through a filter chain that is built when a picture arrives and none is
 * running. settle() has to come first, since build() picks the parity from what it found. Output
 * has two sources: m_ready, holding pictures drained from an ended chain or passed through
 * unfiltered, and the live chain. receive() empties m_ready first, which keeps pictures in order
 * across a rebuild.
 */
#include "media/picture/deinterlacer.h"

#include <string>

namespace media {

bool isInterlacedOrder(AVFieldOrder order) {
  return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

Deinterlacer::Deinterlacer(AVFieldOrder fieldOrder, AVRational timeBase, int threads)
    : m_fieldOrder(fieldOrder), m_timeBase(timeBase), m_threads(threads) {}

void Deinterlacer::settle(const AVFrame& first) {
  if (m_settled) return;
  m_settled = true;
  m_flagged = first.interlaced_frame != 0;
  m_interlaced = m_flagged || isInterlacedOrder(m_fieldOrder);
}

// What settle() decided stays, and so does m_refused; otherwise the next picture sent builds a new
// chain.
void Deinterlacer::restart() {
  m_chain.clear();
  m_ready.clear();
  m_ended = false;
}

Status Deinterlacer::build(const AVFrame& picture) {
  std::string filters = "bwdif=mode=send_frame";
  if (m_flagged) {
    filters += ":parity=auto:deint=interlaced";
  } else {
    // The order fields are shown in: a top field shown first for TT and BT (bottom coded first).
    const bool topFirst = m_fieldOrder == AV_FIELD_TT || m_fieldOrder == AV_FIELD_BT;
    filters += topFirst ? ":parity=tff:deint=all" : ":parity=bff:deint=all";
  }
  m_width = picture.width;
  m_height = picture.height;
  m_format = picture.format;
  return m_chain.build(filters, picture, m_timeBase, m_threads);
}

void Deinterlacer::drain() {
  if (!m_chain.built()) return;
  // A null picture flushes the filter, releasing the last one it held back for want of a
  // successor.
  m_chain.send(nullptr);
  for (;;) {
    FramePtr out = makeFrame();
    if (!out || m_chain.receive(*out) != FilterChain::Out::Picture) break;
    m_ready.push_back(std::move(out));
  }
  m_chain.clear();
}

Status Deinterlacer::pass(const AVFrame& picture) {
  FramePtr copy = makeFrame();
  if (!copy || av_frame_ref(copy.get(), &picture) < 0) return Status::Memory;
  m_ready.push_back(std::move(copy));
  return Status::Ok;
}

Status Deinterlacer::send(const AVFrame* picture) {
  if (!picture) {
    drain();
    m_ended = true;
    return Status::Ok;
  }
  if (m_refused) return pass(*picture);
  // The filter compares a picture with its neighbours line by line: they must be alike.
  if (m_chain.built() && (picture->width != m_width || picture->height != m_height || picture->format != m_format))
    drain();
  if (!m_chain.built() && build(*picture) != Status::Ok) {
    // Too small for the filter (under 3 x 4 pixels), or a format it cannot take.
    m_refused = true;
    // Queued behind whatever drain() has just saved, so the order holds.
    return pass(*picture);
  }
  return m_chain.send(picture);
}

FilterChain::Out Deinterlacer::receive(AVFrame& out) {
  av_frame_unref(&out);
  if (!m_ready.empty()) {
    av_frame_move_ref(&out, m_ready.front().get());
    m_ready.pop_front();
    return FilterChain::Out::Picture;
  }
  // Without a chain, End needs an earlier send(nullptr); until then the answer is Later.
  if (!m_chain.built()) return m_ended ? FilterChain::Out::End : FilterChain::Out::Later;
  const FilterChain::Out got = m_chain.receive(out);
  // A failure in the chain reaches the caller as End.
  return got == FilterChain::Out::Failed ? FilterChain::Out::End : got;
}

}  // namespace media
