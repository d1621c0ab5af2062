// -s, --size WxH: the output's frame size, as typed on the command line.
#pragma once

#include <string>

namespace duvo::render {

// "1280x720" (or "1280X720"): whole numbers of pixels from 1 to the largest side a picture may
// have (media::kLargestImageSide), digits only.
// False with `error` saying what is wrong, in a few words.
bool parseCanvasSize(const std::string& text, int& width, int& height, std::string& error);

}  // namespace duvo::render
