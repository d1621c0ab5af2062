#include "media/reading/decode_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "media/picture/dib_format.h"

namespace media {

namespace {

// The images held ahead of one stream take at most this much memory.
constexpr size_t kImageBudget = size_t{256} << 20;
constexpr size_t kMostImages = 16;
constexpr size_t kFewestImages = 2;

size_t capacityFor(size_t imageBytes) {
  return std::clamp(kImageBudget / std::max<size_t>(imageBytes, 1), kFewestImages, kMostImages);
}

}  // namespace

void DecodeAhead::ReadPattern::note(int64_t frame) {
  if (last >= 0 && frame == last + 1) {
    ++run;
  } else if (last >= 0 && frame > last + 1) {
    learnt = run;
    gap = frame - last - 1;
    run = 1;
  } else {
    learnt = 0;
    gap = 0;
    run = 1;
  }
  last = frame;
}

// Runs of `learnt` frames with `gap` frames between them, going on from the run under way.
int64_t DecodeAhead::ReadPattern::nextExpected(int64_t from) const {
  const int64_t first = std::max(from, last + 1);
  if (learnt <= 0) return first;
  int64_t position = last;
  int64_t inRun = run;
  for (;;) {
    const bool runGoesOn = inRun < learnt;
    const int64_t next = runGoesOn ? position + 1 : position + gap + 1;
    inRun = runGoesOn ? inRun + 1 : 1;
    if (next >= first) return next;
    position = next;
  }
}

DecodeAhead::DecodeAhead(std::unique_ptr<FrameReader> reader)
    : m_reader(std::move(reader)),
      m_start(m_reader->start()),
      m_length(m_reader->length()),
      m_width(m_reader->width()),
      m_height(m_reader->height()),
      m_imageBytes(bgr24ImageBytes(m_width, m_height)),
      m_capacity(capacityFor(m_imageBytes)),
      m_passesGapsOver(m_reader->seeksToKeyFrames()),
      m_next(m_start) {}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool DecodeAhead::startThread() {
  try {
    m_thread = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

Status DecodeAhead::read(int32_t frame, uint8_t* dst) {
  if (!holds(frame)) return Status::BadParam;
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_active && !m_noThread) {
    m_active = true;
    m_noThread = !startThread();
  }
  if (m_noThread) {
    lock.unlock();
    return m_reader->read(frame, dst);
  }

  // The same frame again (a paint without a tick) is the image already made.
  if (!(m_last.made && m_last.frame == frame)) {
    m_pattern.note(frame);
    m_wanted = frame;
    dropBefore(frame);
    const bool decodingIt = m_decodingFrame == frame && m_decodingGeneration == m_generation;
    const bool ready = !m_ahead.empty() && m_ahead.front().frame == frame;
    // Behind the work ahead, or so far ahead that the reader had better find it by itself.
    const bool coming = frame >= m_next && frame <= m_next + static_cast<int64_t>(m_capacity);
    if (!ready && !decodingIt && !coming) restartAt(frame);
    m_wake.notify_one();
    m_made.wait(lock, [&] { return !m_ahead.empty() && m_ahead.front().frame == frame && m_ahead.front().made; });
    recycle(m_last);
    m_last = std::move(m_ahead.front());
    m_ahead.pop_front();
    m_wake.notify_one();  // room for one more
  }
  // m_last is the caller's thread's alone: the copy needs no lock.
  lock.unlock();
  if (m_last.result == Status::Ok) std::memcpy(dst, m_last.image.data(), m_imageBytes);
  return m_last.result;
}

void DecodeAhead::work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_quit) {
    if (convertOne(lock) || decodeOne(lock)) continue;
    m_wake.wait(lock);
  }
}

// The frame the caller waits for first, then the first frame it is expected to read.
bool DecodeAhead::convertOne(std::unique_lock<std::mutex>& lock) {
  Entry* target = nullptr;
  for (Entry& entry : m_ahead) {
    if (entry.made || entry.converting || !entry.picture) continue;
    if (entry.frame == m_wanted) {
      target = &entry;
      break;
    }
    if (!target && m_pattern.expects(entry.frame)) target = &entry;
  }
  if (!target) return false;
  const int64_t frame = target->frame;
  const uint64_t generation = m_generation;
  FramePtr picture = std::move(target->picture);
  target->converting = true;
  std::vector<uint8_t> image = spareImage();

  lock.unlock();
  Status result = Status::Memory;
  try {
    if (image.size() != m_imageBytes) image.resize(m_imageBytes);
    result = m_reader->toDib(*picture, image.data());
  } catch (const std::bad_alloc&) {
  }
  picture.reset();
  lock.lock();

  Entry* entry = generation == m_generation ? find(frame) : nullptr;
  if (!entry) {
    if (!image.empty()) m_spare.push_back(std::move(image));
    return true;
  }
  entry->converting = false;
  entry->made = true;
  entry->result = result;
  if (result == Status::Ok)
    entry->image = std::move(image);
  else if (!image.empty())
    m_spare.push_back(std::move(image));
  m_made.notify_all();
  return true;
}

bool DecodeAhead::decodeOne(std::unique_lock<std::mutex>& lock) {
  if (!m_active || m_ahead.size() >= m_capacity) return false;
  int64_t frame = m_next;
  // The frame the caller waits for, else the next one it is expected to read.
  if (m_passesGapsOver) frame = m_wanted >= m_next ? m_wanted : m_pattern.nextExpected(m_next);
  if (frame >= int64_t{m_start} + m_length) return false;
  m_next = frame + 1;
  const uint64_t generation = m_generation;
  m_decodingFrame = frame;
  m_decodingGeneration = generation;

  lock.unlock();
  FramePtr picture = makeFrame();
  const Status result = picture ? m_reader->readPicture(static_cast<int32_t>(frame), *picture) : Status::Memory;
  lock.lock();
  m_decodingFrame = -1;

  // Dropped meanwhile, or passed by the caller.
  if (generation != m_generation || frame < m_wanted) return true;
  Entry entry;
  entry.frame = frame;
  entry.result = result;
  if (result == Status::Ok)
    entry.picture = std::move(picture);
  else
    entry.made = true;  // the error is what reading it gives
  m_ahead.push_back(std::move(entry));
  m_made.notify_all();
  return true;
}

DecodeAhead::Entry* DecodeAhead::find(int64_t frame) {
  for (Entry& entry : m_ahead)
    if (entry.frame == frame) return &entry;
  return nullptr;
}

void DecodeAhead::dropBefore(int64_t frame) {
  while (!m_ahead.empty() && m_ahead.front().frame < frame) {
    recycle(m_ahead.front());
    m_ahead.pop_front();
  }
}

void DecodeAhead::restartAt(int64_t frame) {
  ++m_generation;
  for (Entry& entry : m_ahead) recycle(entry);
  m_ahead.clear();
  m_next = frame;
}

void DecodeAhead::recycle(Entry& entry) {
  if (!entry.image.empty()) m_spare.push_back(std::move(entry.image));
  entry = Entry();
}

std::vector<uint8_t> DecodeAhead::spareImage() {
  if (m_spare.empty()) return {};
  std::vector<uint8_t> image = std::move(m_spare.back());
  m_spare.pop_back();
  return image;
}

}  // namespace media
