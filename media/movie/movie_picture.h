// A decoded picture handed from a movie source to a movie output without the trip through a
// 24-bit image. Plain C++: FFmpeg's frame stays out of sight.
#pragma once

#include <cstdint>

struct AVFrame;

namespace media {

// A decoded picture as its decoder gave it, for an output that encodes it without the trip
// through a 24-bit image (MovieOutput::takesPictures). Move-only.
class MovieSource;
class MovieOutput;
class MovieFrames;
class MovieLabel;

class MoviePicture {
 public:
  MoviePicture();
  ~MoviePicture();
  MoviePicture(MoviePicture&& other) noexcept;
  MoviePicture& operator=(MoviePicture&& other) noexcept;
  bool empty() const;
  void clear();
  int width() const;
  int height() const;
  // The picture as a 24-bit bottom-up DIB of its size; false when it cannot be converted.
  bool toImage(uint8_t* image) const;

 private:
  friend class MovieSource;
  friend class MovieOutput;
  friend class MovieFrames;
  friend class MovieLabel;
  // Takes frame over (its pixels stay where they are).
  explicit MoviePicture(AVFrame* frame) : m_frame(frame) {}
  AVFrame* m_frame = nullptr;
};

}  // namespace media
