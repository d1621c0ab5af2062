// Times as the command line gives them, for a source's start and a section of the output: seconds
// ("1.5"), a time stamp ("00:01:02.500", "01:02.5") or a count of frames ("12f"), and what they
// come to in frames of a rate. Plain C++.
#pragma once

#include <cstdint>
#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

struct RenderTime {
  bool given = false;
  bool inFrames = false;     // "12f": count is frames; else microseconds is the time
  bool negative = false;     // a start before the source's first picture (a delay)
  int64_t microseconds = 0;  // the size of the time, whatever its sign
  int64_t count = 0;         // frames, whatever the sign
  bool zero() const { return inFrames ? count == 0 : microseconds == 0; }
};

// The largest time taken: 100,000 hours, or as many frames.
constexpr int64_t kLongestMicroseconds = int64_t{100000} * 3600 * 1000000;
constexpr int64_t kMostFrames = 2147483647;

// `text` as a time; a leading '-' only where `negativeAllowed`. False with `error` saying what is
// wrong ("invalid start '1:99': expected seconds (1.5), a time stamp (00:01:02.500) or frames
// (12f)"), `what` naming the value.
bool parseRenderTime(const char* text, const char* what, bool negativeAllowed, RenderTime& time, std::string& error);

// The frames of `rate` that come before a time's size, counted as the first frame at or after it:
// ceil(time x rate); a count of frames as it is.
int64_t framesBefore(const RenderTime& time, media::FrameRate rate);

// The time as the closing line says it: "1.5 s", "1:02.5", "12 frames", "-0.5 s".
std::string renderTimeText(const RenderTime& time);

}  // namespace duvo::render
