#include "render/FitLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duvo::render {

namespace {

// a * b / c rounded to the nearest, halves up: av_rescale for positive numbers.
int64_t rescaled(int64_t a, int64_t b, int64_t c) { return (a * b + c / 2) / c; }

// No shown width larger than this: a damaged pixel shape must not overflow the arithmetic.
constexpr double kWidestShown = 1 << 30;

}  // namespace

int shownWidth(int width, int aspectNum, int aspectDen) {
  // iw*sar as the filter's expression evaluates it, in double precision, cut to a whole number;
  // 0 stands for the width as it is.
  const double aspect = aspectNum > 0 && aspectDen > 0 ? static_cast<double>(aspectNum) / aspectDen : 1.0;
  const auto shown = static_cast<int>(std::min(std::trunc(width * aspect), kWidestShown));
  return shown > 0 ? shown : width;
}

FitRect fitIntoCanvas(int width, int height, int aspectNum, int aspectDen, int canvasWidth, int canvasHeight) {
  const int64_t shownWidth = render::shownWidth(width, aspectNum, aspectDen);
  const int64_t shownHeight = height;

  const int64_t fittedWidth = std::min<int64_t>(rescaled(canvasHeight, shownWidth, shownHeight), canvasWidth);
  const int64_t fittedHeight = std::min<int64_t>(rescaled(canvasWidth, shownHeight, shownWidth), canvasHeight);
  return centredInCanvas(static_cast<int>(std::max<int64_t>(fittedWidth, 1)),
                         static_cast<int>(std::max<int64_t>(fittedHeight, 1)), canvasWidth, canvasHeight);
}

FitRect centredInCanvas(int width, int height, int canvasWidth, int canvasHeight) {
  return FitRect{(canvasWidth - width) / 2, (canvasHeight - height) / 2, width, height};
}

}  // namespace duvo::render
