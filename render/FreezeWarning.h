// The warning for a source that ends before SECOND, which sets the output's length: from then on
// each of its turns holds the picture shown before it, as the window holds FIRST's, so that the
// output freezes for a turn at a time.
#pragma once

#include <climits>
#include <string>

#include "render/SourceFrames.h"

namespace duvo::render {

// One line without the program's name and without its end, naming the source (`frames`, the
// `index`th of `sources`, counted from 0, not SECOND) and SECOND as given and the output's first
// frame that the source lacks, counted from 1 as the progress bar counts the frames done; empty
// when it has a frame for each of its turns. The run covers SECOND's frames start to end - 1,
// the sources taking turns every `interval` frames (alternation/Alternation.h). `from` and `to`
// are the section of the output written, as frames counted from 0 of the whole output (to
// excluded); the frame named is counted in the section.
std::string freezeWarning(const std::string& source, const std::string& second, const SourceFrames& frames, int index,
                          int sources, long start, long end, int interval, long from = 0, long to = LONG_MAX);

}  // namespace duvo::render
