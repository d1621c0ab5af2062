// Counts of the video services' live handles whose classes are private to one file, for leak
// checks. Internal to the platform layer.
#pragma once

#include <cstddef>

namespace platform::vfw {

size_t openCompressorCount();  // HIC handles (compman.cpp)
size_t openDrawDibCount();     // HDRAWDIB handles (drawdib.cpp)

}  // namespace platform::vfw
