// When a frame of a movie's video is shown, on the clock that the file's other streams (its
// sound) keep. Internal.
#pragma once

#include <string>

#include "media/ffmpeg_ptr.h"

namespace media {

// The presentation time, in seconds, of frame `frame` of the first video stream of path,
// numbered as FrameReader numbers it: an AVI file's from the stream's start, any other
// container's from 0 in presentation order within the edit list. A frame past the last is
// counted on at the stream's frame rate. False when the file has no video stream to read.
bool framePresentationTime(const std::string& path, long frame, double& seconds);

// The same for frame `frame` of the stream brought to `rate` by its frame times
// (MovieSource::framesAtRate): the first frame's time rounded to the nearest tick of the rate
// (the fps filter's ticks, counted from the file's start), and `frame` ticks on.
bool conformedFrameTime(const std::string& path, long frame, AVRational rate, double& seconds);

}  // namespace media
