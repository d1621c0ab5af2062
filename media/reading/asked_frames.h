// The window's schedule for a read-ahead: frames learnt as they are asked for. Positions are the
// stream's frame numbers. Internal.
//
// The pattern is learnt from the caller's last run of frames and the gap after it (the window
// shows one source for a few frames, then the other). The frames in the gaps are passed over
// where the reader seeks to key frames (an AVI file's index: a wrong guess costs a seek);
// elsewhere an earlier frame would mean reading the file again from its start, so every frame is
// decoded, and only those expected are made into images ahead.
#pragma once

#include <cstdint>

#include "media/reading/read_schedule.h"

namespace media {

class AskedFrames final : public ReadSchedule {
 public:
  // Frames start .. start + length - 1; passesGapsOver: the reader seeks to key frames.
  AskedFrames(int32_t start, int32_t length, bool passesGapsOver)
      : m_start(start), m_length(length), m_passesGapsOver(passesGapsOver) {}

  int64_t first() const override { return m_start; }
  int64_t end() const override { return int64_t{m_start} + m_length; }
  int64_t frameAt(int64_t position) const override { return position; }
  void note(int64_t position) override;
  int64_t nextToDecode(int64_t next, int64_t wanted) const override;
  bool expects(int64_t position) const override { return nextExpected(position) == position; }
  size_t mostAhead() const override;

 private:
  // The first frame at or after `from` that the caller is expected to read.
  int64_t nextExpected(int64_t from) const;

  const int32_t m_start;
  const int32_t m_length;
  const bool m_passesGapsOver;
  int64_t m_last = -1;   // the frame last read
  int64_t m_run = 0;     // the frames read one after another up to m_last
  int64_t m_learnt = 0;  // the length of the run before the last gap; 0 while unknown
  int64_t m_gap = 0;     // the frames that gap passed over
};

}  // namespace media
