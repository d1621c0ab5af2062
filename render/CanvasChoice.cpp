/*
 * Maps the fit flag to a concrete canvas, which the caller owns and uses through the FrameCanvas
 * interface.
 */
#include "render/CanvasChoice.h"

#include "render/CaptureCanvas.h"
#include "render/FitCanvas.h"

namespace duvo::render {

std::unique_ptr<FrameCanvas> makeFrameCanvas(bool fit, int width, int height) {
  if (fit) return std::make_unique<FitCanvas>(width, height);
  return std::make_unique<CaptureCanvas>(width, height);
}

}  // namespace duvo::render
