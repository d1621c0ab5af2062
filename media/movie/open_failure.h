// Why a movie's stream could not be opened, in the words the command-line render puts after the
// file's name. Plain C++.
#pragma once

#include <string>

#include "media/status.h"

namespace media {

enum class MovieStream { Video, Sound };

// "has no video frames", "has sound in a format that cannot be decoded"...
std::string openFailure(Status result, MovieStream stream);

}  // namespace media
