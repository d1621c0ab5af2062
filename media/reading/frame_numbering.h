// How the frames of a stream are numbered and found: the base that walks the decode loop to a
// wanted frame, and the two ways of numbering (avi_numbering.h, presentation_numbering.h).
// Internal.
//
// A numbering keeps the latest decoded picture at or before the wanted one (current) and, when
// decoding went one picture further, that picture too (next), so that reading frames in order
// decodes each picture once.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/reading/stream_decoder.h"
#include "media/status.h"

namespace media {

class FrameNumbering : protected PacketGate {
 public:
  explicit FrameNumbering(StreamDecoder& loop) : m_loop(loop) {}
  virtual ~FrameNumbering() = default;
  FrameNumbering(const FrameNumbering&) = delete;
  FrameNumbering& operator=(const FrameNumbering&) = delete;

  // Decodes the first picture and works out the numbers: start, length, the image size.
  // Status::Ok, or why the stream cannot be read.
  virtual Status begin() = 0;
  // The picture of frame `frame` (start() <= frame < start() + length()), or nullptr when it
  // cannot be had. It stays valid until the next call.
  virtual const AVFrame* find(int32_t frame) = 0;

  int32_t start() const { return m_start; }
  int32_t length() const { return m_length; }
  // The decoded size of the first picture (or the stream's, when it has none).
  int width() const { return m_width; }
  int height() const { return m_height; }

 protected:
  enum class Step { Found, Missed, Failed, Undecodable };

  // The number a decoded picture gets.
  virtual int64_t stamp(const AVFrame& picture) = 0;
  // Whether `wanted`, which no picture came out for, is a frame that repeats the picture before
  // it (a dropped frame) rather than one that did not decode.
  virtual bool repeatsCurrent(int64_t wanted) const = 0;
  // Whether frame `wanted`, past the last picture the decoder gave, is still a frame of the file.
  virtual bool heldPastTheEnd(int64_t wanted) const = 0;

  bool allocate();
  // Decodes forward until the picture for `wanted` is current.
  Step decodeUntil(int64_t wanted);
  // The next decoded picture into next; false at the end of the stream.
  bool decodeNext();
  // Makes the picture decoded at open the current one.
  void takeNextAsCurrent();
  void forgetPictures();

  StreamDecoder& m_loop;
  int32_t m_start = 0;
  int32_t m_length = 0;
  int m_width = 0;
  int m_height = 0;

  FramePtr m_current;
  int64_t m_currentTs = 0;
  bool m_hasCurrent = false;
  FramePtr m_next;
  int64_t m_nextTs = 0;
  bool m_hasNext = false;
};

// The length that numbers from `start` leave below the largest int32_t; 0 when none is left.
int64_t numbersLeftFrom(int32_t start);

}  // namespace media
