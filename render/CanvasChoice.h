// Which canvas a render composes its frames in: the window's capture, or with --fit the fitting
// one.
#pragma once

#include <memory>

#include "render/FrameCanvas.h"

namespace duvo::render {

// The window's canvas (CaptureCanvas), or with `fit` the fitting one (FitCanvas), of width x
// height.
std::unique_ptr<FrameCanvas> makeFrameCanvas(bool fit, int width, int height);

}  // namespace duvo::render
