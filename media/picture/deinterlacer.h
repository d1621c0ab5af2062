// Interlaced pictures made progressive, one frame for each frame at the same rate, as camcorders'
// 1080i footage needs before it is scaled or shown on a progressive screen. Internal.
//
// libavfilter's bwdif does the work: each picture's missing field is taken from its own lines and
// from the fields before and after it, so a picture leaves once the next one has come in.
// Whether a stream is interlaced is settled by its first picture: flagged interlaced by its
// decoder, or the stream tagged with a field order. A flagged stream has its flagged pictures
// deinterlaced, in the order they are flagged with; a stream only tagged has all of them, in
// the tagged order. Any other stream passes untouched, with no delay.
#pragma once

#include <deque>

#include "media/ffmpeg_ptr.h"
#include "media/picture/filter_chain.h"
#include "media/status.h"

namespace media {

class Deinterlacer {
 public:
  // For a stream with that field order and time base; slices shared out over `threads` threads
  // (0: as many as the machine has).
  Deinterlacer(AVFieldOrder fieldOrder, AVRational timeBase, int threads);

  // Settles, on a stream's first picture, whether the stream is deinterlaced. Later calls
  // change nothing.
  void settle(const AVFrame& first);
  // Whether pictures go through the filter: settled, and interlaced.
  bool active() const { return m_settled && m_interlaced; }
  bool settled() const { return m_settled; }

  // Passes a decoded picture in (a reference is taken); nullptr: the stream has ended, and the
  // last picture may leave.
  Status send(const AVFrame* picture);
  // The next progressive picture into out, if one is ready.
  FilterChain::Out receive(AVFrame& out);
  // Forgets the pictures held, as after a seek: the next picture starts afresh.
  void restart();

 private:
  AVFieldOrder m_fieldOrder;
  AVRational m_timeBase;
  int m_threads;
  bool m_settled = false;
  bool m_interlaced = false;
  bool m_flagged = false;  // the decoder flags each picture; else the stream's tag says
  bool m_refused = false;  // the filter refused the pictures: they pass as they are
  bool m_ended = false;
  // The size and format the chain was built for; a picture of another ends it and builds anew.
  int m_width = 0, m_height = 0, m_format = -1;
  std::deque<FramePtr> m_ready;  // pictures out, before the chain's own
  FilterChain m_chain;

  Status build(const AVFrame& picture);
  // Ends the chain and keeps what it still held.
  void drain();
  Status pass(const AVFrame& picture);
};

// Whether a stream tagged with that field order is interlaced.
bool isInterlacedOrder(AVFieldOrder order);

}  // namespace media
