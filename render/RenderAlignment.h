// --align: where each of two or more versions of the same footage starts, found by comparing
// each after FIRST with FIRST, from how their pictures move and from their sound
// (media::findMovieOffset), as the starts that put them all in step, and a line for each that
// says so before the render: "SECOND starts 7 frames (0.233 s) after FIRST; aligned (match 0.97)".
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "media/movie/movie.h"
#include "render/RenderRequest.h"

namespace duvo::render {

// The starts found for `sources` (the request's, in its order), in frames: the output's with
// --conform, else the source's own; a source that starts at its first frame keeps its start
// not given. All start at the latest moment of FIRST's footage that each shows. Where no offset
// stands out for one of them, false with `error` saying what was best and what to do; false too
// where a source cannot be read or `stop` is set.
bool alignSources(const RenderRequest& request, const std::vector<media::MovieSource*>& sources,
                  const std::atomic<bool>& stop, std::vector<RenderTime>& starts, std::vector<std::string>& said,
                  std::string& error);

}  // namespace duvo::render
