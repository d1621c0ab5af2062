// When a frame of a movie's video is shown, on the clock that the file's other streams (its
// sound) keep. Internal.
#pragma once

#include <string>

namespace platform::vfw {

// The presentation time, in seconds, of frame `frame` of the first video stream of path,
// numbered as FrameReader numbers it: an AVI file's from the stream's start, any other
// container's from 0 in presentation order within the edit list. A frame past the last is
// counted on at the stream's frame rate. False when the file has no video stream to read.
bool framePresentationTime(const std::string& path, long frame, double& seconds);

}  // namespace platform::vfw
