/*
 * Picks sources by dividing frame numbers into blocks, without state; a recorded frame uses the
 * number one below its own.
 */
#include "alternation/Alternation.h"

bool TickShowsSecondSource(long lFrame, int nInterval) {
  const long lBlock = lFrame / nInterval;
  return lBlock % 2 == 0;
}

long FirstRecordedFrame(long lStart) { return lStart + 1; }

// A range of 0..2 records just frame 1; shorter or reversed ranges give 0, not a negative count.
long RecordedFrameCount(long lStart, long lEnd) { return lEnd - lStart > 1 ? lEnd - lStart - 1 : 0; }

bool RecordedFrameFromSecondSource(long lFrame, int nInterval) { return TickShowsSecondSource(lFrame - 1, nInterval); }

int RecordedFrameSource(long lFrame, int nInterval, int nSources) {
  // The block as the tick counts it; a block before the first counts back through the turns.
  const long lBlock = (lFrame - 1) / nInterval;
  // The remainder keeps lBlock's sign, hence the added nSources: with three sources, block -1
  // becomes turn 2, source 0.
  const long lTurn = (lBlock % nSources + nSources) % nSources;
  return static_cast<int>((lTurn + 1) % nSources);
}

CaptureSize CapturedSize(bool bFrameDrawn, long lFrameWidth, long lFrameHeight, long lCanvasWidth, long lCanvasHeight) {
  if (bFrameDrawn) return CaptureSize{lFrameWidth, lFrameHeight};
  return CaptureSize{lCanvasWidth, lCanvasHeight};
}
