// The render's schedule for a read-ahead: a list of frames given in advance, read once each in
// order. Position i shows frames[i]. Internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "media/reading/read_schedule.h"

namespace media {

class ListedFrames final : public ReadSchedule {
 public:
  // mostAhead: the frames held ahead at most, however many the budget would allow.
  ListedFrames(std::vector<long> frames, size_t mostAhead) : m_frames(std::move(frames)), m_mostAhead(mostAhead) {}

  int64_t first() const override { return 0; }
  int64_t end() const override { return static_cast<int64_t>(m_frames.size()); }
  int64_t frameAt(int64_t position) const override { return m_frames[static_cast<size_t>(position)]; }
  void note(int64_t) override {}
  int64_t nextToDecode(int64_t next, int64_t) const override { return next; }
  bool expects(int64_t) const override { return true; }
  size_t mostAhead() const override { return m_mostAhead; }

 private:
  const std::vector<long> m_frames;
  const size_t m_mostAhead;
};

}  // namespace media
