// What one render is asked to make: the two sources, the output and how it is written, as the
// command line gives them.
#pragma once

#include <string>

#include "media/movie/movie.h"
#include "render/RenderSound.h"

namespace duvo::render {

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
};

}  // namespace duvo::render
