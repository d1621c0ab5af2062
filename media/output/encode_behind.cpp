/*
 * Passes images from a caller to one worker thread through a short queue, all state being shared
 * under the worker's lock. give() waits for room, copies the image and queues it; work() takes
 * jobs from the front and runs the writer with the lock released. The first failure stays in
 * m_error, and later images are still written.
 */
#include "media/output/encode_behind.h"

#include <cstring>
#include <new>

namespace media {

namespace {

constexpr size_t kOutstanding = 2;

}  // namespace

EncodeBehind::EncodeBehind(size_t imageBytes, Writer writer) : m_imageBytes(imageBytes), m_writer(std::move(writer)) {}

EncodeBehind::~EncodeBehind() { m_worker.stop(); }

Status EncodeBehind::give(int32_t sample, const uint8_t* image) {
  Worker::Lock lock(m_worker.mutex());
  if (!m_started) {
    m_started = true;
    m_noThread = !m_worker.start([this] { work(); });
  }
  if (m_noThread) {
    lock.unlock();
    const Status result = writeNow(sample, image);
    lock.lock();
    if (result != Status::Ok && m_error == Status::Ok) m_error = result;
    return m_error;
  }
  // The image being written has left the queue, so it is counted separately: one queued and one in
  // writing make 2, and the caller waits.
  m_worker.waitFor(lock, [&] { return m_queue.size() + (m_writing ? 1 : 0) < kOutstanding; });
  Job job;
  job.sample = sample;
  // A buffer already used has the right size, so the resize below allocates nothing.
  if (!m_spare.empty()) {
    job.image = std::move(m_spare.back());
    m_spare.pop_back();
  }
  // The copy is made unlocked so that the worker can finish its image meanwhile.
  lock.unlock();
  try {
    job.image.resize(m_imageBytes);
  } catch (const std::bad_alloc&) {
    lock.lock();
    if (m_error == Status::Ok) m_error = Status::Memory;
    return m_error;
  }
  std::memcpy(job.image.data(), image, m_imageBytes);
  lock.lock();
  m_queue.push_back(std::move(job));
  m_worker.wake();
  return m_error;
}

Status EncodeBehind::finish() {
  Worker::Lock lock(m_worker.mutex());
  m_worker.waitFor(lock, [&] { return m_queue.empty() && !m_writing; });
  return m_error;
}

void EncodeBehind::work() {
  Worker::Lock lock(m_worker.mutex());
  for (;;) {
    m_worker.sleepUntil(lock, [&] { return !m_queue.empty(); });
    if (m_queue.empty()) return;  // the end, with every image written
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    // Set before the lock is released; otherwise finish() could see an empty queue and return
    // during the write.
    m_writing = true;
    lock.unlock();
    const Status result = writeNow(job.sample, job.image.data());
    lock.lock();
    m_writing = false;
    if (result != Status::Ok && m_error == Status::Ok) m_error = result;
    m_spare.push_back(std::move(job.image));
    m_worker.tell();
  }
}

// An exception that left the thread's function would end the program, so lack of memory becomes a
// status.
Status EncodeBehind::writeNow(int32_t sample, const uint8_t* image) {
  try {
    return m_writer(sample, image);
  } catch (const std::bad_alloc&) {
    return Status::Memory;
  }
}

}  // namespace media
