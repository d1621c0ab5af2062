// A frame reader with a thread of its own that decodes the frames after the one last read, so
// that a caller reading forward, one frame a tick or in runs with gaps between them (the window
// shows one source for a few frames, then the other), finds each frame ready. Internal.
//
// Every image handed out is exactly what FrameReader::read gives for that frame, and a frame
// that does not decode gives the same error. A read of a frame that is neither ready nor coming
// (a jump back, a far seek) drops the work ahead and has the thread read that frame first, then
// go on from it.
//
// The reader belongs to the thread from the first read on; the caller's thread never touches it
// again. Only the frames the caller is expected to read are converted into images: the pattern
// is learnt from its last run of frames and the gap after it. The frames in the gaps are passed
// over where the reader seeks to key frames (an AVI file's index: a wrong guess costs a seek);
// elsewhere an earlier frame would mean reading the file again from its start, so they are
// decoded and held as pictures, converted only if the caller asks for one after all. At most
// capacity() frames are held ahead: as many images as fit in 256 MiB, from 2 to 16 (16 at
// 1920 x 1080, 99.5 MB; 10 at 3840 x 2160, 249 MB), plus the image last handed out (read again
// without decoding) and the one being made.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/reading/frame_reader.h"

namespace media {

class DecodeAhead {
 public:
  explicit DecodeAhead(std::unique_ptr<FrameReader> reader);
  // Stops the thread, after the frame it is working on.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  int32_t start() const { return m_start; }
  int32_t length() const { return m_length; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  size_t imageBytes() const { return m_imageBytes; }
  size_t capacity() const { return m_capacity; }

  // As FrameReader::read: frame `frame` into dst, imageBytes() bytes; nothing is written unless
  // it returns Status::Ok. Waits for the thread when the frame is not ready yet.
  Status read(int32_t frame, uint8_t* dst);

 private:
  // One frame ahead: decoded (picture), or made (image, or the error met).
  struct Entry {
    int64_t frame = -1;
    Status result = Status::Ok;
    FramePtr picture;
    std::vector<uint8_t> image;
    bool made = false;
    bool converting = false;
  };
  // Which frames the caller reads next, from its last run of frames and the gap after it.
  struct ReadPattern {
    int64_t last = -1;   // the frame last read
    int64_t run = 0;     // the frames read one after another up to `last`
    int64_t learnt = 0;  // the length of the run before the last gap; 0 while unknown
    int64_t gap = 0;     // the frames that gap passed over
    void note(int64_t frame);
    // The first frame at or after `from` that the caller is expected to read.
    int64_t nextExpected(int64_t from) const;
    bool expects(int64_t frame) const { return nextExpected(frame) == frame; }
  };

  bool holds(int32_t frame) const { return frame >= m_start && int64_t{frame} < int64_t{m_start} + m_length; }
  bool startThread();
  void work();
  // One step of the thread, with the lock held on entry and on return; false when idle.
  bool convertOne(std::unique_lock<std::mutex>& lock);
  bool decodeOne(std::unique_lock<std::mutex>& lock);
  Entry* find(int64_t frame);
  void dropBefore(int64_t frame);
  void restartAt(int64_t frame);
  void recycle(Entry& entry);
  std::vector<uint8_t> spareImage();

  std::unique_ptr<FrameReader> m_reader;
  const int32_t m_start;
  const int32_t m_length;
  const int m_width;
  const int m_height;
  const size_t m_imageBytes;
  const size_t m_capacity;
  const bool m_passesGapsOver;  // the reader seeks: frames not expected are not decoded

  std::mutex m_mutex;
  std::condition_variable m_wake;  // to the thread: room, a frame wanted, or the end
  std::condition_variable m_made;  // to the caller: a frame is decoded or made
  std::deque<Entry> m_ahead;       // frames in order, from the first still wanted
  Entry m_last;                    // the frame handed out last; the caller's thread's alone
  std::vector<std::vector<uint8_t>> m_spare;
  ReadPattern m_pattern;
  int64_t m_next = 0;            // no frame before this is decoded by the thread any more
  int64_t m_decodingFrame = -1;  // the frame the thread is decoding, -1 while it is not
  uint64_t m_decodingGeneration = 0;
  int64_t m_wanted = -1;      // the frame the caller reads or last read
  uint64_t m_generation = 0;  // moves on whenever the work ahead is dropped
  bool m_active = false;      // a first read has set the thread going
  bool m_quit = false;
  bool m_noThread = false;  // no thread could be started: the caller's thread reads
  std::thread m_thread;
};

}  // namespace media
