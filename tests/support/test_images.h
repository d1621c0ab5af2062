// Test images that tell frames apart.
#pragma once

#include "support/ffmpeg_peer.h"

namespace duvo::test {

// A recognisable image for frame `frame`: every pixel changes from one frame to the next.
DibImage patternImage(int width, int height, int frame);

// A smooth image for lossy compressors: gentle gradients, and a shift of every colour from one
// frame to the next (about 25 dB) far larger than what the compressors lose; frames 0 to 11.
DibImage smoothImage(int width, int height, int frame);

}  // namespace duvo::test
