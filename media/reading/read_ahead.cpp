/*
 * Decodes the frames of a schedule on a worker thread into a queue of entries, and hands them to
 * one caller by position. The thread's loop appends decoded pictures with decodeOne() and finishes
 * them with convertOne(); takeEntry() waits until the front entry is the wanted one and made, then
 * removes it. The queue, the counters and the spare buffers are shared under the worker's mutex,
 * which is released while a frame is decoded or converted. Work done meanwhile counts only if
 * m_generation has not moved.
 */
#include "media/reading/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/avutil.h>
}

#include "media/picture/dib_format.h"
#include "media/reading/asked_frames.h"

namespace media {

namespace {

// The images held ahead of one stream take at most this much memory.
constexpr size_t kImageBudget = size_t{256} << 20;
constexpr size_t kMostImages = 16;
constexpr size_t kFewestImages = 2;

// An image of 100,000,000 bytes fits the budget twice, giving 2; one of 200,000,000 fits once but
// still gets 2. The schedule can lower that, though not below 1: with no room at all decodeOne()
// would never take a frame and a read would wait forever.
size_t capacityFor(size_t imageBytes, size_t mostAhead) {
  const size_t budget = std::clamp(kImageBudget / std::max<size_t>(imageBytes, 1), kFewestImages, kMostImages);
  return std::max<size_t>(std::min(budget, mostAhead), 1);
}

}  // namespace

// The reader is moved only in the body, after the other constructor has used it; m_reader stays
// valid because the move leaves the object itself in place.
ReadAhead::ReadAhead(std::unique_ptr<FrameReader> reader)
    : ReadAhead(*reader, std::make_unique<AskedFrames>(reader->start(), reader->length(), reader->seeksToKeyFrames()),
                Making{reader->width(), reader->height(), false, false, std::nullopt}) {
  m_owned = std::move(reader);
}

// Members are initialised in the header's order, which has to keep m_schedule and m_imageBytes
// ahead of m_capacity, and m_schedule ahead of m_next.
ReadAhead::ReadAhead(FrameReader& reader, std::unique_ptr<ReadSchedule> schedule, Making making)
    : m_reader(reader),
      m_schedule(std::move(schedule)),
      m_start(reader.start()),
      m_length(reader.length()),
      m_width(making.width),
      m_height(making.height),
      m_pictures(making.pictures),
      m_aboveWhite(making.aboveWhite),
      m_shaper(making.pictures && making.shape
                   ? std::make_unique<PictureShaper>(*making.shape, reader.orientation(), making.width, making.height)
                   : nullptr),
      m_imageBytes(bgr24ImageBytes(m_width, m_height)),
      m_capacity(capacityFor(m_imageBytes, m_schedule->mostAhead())),
      m_next(m_schedule->first()) {}

ReadAhead::~ReadAhead() { m_worker.stop(); }

void ReadAhead::begin() {
  Worker::Lock lock(m_worker.mutex());
  if (m_active || m_noThread) return;
  m_active = m_worker.start([this] { work(); });
  m_noThread = !m_active;
}

Status ReadAhead::read(int64_t position, uint8_t* dst) {
  if (!holds(position)) return Status::BadParam;
  begin();
  Worker::Lock lock(m_worker.mutex());
  // The same frame again (a paint without a tick) is the image already made.
  if (!(m_last.made && m_last.position == position)) {
    Entry entry = takeEntry(lock, position);
    recycle(m_last);
    m_last = std::move(entry);
  }
  // m_last is the caller's thread's alone: the copy needs no lock.
  lock.unlock();
  // A failed entry stays in m_last too, so the same position gives the same error without a second
  // decode.
  if (m_last.result == Status::Ok) std::memcpy(dst, m_last.image.data(), m_imageBytes);
  return m_last.result;
}

ReadAhead::Made ReadAhead::take(int64_t position) {
  Made made;
  if (!holds(position)) {
    made.result = Status::BadParam;
    return made;
  }
  begin();
  Worker::Lock lock(m_worker.mutex());
  Entry entry = takeEntry(lock, position);
  made.result = entry.result;
  made.picture = std::move(entry.picture);
  made.image = std::move(entry.image);
  made.pictureType = entry.pictureType;
  return made;
}

void ReadAhead::giveBack(Made made) {
  made.picture.reset();
  if (made.image.empty()) return;
  Worker::Lock lock(m_worker.mutex());
  m_spare.push_back(std::move(made.image));
}

ReadAhead::Entry ReadAhead::takeEntry(Worker::Lock& lock, int64_t position) {
  if (m_noThread) return makeNow(lock, position);
  m_schedule->note(position);
  m_wanted = position;
  dropBefore(position);
  // m_next is already past the frame being decoded, so without this check a caller asking for that
  // frame would restart and lose the work. A decode of an older generation will be thrown away and
  // does not count.
  const bool decodingIt = m_decodingPosition == position && m_decodingGeneration == m_generation;
  const bool ready = !m_ahead.empty() && m_ahead.front().position == position;
  // Behind the work ahead, or so far ahead that the reader had better find it by itself.
  const bool coming = position >= m_next && position <= m_next + static_cast<int64_t>(m_capacity);
  // With m_next at 20 and a capacity of 16, positions 20 to 36 are waited for; 37 restarts, as
  // does 19 unless it is at the front of the queue or being decoded.
  if (!ready && !decodingIt && !coming) restartAt(position);
  m_worker.wake();
  m_worker.waitFor(lock,
                   [&] { return !m_ahead.empty() && m_ahead.front().position == position && m_ahead.front().made; });
  Entry entry = std::move(m_ahead.front());
  m_ahead.pop_front();
  m_worker.wake();  // room for one more
  return entry;
}

// Without a thread: read and made on the caller's thread, as it is asked for.
ReadAhead::Entry ReadAhead::makeNow(Worker::Lock& lock, int64_t position) {
  Entry entry;
  entry.position = position;
  entry.made = true;
  const int64_t frame = m_schedule->frameAt(position);
  std::vector<uint8_t> image = spareImage();
  lock.unlock();
  FramePtr picture = makeFrame();
  entry.result = picture ? decode(frame, picture) : Status::Memory;
  if (entry.result == Status::Ok) entry.pictureType = pictureTypeOf(*picture);
  if (entry.result == Status::Ok) entry.result = make(picture, image);
  lock.lock();
  // make() leaves picture set only when the frame is handed on as a picture; null means it is in
  // image.
  if (entry.result == Status::Ok && picture)
    entry.picture = std::move(picture);
  else if (entry.result == Status::Ok)
    entry.image = std::move(image);
  if (!image.empty()) m_spare.push_back(std::move(image));
  return entry;
}

void ReadAhead::work() {
  Worker::Lock lock(m_worker.mutex());
  while (!m_worker.quitting()) {
    // Finishing a decoded frame comes before decoding another, so a caller waiting for it is
    // served first.
    if (convertOne(lock) || decodeOne(lock)) continue;
    m_worker.sleep(lock);
  }
}

// The position the caller waits for first, then the first one it is expected to read.
bool ReadAhead::convertOne(Worker::Lock& lock) {
  Entry* target = nullptr;
  for (Entry& entry : m_ahead) {
    if (entry.made || entry.converting || !entry.picture) continue;
    if (entry.position == m_wanted) {
      target = &entry;
      break;
    }
    if (!target && m_schedule->expects(entry.position)) target = &entry;
  }
  if (!target) return false;
  // The caller may drop entries while the lock is released, so target may dangle; position and
  // generation are what the entry is found by again.
  const int64_t position = target->position;
  const uint64_t generation = m_generation;
  FramePtr picture = std::move(target->picture);
  target->converting = true;
  std::vector<uint8_t> image = spareImage();

  lock.unlock();
  const Status result = make(picture, image);
  lock.lock();

  Entry* entry = generation == m_generation ? find(position) : nullptr;
  if (!entry) {
    if (!image.empty()) m_spare.push_back(std::move(image));
    return true;
  }
  entry->converting = false;
  entry->made = true;
  entry->result = result;
  if (result == Status::Ok && picture)
    entry->picture = std::move(picture);
  else if (result == Status::Ok)
    entry->image = std::move(image);
  if (!image.empty()) m_spare.push_back(std::move(image));
  m_worker.tell();
  return true;
}

bool ReadAhead::decodeOne(Worker::Lock& lock) {
  if (!m_active || m_ahead.size() >= m_capacity) return false;
  const int64_t position = m_schedule->nextToDecode(m_next, m_wanted);
  if (position >= m_schedule->end()) return false;
  // Moved on before the lock is released, so that a restart during the decode has the last word on
  // m_next.
  m_next = position + 1;
  const int64_t frame = m_schedule->frameAt(position);
  const uint64_t generation = m_generation;
  m_decodingPosition = position;
  m_decodingGeneration = generation;

  lock.unlock();
  FramePtr picture = makeFrame();
  const Status result = picture ? decode(frame, picture) : Status::Memory;
  lock.lock();
  m_decodingPosition.reset();

  // Dropped meanwhile, or passed by the caller.
  if (generation != m_generation || position < m_wanted) return true;
  Entry entry;
  entry.position = position;
  entry.result = result;
  if (result == Status::Ok) {
    entry.pictureType = pictureTypeOf(*picture);
    entry.picture = std::move(picture);
  } else {
    entry.made = true;  // the error is what reading it gives
  }
  m_ahead.push_back(std::move(entry));
  // A failed frame is made already and convertOne() passes it over, so this is the call that tells
  // a caller waiting for it.
  m_worker.tell();
  return true;
}

char ReadAhead::pictureTypeOf(const AVFrame& picture) {
  return picture.pict_type == AV_PICTURE_TYPE_NONE ? '?' : av_get_picture_type_char(picture.pict_type);
}

Status ReadAhead::decode(int64_t frame, FramePtr& picture) {
  // The reader takes 32-bit numbers: frame 4294967296 cast unchecked would become 0 and give the
  // wrong picture.
  if (frame < INT32_MIN || frame > INT32_MAX) return Status::BadParam;
  return m_reader.readPicture(static_cast<int32_t>(frame), *picture);
}

// Keeps the picture, as it is shown (an HDR one brought to SDR), when it is handed on as decoded;
// else converts it into image (resized to hold it) and lets it go. Only frames expected are made:
// one decoded in passing costs no conversion.
Status ReadAhead::make(FramePtr& picture, std::vector<uint8_t>& image) {
  if (m_shaper && m_reader.makeShown(*picture) == Status::Ok) {
    // Made into the output's frame; one that cannot be goes as an image, as any other would.
    FramePtr shaped = makeFrame();
    if (shaped && m_shaper->shape(*picture, *shaped) == Status::Ok) {
      picture = std::move(shaped);
      return Status::Ok;
    }
  }
  if (m_pictures && m_reader.storedUpright() && picture->width == m_width && picture->height == m_height)
    return m_reader.makeShown(*picture,
                              m_aboveWhite ? HdrToSdr::Headroom::AboveNominalWhite : HdrToSdr::Headroom::None);
  Status result = Status::Memory;
  try {
    // A spare buffer of the right size is used as it is; a resize that runs out of memory leaves
    // result at Status::Memory instead of throwing out of the thread.
    if (image.size() != m_imageBytes) image.resize(m_imageBytes);
    result = m_reader.toDib(*picture, m_width, m_height, image.data());
  } catch (const std::bad_alloc&) {
  }
  // Null tells convertOne() and makeNow() that the frame, if it succeeded, is in image.
  picture.reset();
  return result;
}

ReadAhead::Entry* ReadAhead::find(int64_t position) {
  for (Entry& entry : m_ahead)
    if (entry.position == position) return &entry;
  return nullptr;
}

void ReadAhead::dropBefore(int64_t position) {
  while (!m_ahead.empty() && m_ahead.front().position < position) {
    recycle(m_ahead.front());
    m_ahead.pop_front();
  }
}

void ReadAhead::restartAt(int64_t position) {
  // A decode or conversion under way sees the change when it takes the lock again, and discards
  // its result.
  ++m_generation;
  for (Entry& entry : m_ahead) recycle(entry);
  m_ahead.clear();
  m_next = position;
}

void ReadAhead::recycle(Entry& entry) {
  if (!entry.image.empty()) m_spare.push_back(std::move(entry.image));
  // Back to position -1 and not made, so that read() cannot take a recycled m_last for a ready
  // frame.
  entry = Entry();
}

std::vector<uint8_t> ReadAhead::spareImage() {
  if (m_spare.empty()) return {};
  std::vector<uint8_t> image = std::move(m_spare.back());
  m_spare.pop_back();
  return image;
}

}  // namespace media
