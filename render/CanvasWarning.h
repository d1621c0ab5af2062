// The warning for a source that does not fill the output's frame as it is shown, without --fit:
// it is drawn pixel for pixel at the frame's top-left corner, as the window draws it, so that a
// source of another size leaves part of the other source showing, or is cut, and one of another
// pixel shape than the frame's (FIRST's) is drawn out of shape.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

// One line without the program's name and without its end, naming the source as given, its
// size (upright, as it is shown), the size it is shown at where its pixels are not square, the
// frame's size and pixel shape and the option that scales it; empty when the source is shown at
// the frame's size and shape.
std::string canvasWarning(const std::string& source, int width, int height, media::PixelAspect aspect, int frameWidth,
                          int frameHeight, media::PixelAspect frameAspect);

}  // namespace duvo::render
