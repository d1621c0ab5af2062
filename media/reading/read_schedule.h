// Which frames a read-ahead (read_ahead.h) decodes, and in which order: the frames a caller will
// read, numbered by position. Internal.
//
// Positions run from first() to end() - 1 and are taken in increasing order but for jumps back;
// each shows one frame of the stream (the same frame may stand at several positions). Every call
// comes under the read-ahead's lock, from its thread or the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

class ReadSchedule {
 public:
  virtual ~ReadSchedule() = default;

  virtual int64_t first() const = 0;
  virtual int64_t end() const = 0;
  // The stream's frame at `position`; one outside the stream reads as such a frame reads.
  virtual int64_t frameAt(int64_t position) const = 0;
  // The caller reads `position` now.
  virtual void note(int64_t position) = 0;
  // The position to decode next, at or after `next`, while the caller waits for `wanted` (-1 or
  // behind `next`: for none).
  virtual int64_t nextToDecode(int64_t next, int64_t wanted) const = 0;
  // Whether the caller is expected to read `position`, so that it is worth making ahead.
  virtual bool expects(int64_t position) const = 0;
  // The frames that may be held ahead, within the read-ahead's memory budget.
  virtual size_t mostAhead() const = 0;
};

}  // namespace media
