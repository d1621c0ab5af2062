// The note for a source whose pictures the render changes so that they show as on an ordinary
// screen: HDR brought to SDR, interlaced made progressive. Said once, before the run, so that a
// user who finds the output's pictures unlike the file's knows why.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

// One line without the program's name and without its end, naming the source as given; empty
// when its pictures are taken as they are. `keptAs`: the HDR an output keeps ("HLG"), which its
// pictures are carried into unless they are of it already; empty for an SDR output.
std::string pictureNote(const std::string& source, media::MovieSource& movie, const std::string& keptAs = {});

}  // namespace duvo::render
