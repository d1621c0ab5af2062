// The sound a render's output carries: none, as the window records, or one source's
// (--audio first|second), from the time the output's first frame shows in that source.
#pragma once

#include <memory>
#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

enum class RenderAudio { None, First, Second };

// --audio's value: "first" or "second"; false for anything else.
bool parseRenderAudio(const std::string& text, RenderAudio& audio);

// The chosen source's sound from its frame `firstOfFirst` or `firstOfSecond`, the one the output's
// first frame stands for in it (before its first frame for a source that starts late): a frame of its own,
// or, given `conformedTo`, of the source brought to that rate, timed by the frame times the
// source has read for its frames. True, with sound left empty, when none is asked for; false
// with `error` one line that names the source ("day.mp4: has no sound (--audio first)").
bool openRenderSound(RenderAudio audio, media::MovieSource& first, media::MovieSource& second, long firstOfFirst,
                     long firstOfSecond, const media::FrameRate* conformedTo, std::unique_ptr<media::MovieSound>& sound,
                     std::string& error);

}  // namespace duvo::render
