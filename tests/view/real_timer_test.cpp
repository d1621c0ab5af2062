// One recording run as it happens for a user: Qt's own timer at 33 ms, the real dialogs
// (answered by the script), the paints from Qt's event loop.
#include <QApplication>
#include <QElapsedTimer>

#include "recorder/AviRecorder.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"

using namespace duvo::test::view;
namespace pt = platform::testing;

TEST_F(ViewTest, RecordingRunWithTheRealTimer) {
  pt::setManualClock(false);
  const int frames = 30;
  loadFirst(makeSource("first.avi", 1, frames));
  loadSecond(makeSource("second.avi", 2, frames));
  view()->m_nInterval = 2;
  QApplication::processEvents();  // the loads' own repaints, long done when a user records
  const std::string out = tempPath("real.avi");
  pt::queueModal(pt::chooseFile(out));
  pt::queueModal(pt::chooseCompressor(mmioFOURCC('D', 'I', 'B', ' ')));
  pt::queueModal(pt::closeMessageBox());
  command(ID_FILE_RECORD_AVI);
  ASSERT_NE(g_pRecorder, nullptr);

  // The run ends within about a second; give it ten at most.
  QElapsedTimer clock;
  clock.start();
  while (g_pRecorder != nullptr && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(g_pRecorder, nullptr);
  EXPECT_EQ(messages(), std::vector<std::string>{"録画が終了しました！"});

  // Every tick was painted before the next one: frames 1 to 29, switching every two.
  const auto images = duvo::test::decodeWithFfmpeg(out);
  ASSERT_EQ(images.size(), size_t(frames - 1));
  for (int f = 1; f < frames; ++f) {
    const FrameId id = identify(images[f - 1]);
    EXPECT_EQ(id.frame, f);
    EXPECT_EQ(id.source, ((f - 1) / 2) % 2 == 0 ? 2 : 1) << "frame " << f;
  }
}
