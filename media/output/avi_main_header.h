// The main header of a finished AVI file past 1 GiB (OpenDML): its frame count is the number of
// video frames in the first RIFF list, the part that an AVI 1.0 reader sees through idx1, while
// the OpenDML header counts them all. FFmpeg's muxer counts one frame too many there. Internal.
#pragma once

#include <string>

#include "media/status.h"

namespace media {

// Puts the number of video frames in the first RIFF list's idx1 into the main header of the AVI
// file at `path`, where the file goes on past that list; a file of one RIFF list is left as it
// is. Status::FileWrite when the file cannot be read back or written.
Status settleMainHeaderFrames(const std::string& path);

}  // namespace media
