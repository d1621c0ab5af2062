#include "render/FreezeWarning.h"

#include <algorithm>

#include "alternation/Alternation.h"

namespace duvo::render {

std::string freezeWarning(const std::string& source, const std::string& second, const SourceFrames& frames, int index,
                          int sources, long start, long end, int interval, long from, long to) {
  if (interval < 1) return {};
  const long firstRecorded = FirstRecordedFrame(start) + from;
  if (to - from < end - firstRecorded) end = firstRecorded + (to - from);
  // The first frame past the source's end, moved on to the start of its next turn when another
  // source has that frame: the alternation's own rule says where that turn starts.
  long frame = std::max(firstRecorded, frames.end());
  while (frame < end && RecordedFrameSource(frame, interval, sources) != index) ++frame;
  if (frame >= end) return {};
  return source + " ends before " + second + ": from frame " + std::to_string(frame - firstRecorded + 1) +
         " of the output on, its turns hold the picture shown before them";
}

}  // namespace duvo::render
