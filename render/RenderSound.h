// The sound a render's output carries: none, as the window records, or one source's
// (--audio first, second, third... or its place), from the time the output's first frame shows in
// that source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/movie/movie.h"

namespace duvo::render {

// No source's sound.
constexpr int kNoSound = -1;

// The sound of source `audio` (counted from 0; kNoSound for none) from its frame `firstFrame`,
// the one the output's first frame stands for in it (before its first frame for a source that
// starts late): a frame of its own, or, given `conformedTo`, of the source brought to that
// rate, timed by the frame times the source has read for its frames. True, with sound left
// empty, when none is asked for; false with `error` one line that names the source ("day.mp4:
// has no sound (--audio first)").
bool openRenderSound(int audio, media::MovieSource& source, long firstFrame, const media::FrameRate* conformedTo,
                     std::unique_ptr<media::MovieSound>& sound, std::string& error);

}  // namespace duvo::render
