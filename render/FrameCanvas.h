// The canvas a render composes each output frame in: the window's capture (CaptureCanvas),
// or, with --fit, every picture scaled into the canvas (FitCanvas). Images are 24-bit bottom-up
// DIBs of the canvas's size.
#pragma once

#include <cstdint>

#include "media/movie/movie.h"

namespace duvo::render {

class FrameCanvas {
 public:
  virtual ~FrameCanvas() = default;

  // The frame shown when the second source was loaded (nullptr when it could not be drawn).
  virtual void showInView(const uint8_t* image, int width, int height) = 0;
  // One frame: the image drawn (nullptr when it could not be read).
  virtual void paint(const uint8_t* image, int width, int height) = 0;
  // One frame that covers the canvas exactly, kept as its decoder gave it. Takes picture's
  // frame and leaves the one kept before in its place.
  virtual void paintPicture(media::MoviePicture& picture) = 0;
  virtual const media::MoviePicture& picture() const = 0;
  // The canvas as an image.
  virtual const uint8_t* image() = 0;
};

}  // namespace duvo::render
