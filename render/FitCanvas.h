// The canvas of --fit: each frame is one picture, already scaled to its place (FitLayout.h),
// centred on black. Nothing of an earlier picture stays, except where a frame could not be read:
// then the frame before is shown again, as the window shows it.
#pragma once

#include <cstddef>
#include <vector>

#include "render/FrameCanvas.h"

namespace duvo::render {

class FitCanvas final : public FrameCanvas {
 public:
  FitCanvas(int width, int height);

  // There is no view behind the canvas.
  void showInView(const uint8_t*, int, int) override {}
  void paint(const uint8_t* image, int width, int height) override;
  void paintPicture(media::MoviePicture& picture) override;
  const media::MoviePicture& picture() const override { return m_picture; }
  const uint8_t* image() override;

 private:
  // A kept picture turned into the canvas's image.
  void settle();

  int m_width;
  int m_height;
  size_t m_rowBytes;
  std::vector<uint8_t> m_canvas;
  media::MoviePicture m_picture;
  bool m_pictureUnsettled = false;  // m_picture is the canvas; m_canvas is stale
};

}  // namespace duvo::render
