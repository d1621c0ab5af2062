// Writes images on a thread of its own, in the order they are given, so that the caller returns
// as soon as its image is copied (it may draw the next one into the same buffer). Internal.
//
// At most two images are outstanding, one being written and one waiting: a caller faster than
// the writing waits rather than memory growing. A failure is reported by every give() after the
// one whose image met it, and by finish(), so that a caller that stops giving still hears of it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "media/status.h"
#include "media/worker.h"

namespace media {

class EncodeBehind {
 public:
  // Called on the thread, one image at a time, in order.
  using Writer = std::function<Status(int32_t sample, const uint8_t* image)>;

  EncodeBehind(size_t imageBytes, Writer writer);
  // Writes what is still queued, then stops the thread.
  ~EncodeBehind();
  EncodeBehind(const EncodeBehind&) = delete;
  EncodeBehind& operator=(const EncodeBehind&) = delete;

  // Copies image (imageBytes bytes) and queues it as sample `sample`. The first failure that an
  // earlier image met, else Status::Ok.
  Status give(int32_t sample, const uint8_t* image);
  // Waits until every image given is written. The first failure that any met, else Status::Ok.
  Status finish();

 private:
  struct Job {
    int32_t sample = 0;
    std::vector<uint8_t> image;
  };
  void work();
  Status writeNow(int32_t sample, const uint8_t* image);

  const size_t m_imageBytes;
  const Writer m_writer;

  // Under the worker's lock. It wakes the thread for an image queued or the end, and tells the
  // caller of an image written.
  std::deque<Job> m_queue;
  bool m_writing = false;
  std::vector<std::vector<uint8_t>> m_spare;
  Status m_error = Status::Ok;
  bool m_started = false;
  bool m_noThread = false;  // no thread could be started: images are written as they are given
  Worker m_worker;
};

}  // namespace media
