// One line of text burned into pictures of one size: drawn by libavfilter's drawtext, in the
// font fontconfig finds for the Japanese family the window's text uses, white on a
// half-transparent black box in a corner, its size set by the picture's height. Internal.
//
// The text is given to drawtext as an option value with its expansion off, never inside a filter
// text: its '%', ':', '\' and quotes are letters like any other. The box is a whole number of
// 4 x 4 blocks from the picture's corner, so that no chroma sample of a subsampled picture lies
// both inside and outside it, and drawtext draws into a copy of the box alone: every pixel
// outside the box stays exactly as it was.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "media/picture/filter_chain.h"
#include "media/status.h"

struct AVFrame;

namespace media {

class TextLabel {
 public:
  enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
  struct Box {
    int x = 0;  // from the picture's left and top
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
  };

  TextLabel(int width, int height, Corner corner);
  ~TextLabel();
  TextLabel(const TextLabel&) = delete;
  TextLabel& operator=(const TextLabel&) = delete;

  int fontSize() const { return m_fontSize; }
  // The box the label of `text` covers (empty for an empty text, or a picture too small for
  // one). Status::BadFormat when no font can be loaded.
  Status boxOf(const std::string& text, Box& box);
  // Draws the label of `text` into `picture`, of the size given, whose pixels the caller may
  // change. Status::BadFormat for a pixel format drawtext does not take (big-endian samples,
  // packed bits).
  Status draw(const std::string& text, AVFrame& picture);
  // The same into a 24-bit bottom-up image of the engine's layout.
  Status drawIntoImage(const std::string& text, uint8_t* image);

 private:
  // drawtext's options for a box of `boxWidth` x `boxHeight`, over pictures (measuring: a box
  // alone, its width the text's).
  // The text in `white` (drawtext's colour).
  FilterChain::Options drawOptions(const std::string& text, int boxWidth, int boxHeight, bool measuring,
                                   const char* white = "white") const;

  const int m_width;
  const int m_height;
  const Corner m_corner;
  const int m_fontSize;
  const int m_padding;  // between the box's edge and the text
  const int m_margin;   // between the frame's edge and the box
  FilterChain m_measure;
  std::string m_measured;  // the text last measured, and its box
  Box m_measuredBox;
  // A chain for each pixel format and box size drawn, and the formats drawtext refused.
  using ChainKey = std::tuple<int, int, int, int>;  // format, box width and height, transfer
  std::map<ChainKey, FilterChain> m_drawing;
  std::set<int> m_refused;
  int64_t m_drawn = 0;  // pictures sent, for their times
};

}  // namespace media
