// The warning for a source whose frames do not keep the output's rate, when it is taken frame by
// frame (without --conform): it then plays faster or slower than it was filmed, or, when the
// times between its frames vary widely, out of its timing whatever rate its file states.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

// One line without the program's name and without its end, naming the source as given, the
// rate its frames keep, what happens and the option that prevents it; empty when the source
// keeps a steady rate within 1% of the output's. A variable rate is told as its average, since
// no one rate describes it. "Drifts" is said when `other`, the other source's rate, is not the
// source's own, so that the two sources fall out of step.
std::string rateWarning(const std::string& source, media::HeldFrameRate rate, media::FrameRate output,
                        media::HeldFrameRate other);

}  // namespace duvo::render
