#include "render/FreezeWarning.h"

#include <algorithm>

#include "alternation/Alternation.h"

namespace duvo::render {

std::string freezeWarning(const std::string& first, const std::string& second, const SourceFrames& firstFrames,
                          long start, long end, int interval, long from, long to) {
  if (interval < 1) return {};
  const long firstRecorded = FirstRecordedFrame(start) + from;
  if (to - from < end - firstRecorded) end = firstRecorded + (to - from);
  // The first frame past FIRST's end, moved on to the start of FIRST's next turn when SECOND has
  // that frame: the alternation's own rule says where that turn starts.
  long frame = std::max(firstRecorded, firstFrames.end());
  while (frame < end && RecordedFrameFromSecondSource(frame, interval)) ++frame;
  if (frame >= end) return {};
  return first + " ends before " + second + ": from frame " + std::to_string(frame - firstRecorded + 1) +
         " of the output on, its turns hold the picture shown before them";
}

}  // namespace duvo::render
