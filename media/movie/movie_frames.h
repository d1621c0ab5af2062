// The frames of a movie source that a render takes, listed in advance, decoded ahead on a thread
// of their own while the caller composes and encodes. Plain C++: the read-ahead stays out of
// sight.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/movie/movie_picture.h"

namespace media {

class ReadAhead;

// Hands over the frames in the order listed; their buffers go back with giveBack() to serve
// again, so that memory stays flat however many frames there are. A few frames are held ahead
// at most. Made by MovieSource::readAhead.
class MovieFrames {
 public:
  // One frame: its image, or its picture as decoded, or neither when it does not decode.
  struct Frame {
    bool read = false;
    std::vector<uint8_t> image;  // the frame as a 24-bit image of the size asked for, or
    MoviePicture picture;        // as its decoder gave it
    char pictureType = '?';      // the type it was coded as: 'I', 'P', 'B'...; '?' when not known
  };

  ~MovieFrames();
  MovieFrames(const MovieFrames&) = delete;
  MovieFrames& operator=(const MovieFrames&) = delete;

  // The next frame listed; false once every frame is taken, or when memory ran out (the frames
  // on offer end there).
  bool next(Frame& frame);
  void giveBack(Frame frame);

 private:
  friend class MovieSource;
  // Sets the thread going on the `count` frames listed.
  MovieFrames(std::unique_ptr<ReadAhead> ahead, int64_t count);

  std::unique_ptr<ReadAhead> m_ahead;
  int64_t m_position = 0;
  int64_t m_end = 0;
};

}  // namespace media
