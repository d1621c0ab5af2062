// Loading sources, the new command, and what the view shows after each.
#include <QAccessible>
#include <QWidget>
#include <algorithm>
#include <fstream>

#include "testing/media_objects.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"
#include "win/qt_bridge.h"

using namespace viewtest;
namespace pt = platform::testing;

TEST_F(ViewTest, RangeComesFromTheMostRecentLoadWhicheverSlot) {
  const std::string longer = makeSource("long.avi", 1, 12);
  const std::string shorter = makeSource("short.avi", 2, 6);
  struct Case {
    bool firstIsLonger;
    LONG end;
  };
  for (const Case c : {Case{true, 6}, Case{false, 12}}) {
    loadFirst(c.firstIsLonger ? longer : shorter);
    loadSecond(c.firstIsLonger ? shorter : longer);
    EXPECT_EQ(view()->m_lStart, 0);
    EXPECT_EQ(view()->m_lEnd, c.end);
    EXPECT_EQ(view()->m_lFrame, 0);
    EXPECT_EQ(view()->m_pShownStream, view()->m_pStream2);
  }
  // Reloading a slot released what it held: two sources, two streams.
  EXPECT_EQ(pt::openAviStreamCount(), 2u);
}

TEST_F(ViewTest, StreamNumberedFromFiveStartsThere) {
  loadFirst(makeSource("five.avi", 1, 10, 5));
  EXPECT_EQ(view()->m_lStart, 5);
  EXPECT_EQ(view()->m_lEnd, 15);
  EXPECT_EQ(view()->m_lFrame, 5);
  pt::deliverPendingPaints();
  EXPECT_EQ(shownFrame().source, 1);
  EXPECT_EQ(shownFrame().frame, 5);
}

TEST_F(ViewTest, EachLoadShowsTheFirstFrameOfTheStreamJustLoaded) {
  loadFirst(makeSource("a.avi", 1, 4, 3));
  pt::deliverPendingPaints();
  EXPECT_EQ(shownFrame().source, 1);
  EXPECT_EQ(shownFrame().frame, 3);

  loadSecond(makeSource("b.avi", 2, 4));
  pt::deliverPendingPaints();
  EXPECT_EQ(shownFrame().source, 2);
  EXPECT_EQ(shownFrame().frame, 0);
  // Outside the 64 x 48 frame the erased background shows.
  EXPECT_EQ(pixel(100, 100), GetSysColor(COLOR_WINDOW));
}

TEST_F(ViewTest, CancelledOrFailedLoadChangesNothingSilently) {
  const std::string text = tempPath("notes.avi");
  std::ofstream(text) << "not a movie";
  loadFirst(makeSource("a.avi", 1, 8, 2));
  pt::deliverPendingPaints();
  PAVISTREAM before = view()->m_pStream1;

  struct Step {
    const char* what;
    pt::ModalStep answer;
  };
  for (const Step& step : {Step{"cancel", pt::cancelFile()}, Step{"text file", pt::chooseFile(text)},
                           Step{"missing", pt::chooseFile(tempPath("gone.avi"))}}) {
    SCOPED_TRACE(step.what);
    pt::queueModal(step.answer);
    command(ID_FILE_LOAD_FIRST);
    EXPECT_EQ(view()->m_pStream1, before);
    EXPECT_EQ(view()->m_pStream2, nullptr);
    EXPECT_EQ(view()->m_lStart, 2);
    EXPECT_EQ(view()->m_lEnd, 10);
    EXPECT_EQ(view()->m_lFrame, 2);
    EXPECT_EQ(view()->m_pShownStream, before);
    EXPECT_FALSE(hasPendingPaint());
  }
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(pt::openAviStreamCount(), 1u);
}

TEST_F(ViewTest, NewReleasesBothSourcesAndShowsTheInstructions) {
  loadFirst(makeSource("a.avi", 1, 4));
  loadSecond(makeSource("b.avi", 2, 4));
  pt::deliverPendingPaints();
  ASSERT_EQ(shownFrame().source, 2);

  command(ID_FILE_NEW);
  EXPECT_EQ(view()->m_pStream1, nullptr);
  EXPECT_EQ(view()->m_pStream2, nullptr);
  EXPECT_EQ(pt::openAviStreamCount(), 0u);
  EXPECT_TRUE(hasPendingPaint());
  pt::deliverPendingPaints();
  // The instructions: dark glyph pixels along the first line, background beyond the frame.
  int dark = 0;
  for (int x = 10; x < 200; ++x)
    for (int y = 10; y < 24; ++y) dark += GetRValue(pixel(x, y)) < 100;
  EXPECT_GT(dark, 50);
  EXPECT_EQ(shownFrame().source, 0);

  command(ID_FILE_NEW);  // nothing left to release
  EXPECT_EQ(pt::openAviStreamCount(), 0u);
  // The range stays as the last load left it; the document is not renewed.
  EXPECT_EQ(view()->m_lEnd, 4);
}

TEST_F(ViewTest, FrameMatchesFfmpegsDecodeOfTheSource) {
  // A real codec's source, drawn at 1:1: the view's pixels equal ffmpeg's decode of frame 0.
  const std::string path = tempPath("bars.avi");
  ASSERT_TRUE(duvo::test::makeTestVideo(path, 96, 72, 3, {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}));
  const auto frames = duvo::test::decodeWithFfmpeg(path);
  ASSERT_EQ(frames.size(), 3u);
  loadSecond(path);
  pt::deliverPendingPaints();
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint8_t* want = frames[0].pixel(x, y);
      ASSERT_EQ(pixel(x, y), RGB(want[2], want[1], want[0])) << x << "," << y;
    }
}

// A screen reader cannot read pixels: the instructions the view draws are its accessible
// description while they show, and only then.
TEST_F(ViewTest, ScreenReadersReadTheInstructions) {
  auto description = [&] {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(platform::win::widgetOf(viewWindow()));
    return accessible ? accessible->text(QAccessible::Description).toStdString() : std::string("none");
  };
  const std::string instructions = description();
  EXPECT_EQ(std::count(instructions.begin(), instructions.end(), '\n'), 8);
  EXPECT_EQ(instructions.rfind("このツールでは2つのAVIムービーファイルを\n", 0), 0u);
  EXPECT_NE(instructions.find("「AVIに録画」でAVIムービーファイルに書き出せます。"), std::string::npos);

  loadFirst(makeSource("a.avi", 1, 4));
  pt::deliverPendingPaints();
  EXPECT_EQ(description(), "");
  command(ID_FILE_NEW);
  pt::deliverPendingPaints();
  EXPECT_EQ(description(), instructions);
}
