/*
 * Chooses the canvas a render composes in: a FitCanvas when fit is set, otherwise an adapter that
 * forwards the FrameCanvas calls unchanged to a CaptureCanvas. The caller owns the result and can
 * work through the base class alone.
 */
#include "render/FrameCanvas.h"

#include "render/CaptureCanvas.h"
#include "render/FitCanvas.h"

namespace duvo::render {

namespace {

// The window's rule, as CaptureCanvas keeps it.
class WindowCanvas final : public FrameCanvas {
 public:
  WindowCanvas(int width, int height) : m_canvas(width, height) {}
  void showInView(const uint8_t* image, int width, int height) override { m_canvas.showInView(image, width, height); }
  void paint(const uint8_t* image, int width, int height) override { m_canvas.paint(image, width, height); }
  void paintPicture(media::MoviePicture& picture) override { m_canvas.paintPicture(picture); }
  const media::MoviePicture& picture() const override { return m_canvas.picture(); }
  const uint8_t* image() override { return m_canvas.image(); }

 private:
  // Held by value, so it lives exactly as long as its adapter.
  CaptureCanvas m_canvas;
};

}  // namespace

std::unique_ptr<FrameCanvas> makeFrameCanvas(bool fit, int width, int height) {
  if (fit) return std::make_unique<FitCanvas>(width, height);
  return std::make_unique<WindowCanvas>(width, height);
}

}  // namespace duvo::render
