// What one render is asked to make: the two sources, the output and how it is written, as the
// command line gives them.
#pragma once

#include <string>

#include "media/movie/movie.h"
#include "render/RenderSound.h"
#include "render/RenderTime.h"

namespace duvo::render {

// A part of the output, on its own timeline (its first frame at 0), as the ffmpeg program's
// output options give it: from `start`, for `duration` or up to `end`, and at most `frames`
// frames (0: no limit).
struct RenderSection {
  RenderTime start;
  RenderTime duration;
  RenderTime end;
  int64_t frames = 0;
  bool given() const { return start.given || duration.given || end.given || frames > 0; }
};

struct RenderRequest {
  std::string first;
  std::string second;
  std::string output;
  int interval = 4;               // >= 1
  media::MovieSettings settings;  // settings.codec: the codec asked for; nullptr: the output's container chooses
  bool overwrite = false;         // an existing output is emptied; else it is refused
  int width = 0;                  // the output's frame size; 0 x 0: FIRST's
  int height = 0;
  bool fit = false;         // every picture scaled into the frame, centred on black (FitLayout.h)
  bool conform = false;     // the sources brought to the settings' rate by their frame times (SourceFrames.h)
  bool deinterlace = true;  // interlaced sources made progressive; false keeps their fields
  RenderAudio audio = RenderAudio::None;  // whose sound the output carries
  // Where each source starts: its picture shown then is its frame 0 for the alternation (a
  // negative start shows its first picture that long first). Not given: its first frame, and
  // the alternation numbers its frames as the window does (SourceFrames.h).
  RenderTime firstStart;
  RenderTime secondStart;
  RenderSection section;  // the part of the output written
};

}  // namespace duvo::render
