// The warning for a source whose frame rate is not the output's, when it is taken frame by frame
// (without --conform): it then plays faster or slower than it was filmed.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

// One line without the program's name and without its end, naming the source as given, the two
// rates, what happens and the option that prevents it; empty when the source's rate is within
// 1% of the output's. "Drifts" is said when `other`, the other source's rate, is not the
// source's own, so that the two sources fall out of step.
std::string rateWarning(const std::string& source, media::FrameRate rate, media::FrameRate output,
                        media::FrameRate other);

}  // namespace duvo::render
