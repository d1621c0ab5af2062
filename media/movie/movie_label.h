// A line of text burned into the frames of a render's output, for whoever watches it to know
// which picture is which. Plain C++: drawtext and its frames stay out of sight.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/movie/movie_picture.h"

namespace media {

class TextLabel;

enum class LabelCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// Where a label lies in the frame, in pixels from its top-left corner.
struct LabelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Labels for frames of width x height: white text in the Japanese font the window uses (found
// through fontconfig), sized to the frame's height, on a half-transparent black box in a corner.
// A text is shown as it is written, '%', ':', '\' and quotes included; a line break or a tab
// shows as a space. Nothing outside the box changes, to the bit.
class MovieLabel {
 public:
  MovieLabel(int width, int height, LabelCorner corner);
  ~MovieLabel();
  MovieLabel(const MovieLabel&) = delete;
  MovieLabel& operator=(const MovieLabel&) = delete;

  // The box the label of `text` covers: empty for an empty text or a frame too small for one.
  // False when no font can be loaded.
  bool boxOf(const std::string& text, LabelBox& box);
  // Draws the label into a 24-bit image of the frame's size (dib_format.h).
  bool drawIntoImage(const std::string& text, uint8_t* image);
  // `labelled` becomes `picture` (of the frame's size) with the label drawn, its pixels a copy of
  // the picture's, which stays as it was. False, leaving `labelled` empty, when the picture's
  // format takes no label (the caller labels its image instead).
  bool drawOnPicture(const std::string& text, const MoviePicture& picture, MoviePicture& labelled);

 private:
  std::unique_ptr<TextLabel> m_label;
};

}  // namespace media
