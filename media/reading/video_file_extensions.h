// The file name extensions of the movies that reading opens, as the window's open dialog lists
// them. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace media {

// The extensions without the dot, lower case, sorted, each once: "3gp", "avi", ..., "m2t", ...
// What the running FFmpeg names its movie files by; sound, image, subtitle and playlist files and
// bare picture streams are left out. Worked out once; the list stays for as long as the program
// runs.
const std::vector<std::string>& videoFileExtensions();

}  // namespace media
