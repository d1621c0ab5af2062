// -s, --size WxH: the output's frame size, as typed on the command line.
#pragma once

#include <string>

namespace duvo::render {

// The largest width or height: the largest image the reader hands out is this many pixels
// each way.
constexpr int kLargestCanvasSide = 16384;

// "1280x720" (or "1280X720"): whole numbers of pixels from 1 to kLargestCanvasSide, digits only.
// False with `error` saying what is wrong, in a few words.
bool parseCanvasSize(const std::string& text, int& width, int& height, std::string& error);

}  // namespace duvo::render
