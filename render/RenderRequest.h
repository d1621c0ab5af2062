// What one render is asked to make: the sources, the output and how it is written, as the
// command line gives them.
#pragma once

#include <string>
#include <vector>

#include "media/movie/movie.h"
#include "render/FrameLabel.h"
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

// One source, as the command line names it.
struct RenderSource {
  std::string path;
  // Where it starts: its picture shown then is its frame 0 for the alternation (a negative
  // start shows its first picture that long first). Not given: its first frame, and the
  // alternation numbers its frames as the window does (SourceFrames.h).
  RenderTime start;
  std::string label;  // what its frames' labels call it; empty: its file name
};

struct RenderRequest {
  // FIRST, SECOND and any after them, in the order given: two or more. They take turns as
  // RecordedFrameSource says (alternation/Alternation.h); SECOND sets the length.
  std::vector<RenderSource> sources;
  std::string output;
  int interval = 4;               // >= 1
  media::MovieSettings settings;  // settings.codec: the codec asked for; nullptr: the output's container chooses
  bool overwrite = false;         // an existing output is emptied; else it is refused
  int width = 0;                  // the output's frame size; 0 x 0: FIRST's
  int height = 0;
  bool fit = false;         // every picture scaled into the frame, centred on black (FitLayout.h)
  bool conform = false;     // the sources brought to the settings' rate by their frame times (SourceFrames.h)
  bool deinterlace = true;  // interlaced sources made progressive; false keeps their fields
  // HDR sources stay HDR, in FIRST's transfer (or the first HDR source's), and the others are
  // carried into it; false: every picture as an ordinary screen shows it (SDR).
  bool keepHdr = false;
  int audio = kNoSound;  // the source whose sound the output carries, counted from 0
  // Where each source starts found by comparing each with FIRST, searching offsets up to
  // alignWindow either way (RenderAlignment.h); never with starts given.
  bool align = false;
  RenderTime alignWindow{true, false, false, int64_t{60} * 1000000, 0};
  RenderLabels labels;    // burned into the frames, after fitting
  RenderSection section;  // the part of the output written
};

}  // namespace duvo::render
