// Test images that tell frames apart.
#pragma once

#include "support/ffmpeg_peer.h"

namespace duvo::test {

// A recognisable image for frame `frame`: every pixel changes from one frame to the next.
DibImage patternImage(int width, int height, int frame);

}  // namespace duvo::test
