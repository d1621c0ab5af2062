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
  // The picture placed into a new frame of width x height in its own format and colour, its
  // top-left corner at (x, y) (taken up and left onto its chroma's grid), over black where
  // `under` is empty, else over `under`, which must be a frame of that size and format; what
  // falls outside is left out. False when it cannot be made.
  bool placedInto(int width, int height, int x, int y, const MoviePicture& under, MoviePicture& placed) const;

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
