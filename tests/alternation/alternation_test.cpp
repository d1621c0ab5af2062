// The alternation that the window and the render share, case by case: which source a tick shows,
// which frames a recording run appends and from which source, and what one paint captures.
#include <gtest/gtest.h>

#include "alternation/Alternation.h"

namespace duvo::test::alternation {

struct SourceCase {
  long frame;
  int interval;
  bool second;
};

// Blocks of N frames, the second source first: frames 0..N-1 second, N..2N-1 first, and so on.
TEST(Alternation, EachBlockOfIntervalFramesComesFromOneSourceStartingWithTheSecond) {
  const SourceCase cases[] = {
      {0, 1, true},     {1, 1, false}, {2, 1, true},  {3, 1, false},  // N = 1: every frame switches
      {0, 3, true},     {2, 3, true},  {3, 3, false}, {5, 3, false},  // the ends of the first blocks
      {6, 3, true},     {8, 3, true},  {9, 3, false}, {0, 1000, true},
      {99, 1000, true},  // an interval longer than a 100-frame movie: one source
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", interval " << c.interval);
    EXPECT_EQ(TickShowsSecondSource(c.frame, c.interval), c.second);
  }
}

struct RunCase {
  long start;
  long end;
  long first;
  long count;
};

// A run over start..end appends frames start + 1 to end - 1; a run too short for that appends none.
TEST(Alternation, ARecordingRunAppendsTheFramesBetweenItsEnds) {
  const RunCase cases[] = {
      {0, 10, 1, 9}, {5, 8, 6, 2}, {0, 2, 1, 1},   // the frames strictly inside the range
      {0, 1, 1, 0},  {7, 7, 8, 0}, {9, 4, 10, 0},  // one frame, none, an end before the start
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.start << ".." << c.end);
    EXPECT_EQ(FirstRecordedFrame(c.start), c.first);
    EXPECT_EQ(RecordedFrameCount(c.start, c.end), c.count);
  }
}

// A recorded frame comes from the source that the tick before it chose.
TEST(Alternation, ARecordedFrameComesFromTheSourceOfTheTickBeforeIt) {
  const SourceCase cases[] = {
      {1, 1, true}, {2, 1, false},     {3, 1, true},  // N = 1
      {1, 3, true}, {3, 3, true},      {4, 3, false}, {6, 3, false},
      {7, 3, true}, {100, 1000, true},  // the last frame of a 100-frame movie, interval longer than the movie
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", interval " << c.interval);
    EXPECT_EQ(RecordedFrameFromSecondSource(c.frame, c.interval), c.second);
  }
}

// More sources take turns from the second through each later one, the first last; for two,
// the turns are the window's.
TEST(Alternation, MoreSourcesTakeTurnsFromTheSecondOnAndTheFirstLast) {
  struct TurnCase {
    long frame;
    int interval;
    int sources;
    int source;
  };
  const TurnCase cases[] = {
      {1, 2, 3, 1}, {2, 2, 3, 1},  {3, 2, 3, 2},  {4, 2, 3, 2}, {5, 2, 3, 0},  // SECOND, THIRD, FIRST
      {6, 2, 3, 0}, {7, 2, 3, 1},  {13, 2, 3, 1},                              // and round again
      {1, 1, 5, 1}, {4, 1, 5, 4},  {5, 1, 5, 0},  {6, 1, 5, 1},                // five, every frame
      {0, 1, 3, 0}, {-1, 1, 3, 2},                                             // blocks before the first
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", interval " << c.interval << ", " << c.sources);
    EXPECT_EQ(RecordedFrameSource(c.frame, c.interval, c.sources), c.source);
  }
  for (long frame = -7; frame < 40; ++frame)
    for (int interval : {1, 3, 4})
      EXPECT_EQ(RecordedFrameSource(frame, interval, 2) == 1, RecordedFrameFromSecondSource(frame, interval))
          << frame << ", " << interval;
}

// A paint captures the frame it drew; when it drew none, the whole canvas.
TEST(Alternation, APaintCapturesTheFrameDrawnOrElseTheWholeCanvas) {
  const CaptureSize drawn = CapturedSize(true, 160, 120, 320, 240);
  EXPECT_EQ(drawn.lWidth, 160);
  EXPECT_EQ(drawn.lHeight, 120);
  const CaptureSize none = CapturedSize(false, 160, 120, 320, 240);
  EXPECT_EQ(none.lWidth, 320);
  EXPECT_EQ(none.lHeight, 240);
}

}  // namespace duvo::test::alternation
