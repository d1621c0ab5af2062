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
  // One frame as a picture (media/movie/movie_picture.h), kept as its decoder or the source gave
  // it: one that covers the canvas exactly takes picture's frame and leaves the one kept before
  // in its place; one of another size is drawn into the picture the canvas keeps, or else as
  // its image.
  virtual void paintPicture(media::MoviePicture& picture) = 0;
  // The canvas as a picture, after paintPicture; empty when the canvas is an image.
  virtual const media::MoviePicture& picture() const = 0;
  // The canvas as an image.
  virtual const uint8_t* image() = 0;

 protected:
  // A picture painted as its image, as paint() takes it; nothing drawn when it cannot be.
  void paintAsImage(media::MoviePicture& picture);
};

}  // namespace duvo::render
