// The window's view and its recording canvas, without a window: what one paint of a recording
// run leaves in the canvas. The view keeps every frame drawn into it; a paint draws the frame
// at the view's top-left corner and copies the part the capture rule names into the canvas.
// Images are 24-bit bottom-up DIBs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/movie/movie.h"
#include "render/FrameCanvas.h"

namespace duvo::render {

class CaptureCanvas final : public FrameCanvas {
 public:
  // A canvas of the recording's frame size, black as a new DIB section is, in front of a view
  // whose background has just been erased: white, the window colour of the desktop's usual
  // palette. Only the part of the view that the canvas can take is kept.
  CaptureCanvas(int width, int height);

  // The view as the record command finds it: the frame shown when the second source was loaded
  // (nullptr when it could not be drawn), drawn over the erased background.
  void showInView(const uint8_t* image, int width, int height) override;
  // One paint: the frame drawn (nullptr when it could not be read), then the capture.
  void paint(const uint8_t* image, int width, int height) override;
  // One paint of a frame of exactly the canvas's size, kept as its decoder gave it: the canvas
  // and the view hold it, and it becomes an image only when a later paint needs the pixels.
  // Takes picture's frame and leaves the one kept before in its place.
  void paintPicture(media::MoviePicture& picture) override;
  const media::MoviePicture& picture() const override { return m_picture; }

  const uint8_t* image() override {
    settle();
    return m_canvas.data();
  }
  size_t imageBytes() const { return m_canvas.size(); }

 private:
  // The top-left width x height of image, clipped to the canvas size, into `to`.
  void drawTopLeft(std::vector<uint8_t>& to, const uint8_t* image, int width, int height) const;
  // A kept picture turned into the canvas's image.
  void settle();

  int m_width;
  int m_height;
  size_t m_rowBytes;
  std::vector<uint8_t> m_canvas;
  std::vector<uint8_t> m_view;  // the view's top-left, as large as the canvas
  bool m_viewIsCanvas = false;  // the view holds exactly the canvas (m_view is then stale)
  media::MoviePicture m_picture;
  bool m_pictureUnsettled = false;  // m_picture is the canvas; m_canvas is stale
};

}  // namespace duvo::render
