/*
 * Compares a source's stored size and pixel shape with the frame's and, on any difference, joins
 * one sentence from fixed and optional parts. With square pixels throughout, a 640 x 480 source in
 * a 1280 x 720 frame gives "640 x 480 is drawn at the top left of the 1280 x 720 frame, 1:1".
 */
#include "render/CanvasWarning.h"

#include "render/FitLayout.h"

namespace duvo::render {

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

std::string canvasWarning(const std::string& source, int width, int height, media::PixelAspect aspect, int frameWidth,
                          int frameHeight, media::PixelAspect frameAspect) {
  const int shown = shownWidth(width, aspect.num, aspect.den);
  const bool outOfShape = !aspect.sameShape(frameAspect);
  // The stored width is compared, not the shown one, because the source is drawn pixel for pixel.
  if (!outOfShape && width == frameWidth && height == frameHeight) return {};
  return source + ": " + sizeText(width, height) + (shown != width ? " shown as " + sizeText(shown, height) : "") +
         " is drawn at the top left of the " + sizeText(frameWidth, frameHeight) + " frame" +
         (frameAspect.square()
              ? ""
              : " of " + std::to_string(frameAspect.num) + ":" + std::to_string(frameAspect.den) + " pixels") +
         ", 1:1" + (outOfShape ? " and out of shape" : "") + " (--fit scales it into the frame)";
}

}  // namespace duvo::render
