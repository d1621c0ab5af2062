// The alternation itself: which source each frame of a run comes from, and which part of the
// view a recording's canvas takes from one paint. The view's playback and the command-line
// render both follow these rules, so that the window and the render make the same movie.
// Plain C++: no window, no platform.
#pragma once

// The tick at cursor lFrame shows the second source for even blocks of nInterval frames and the
// first source for odd ones (nInterval >= 1).
bool TickShowsSecondSource(long lFrame, int nInterval);

// A recording run over the range lStart..lEnd (lEnd excluded) appends frames lStart + 1 to
// lEnd - 1: each tick advances the cursor before the paint that draws and appends its frame,
// and the tick that reaches lEnd ends the recording. Frame lFrame is drawn from the source the
// tick before it chose.
long FirstRecordedFrame(long lStart);
long RecordedFrameCount(long lStart, long lEnd);
bool RecordedFrameFromSecondSource(long lFrame, int nInterval);
// The source frame lFrame is drawn from, when nSources (2 or more) take turns, as the
// command-line render takes them: from 0, the first source, as they were given. The turns go
// from the second source through each later one and end with the first, then begin again, so
// that for two sources it is the second exactly when RecordedFrameFromSecondSource says so.
int RecordedFrameSource(long lFrame, int nInterval, int nSources);

// The part of the view, from its top-left corner, that one paint copies into the canvas: the
// frame just drawn, or, when no frame could be drawn, as much as the canvas holds.
struct CaptureSize {
  long lWidth;
  long lHeight;
};
CaptureSize CapturedSize(bool bFrameDrawn, long lFrameWidth, long lFrameHeight, long lCanvasWidth, long lCanvasHeight);
