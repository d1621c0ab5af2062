// A frame reader with a thread of its own that decodes the frames a caller will read before it
// reads them, so that each is ready when asked for. Internal. The schedule says which frames
// those are (read_schedule.h): the window's are learnt as they are asked for (asked_frames.h),
// the render's are listed in advance (listed_frames.h).
//
// Every frame handed out is what the reader gives for it without the thread, and a frame that
// does not decode gives the same error. A read of a position that is neither ready nor coming (a
// jump back, a far seek) drops the work ahead and has the thread read that position first, then
// go on from it. Frames are decoded first and made into images (or kept as pictures, where the
// caller takes pictures) in the order the caller is expected to read them, the one it waits for
// first; decoded frames the caller is not expected to read are never converted.
//
// The reader belongs to the thread from the first read on; the caller's thread never touches it
// again. At most capacity() frames are held ahead: as many images as fit in 256 MiB, from 2 to
// 16 (16 at 1920 x 1080, 99.5 MB; 10 at 3840 x 2160, 249 MB), or fewer where the schedule says,
// plus the frame the caller holds and the one being made. When no thread can start, the caller's
// thread reads each frame as it is asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/picture/picture_shaper.h"
#include "media/reading/frame_reader.h"
#include "media/reading/read_schedule.h"
#include "media/worker.h"

namespace media {

class ReadAhead {
 public:
  // What frames are made into: images of width x height (the stream's frames scaled when that is
  // another size), or, with `pictures`, a picture of that size stored upright is handed on as it
  // was decoded (an HDR one brought to SDR, into the codes above nominal white with
  // `aboveWhite`), or, with `shape` too, every picture made into the output's frame.
  struct Making {
    int width = 0;
    int height = 0;
    bool pictures = false;
    bool aboveWhite = false;
    // With `pictures`: every picture made into the output's frames at its own depth, turned
    // and scaled to width x height (picture_shaper.h), rather than only one that already is.
    std::optional<PictureTarget> shape;
  };
  // One frame handed out: the error its reading met, or the frame as a picture or an image.
  struct Made {
    Status result = Status::Ok;
    FramePtr picture;            // set: the frame as decoded
    std::vector<uint8_t> image;  // else, with Status::Ok: the image
    char pictureType = '?';      // as it was coded: 'I', 'P', 'B'...; '?' when not known
  };

  // The window's: the reader's frames as they are asked for, as images of their shown size.
  explicit ReadAhead(std::unique_ptr<FrameReader> reader);
  // Frames of `reader`, which must outlive this and is not used elsewhere meanwhile.
  ReadAhead(FrameReader& reader, std::unique_ptr<ReadSchedule> schedule, Making making);
  // Stops the thread, after the frame it is working on.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  int32_t start() const { return m_start; }
  int32_t length() const { return m_length; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  size_t imageBytes() const { return m_imageBytes; }
  size_t capacity() const { return m_capacity; }

  // Sets the thread going before the first frame is asked for.
  void begin();
  // As FrameReader::read, for a read-ahead that makes images: position `position` into dst,
  // imageBytes() bytes; nothing is written unless it returns Status::Ok. Waits for the thread
  // when the frame is not ready yet. The same position again is the image already made.
  Status read(int64_t position, uint8_t* dst);
  // Position `position`, handed over; Status::BadParam outside the schedule. Waits as read().
  Made take(int64_t position);
  // A frame taken, for its buffers to serve again.
  void giveBack(Made made);

 private:
  // One frame ahead: decoded (picture), or made (picture or image, or the error met).
  struct Entry {
    int64_t position = -1;
    Status result = Status::Ok;
    FramePtr picture;
    std::vector<uint8_t> image;
    char pictureType = '?';
    bool made = false;
    bool converting = false;
  };

  bool holds(int64_t position) const { return position >= m_schedule->first() && position < m_schedule->end(); }
  void work();
  // The position handed out of the work ahead, or made on the caller's thread without one.
  Entry takeEntry(Worker::Lock& lock, int64_t position);
  Entry makeNow(Worker::Lock& lock, int64_t position);
  // One step of the thread, with the lock held on entry and on return; false when idle.
  bool convertOne(Worker::Lock& lock);
  bool decodeOne(Worker::Lock& lock);
  // Without the lock: the reading and the making of one frame.
  Status decode(int64_t frame, FramePtr& picture);
  Status make(FramePtr& picture, std::vector<uint8_t>& image);
  // The letter of the type a decoded picture was coded as.
  static char pictureTypeOf(const AVFrame& picture);
  Entry* find(int64_t position);
  void dropBefore(int64_t position);
  void restartAt(int64_t position);
  void recycle(Entry& entry);
  std::vector<uint8_t> spareImage();

  std::unique_ptr<FrameReader> m_owned;
  FrameReader& m_reader;
  const std::unique_ptr<ReadSchedule> m_schedule;
  const int32_t m_start;
  const int32_t m_length;
  const int m_width;
  const int m_height;
  const bool m_pictures;
  const bool m_aboveWhite;
  std::unique_ptr<PictureShaper> m_shaper;  // Making::shape's; the thread's that makes frames
  const size_t m_imageBytes;
  const size_t m_capacity;

  // Under the worker's lock. It wakes the thread for room, a frame wanted, or the end, and tells
  // the caller of a frame decoded or made.
  std::deque<Entry> m_ahead;  // frames in order, from the first still wanted
  Entry m_last;               // the frame read() handed out last; the caller's thread's alone
  std::vector<std::vector<uint8_t>> m_spare;
  int64_t m_next = 0;  // no position before this is decoded by the thread any more
  // The position the thread is decoding, none while it is not (a stream may start at -1).
  std::optional<int64_t> m_decodingPosition;
  uint64_t m_decodingGeneration = 0;
  int64_t m_wanted = -1;      // the position the caller reads or last read
  uint64_t m_generation = 0;  // moves on whenever the work ahead is dropped
  bool m_active = false;      // the thread is going
  bool m_noThread = false;    // no thread could be started: the caller's thread reads
  Worker m_worker;
};

}  // namespace media
