/*
 * Turns the offsets measured between FIRST and each other source into a start for every source. A
 * first pass measures and describes each pair on its own and stops at the first that fails or is
 * not clear; only when all have passed does a second pass work out the common starts. Both passes
 * convert seconds to frames through the same helper, so the lines said and the starts set round
 * alike.
 */
#include "render/RenderAlignment.h"

#include <algorithm>
#include <cmath>

#include "render/DecimalText.h"
#include "render/SourceNames.h"

namespace duvo::render {

namespace {

// The frame that starts `source` `seconds` after its first picture, and that frame's time: in
// frames of `rate` when conformed, else the source's own frame nearest that time.
bool startFrame(media::MovieSource& source, double seconds, bool conformed, media::FrameRate rate, long& frame,
                double& at) {
  if (conformed) {
    frame = std::lround(seconds * rate.value());
    at = static_cast<double>(frame) / rate.value();
    return true;
  }
  // Half a frame is taken off so that the first frame after the earlier time is the nearest one:
  // at 25 fps, 0.27 s becomes 0.25 s, which leads to frame 7 (0.28 s) and not frame 8.
  const double half = 0.5 / source.frameRate().value();
  long found = 0;
  double first = 0, shown = 0;
  if (!source.firstFrameAfter(std::max(0.0, seconds - half), found) || !source.frameSeconds(source.start(), first))
    return false;
  if (found >= source.start() + source.length()) return false;
  // Counted from the source's own start, because startSource adds that start back.
  frame = found - source.start();
  at = source.frameSeconds(found, shown) ? shown - first : seconds;
  return true;
}

std::string basisText(media::OffsetBasis basis) {
  switch (basis) {
    case media::OffsetBasis::Pictures: return "aligned";
    case media::OffsetBasis::PicturesAndSound: return "aligned by the pictures and the sound";
    case media::OffsetBasis::Sound: return "aligned by the sound";
  }
  return "aligned";
}

// Rounded down, so that a match of 0.996 is told as 0.99 and not as a perfect 1.00.
std::string hundredths(double value) { return decimalText(std::floor(value * 100) / 100, 2); }

bool unreadableStart(const std::string& name, std::string& error) {
  error = "--align: " + name + ": its frame times cannot be read to start it";
  return false;
}

}  // namespace

bool alignSources(const RenderRequest& request, const std::vector<media::MovieSource*>& sources,
                  const std::atomic<bool>& stop, std::vector<RenderTime>& starts, std::vector<std::string>& said,
                  std::string& error) {
  const double window = static_cast<double>(request.alignWindow.microseconds) / 1e6;
  const size_t count = sources.size();
  // Whatever starts the caller passed in are dropped here, even when the alignment then fails.
  starts.assign(count, RenderTime{});
  said.clear();
  // Where each source's first picture is in FIRST's footage.
  std::vector<double> into(count, 0.0);
  for (size_t i = 1; i < count; ++i) {
    media::MovieOffset offset;
    std::string reason;
    if (!media::findMovieOffset(*sources[0], *sources[i], window, stop, offset, reason)) {
      // The index is within the pair compared: 0 is FIRST, any other is source i.
      if (offset.unreadable >= 0)
        error = "--align: " + request.sources[offset.unreadable == 0 ? 0 : i].path + ": " + reason;
      else
        error = "--align: " + (count > 2 ? sourceCapitals(static_cast<int>(i)) + " against FIRST: " : "") + reason;
      return false;
    }
    // Said as the pair's own starts would be: the source whose first picture comes earlier in
    // the footage starts later.
    const bool later = offset.seconds >= 0;
    // The source that starts earlier has to skip the offset, so the frames told are counted in
    // that one.
    const size_t started = later ? 0 : i;
    long frame = 0;
    double at = 0;
    if (!startFrame(*sources[started], std::abs(offset.seconds), request.conform, request.settings.rate, frame, at))
      return unreadableStart(request.sources[started].path, error);
    const std::string name = sourceCapitals(static_cast<int>(i));
    const std::string lateOne = later ? name : "FIRST", earlyOne = later ? "FIRST" : name;
    const std::string where =
        frame == 0 ? lateOne + " starts with " + earlyOne
                   : lateOne + " starts " + framesText(frame) + " (" + secondsText(at) + ") after " + earlyOne;
    if (!offset.clear) {
      error = "--align: no offset stands out within " + renderTimeText(request.alignWindow) +
              " either way: the best, where " + where + ", matches " + hundredths(offset.match) + ", and another " +
              hundredths(offset.runnerUp) + "; they may not be versions of the same footage (give " +
              (count > 2 ? "--start" : "--first-start or --second-start") + ")";
      return false;
    }
    said.push_back(where + "; " + basisText(offset.basis) + " (match " + hundredths(offset.match) + ")");
    into[i] = offset.seconds;
  }
  // Every source from the moment of FIRST's footage that the one starting latest shows first.
  const double latest = *std::max_element(into.begin(), into.end());
  for (size_t i = 0; i < count; ++i) {
    long frame = 0;
    double at = 0;
    if (!startFrame(*sources[i], latest - into[i], request.conform, request.settings.rate, frame, at))
      return unreadableStart(request.sources[i].path, error);
    if (frame == 0) continue;
    starts[i].given = true;
    starts[i].inFrames = true;
    starts[i].count = frame;
  }
  return true;
}

}  // namespace duvo::render
