// The record command and the playback tick: which frames of which source a run shows and
// records, and how runs start and end.
#include <QApplication>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/Duvo.h"
#include "recorder/AviRecorder.h"
#include "support/small_disk.h"
#include "testing/media_objects.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"
#include "win/qt_bridge.h"

using namespace duvo::test::view;
namespace pt = platform::testing;
namespace fs = std::filesystem;

namespace duvo::test::view::playback {

const DWORD kDib = mmioFOURCC('D', 'I', 'B', ' ');

class PlaybackTest : public ViewTest {
 protected:
  // Loads two sources of `frames` frames numbered from `start`.
  void loadBoth(int frames, int start = 0, const std::string& prefix = "") {
    loadFirst(makeSource(prefix + "first.avi", 1, frames, start));
    loadSecond(makeSource(prefix + "second.avi", 2, frames, start));
    pt::deliverPendingPaints();
  }

  // The record command with the save dialog confirmed and "DIB " chosen. An existing file is
  // replaced after the save dialog has asked.
  void startRecording(const std::string& out) {
    const bool exists = fs::exists(out);
    pt::queueModal(pt::chooseFile(out));
    if (exists) pt::queueModal(pt::closeMessageBox());
    pt::queueModal(pt::chooseCompressor(kDib));
    command(ID_FILE_RECORD_AVI);
  }

  void startPreview() {
    pt::queueModal(pt::cancelFile());
    command(ID_FILE_RECORD_AVI);
  }

  void ticks(int n) { pt::advanceClock(kTick * n); }

  // The source and frame of each frame of a recording, as ffmpeg decodes it.
  std::vector<std::pair<int, int>> recorded(const std::string& out) {
    std::vector<std::pair<int, int>> result;
    for (const auto& image : duvo::test::decodeWithFfmpeg(out)) {
      const FrameId id = identify(image);
      result.emplace_back(id.source, id.frame);
    }
    return result;
  }

  // Frames S+1 .. E-1 of a run from S: from the second source when (f-1)/N is even.
  static std::vector<std::pair<int, int>> expectedRun(int start, int end, int interval) {
    std::vector<std::pair<int, int>> frames;
    for (int f = start + 1; f < end; ++f) frames.emplace_back(((f - 1) / interval) % 2 == 0 ? 2 : 1, f);
    return frames;
  }

  size_t count(const std::string& text) const {
    const auto texts = messages();
    return std::count(texts.begin(), texts.end(), text);
  }
};

TEST_F(PlaybackTest, RecordingFollowsTheAlternationTable) {
  struct Case {
    int interval, start, frames;
  };
  for (const Case c : {Case{4, 0, 12}, Case{1, 0, 7}, Case{12, 0, 12}, Case{20, 0, 6}, Case{3, 5, 9}}) {
    SCOPED_TRACE("interval " + std::to_string(c.interval) + " from " + std::to_string(c.start));
    loadBoth(c.frames, c.start, std::to_string(c.interval));
    view()->m_nInterval = c.interval;
    const std::string out = tempPath("out" + std::to_string(c.interval) + ".avi");
    pt::resetModals();
    startRecording(out);
    EXPECT_EQ(view()->m_lFrame, c.start);
    ASSERT_NE(g_pRecorder, nullptr);
    ASSERT_NE(g_hCanvasDC, nullptr);
    pt::queueModal(pt::closeMessageBox());
    ticks(c.frames + 5);

    EXPECT_EQ(recorded(out), expectedRun(c.start, c.start + c.frames, c.interval));
    EXPECT_EQ(count(kFinished), 1u);
    EXPECT_EQ(view()->m_lFrame, 0);
    EXPECT_EQ(g_pRecorder, nullptr);
    EXPECT_EQ(g_hCanvasDC, nullptr);
  }
}

TEST_F(PlaybackTest, IntervalFourFromZeroShowsTheTableTickByTick) {
  loadBoth(12);
  startPreview();
  const int expectedSource[] = {2, 2, 2, 2, 1, 1, 1, 1, 2, 2};
  for (int tick = 1; tick <= 10; ++tick) {
    ticks(1);
    EXPECT_EQ(view()->m_lFrame, tick);
    EXPECT_EQ(shownFrame().source, expectedSource[tick - 1]) << "tick " << tick;
    EXPECT_EQ(shownFrame().frame, tick);
  }
}

TEST_F(PlaybackTest, PreviewRunEndsSilentlyWithTheCursorAtZero) {
  loadBoth(6);
  startPreview();
  EXPECT_EQ(g_pRecorder, nullptr);
  ticks(6);
  EXPECT_EQ(view()->m_lFrame, 0);
  ticks(10);  // the timer is stopped: nothing moves any more
  EXPECT_EQ(view()->m_lFrame, 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(PlaybackTest, OneFrameRangeAppendsNothingButStillReportsTheEnd) {
  loadBoth(1);
  const std::string out = tempPath("one.avi");
  startRecording(out);
  pt::queueModal(pt::closeMessageBox());
  ticks(3);
  EXPECT_EQ(count(kFinished), 1u);
  ASSERT_TRUE(fs::exists(out));
  const auto streams = duvo::test::probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].title, "VIDEO");
  EXPECT_TRUE(recorded(out).empty());
}

TEST_F(PlaybackTest, CancelledCompressorPlaysWithoutAFileAndStillReportsTheEnd) {
  loadBoth(5);
  const std::string out = tempPath("never.avi");
  pt::queueModal(pt::chooseFile(out));
  pt::queueModal(pt::cancelCompressor());
  command(ID_FILE_RECORD_AVI);
  EXPECT_NE(g_pRecorder, nullptr);
  EXPECT_EQ(g_hCanvasDC, nullptr);
  pt::queueModal(pt::closeMessageBox());
  ticks(2);
  EXPECT_EQ(view()->m_lFrame, 2);
  ticks(5);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(count(kFinished), 1u);
  EXPECT_EQ(g_pRecorder, nullptr);
}

TEST_F(PlaybackTest, RecordCommandDuringARecordingRestartsIntoTheSameFile) {
  loadBoth(8);
  const std::string out = tempPath("restart.avi");
  startRecording(out);
  ticks(3);
  startPreview();  // save dialog cancelled: the recording goes on from S
  EXPECT_EQ(view()->m_lFrame, 0);
  pt::queueModal(pt::closeMessageBox());
  ticks(10);
  auto expected = expectedRun(0, 4, 4);
  const auto rest = expectedRun(0, 8, 4);
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(recorded(out), expected);
  EXPECT_EQ(count(kFinished), 1u);
}

TEST_F(PlaybackTest, SecondConfirmedRecordingFinishesTheFirstFile) {
  loadBoth(8);
  const std::string first = tempPath("first-out.avi");
  const std::string second = tempPath("second-out.avi");
  startRecording(first);
  ticks(3);
  // The first recording is finished, and reported, before the second one's compressor is chosen.
  pt::queueModal(pt::chooseFile(second));
  pt::queueModal(pt::closeMessageBox());
  pt::queueModal(pt::chooseCompressor(kDib));
  command(ID_FILE_RECORD_AVI);
  EXPECT_EQ(recorded(first), expectedRun(0, 4, 4));
  pt::queueModal(pt::closeMessageBox());
  ticks(10);
  EXPECT_EQ(recorded(second), expectedRun(0, 8, 4));
  EXPECT_EQ(count(kFinished), 2u);
}

TEST_F(PlaybackTest, NewDuringARecordingKeepsTheFramesBeforeIt) {
  loadBoth(8);
  const std::string out = tempPath("new.avi");
  startRecording(out);
  ticks(3);
  command(ID_FILE_NEW);
  pt::queueModal(pt::closeMessageBox());
  ticks(10);
  EXPECT_EQ(recorded(out), expectedRun(0, 4, 4));
  EXPECT_EQ(count(kFinished), 1u);
  EXPECT_EQ(view()->m_lFrame, 0);
}

TEST_F(PlaybackTest, LoadDuringARunRestartsFromTheNewSource) {
  loadBoth(8);
  const std::string out = tempPath("load.avi");
  startRecording(out);
  ticks(3);
  loadFirst(makeSource("third.avi", 1, 6, 20));  // a new first source, frames 20 to 25
  EXPECT_EQ(view()->m_lFrame, 20);
  EXPECT_EQ(view()->m_lEnd, 26);
  pt::deliverPendingPaints();  // the load's own repaint appends frame 20 of the new source
  pt::queueModal(pt::closeMessageBox());
  ticks(10);
  auto expected = expectedRun(0, 4, 4);
  // Cursor 20 to 23 is block 5, the first source; cursor 24 is block 6, the second source,
  // which has no frame 25: that paint keeps the view as it was, and the canvas takes it so.
  const std::vector<std::pair<int, int>> rest = {{1, 20}, {1, 21}, {1, 22}, {1, 23}, {1, 24}, {1, 24}};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(recorded(out), expected);
}

TEST_F(PlaybackTest, NewIntervalTakesEffectAtTheNextTick) {
  struct Case {
    const char* entry;
    PAVISTREAM CDuvoView::*expected;
  };
  for (const Case c : {Case{"4", &CDuvoView::m_pStream1}, Case{"2", &CDuvoView::m_pStream2}}) {
    SCOPED_TRACE(c.entry);
    loadBoth(12, 0, c.entry);
    startPreview();
    ticks(5);
    ASSERT_EQ(view()->m_lFrame, 5);
    pt::queueModal(pt::typeIntoDialog({{IDC_EDIT_INTERVAL, c.entry}}));
    command(ID_SETTINGS_PROPERTY);
    ticks(1);
    EXPECT_EQ(view()->m_pShownStream, view()->*c.expected);
    ticks(10);
  }
}

TEST_F(PlaybackTest, RecordCommandNamesTheMissingSource) {
  struct Case {
    bool first, second;
    const char* message;
  };
  for (const Case c : {Case{false, false, "1番目のAVIムービーファイルを開いてください！"},
                       Case{false, true, "1番目のAVIムービーファイルを開いてください！"},
                       Case{true, false, "2番目のAVIムービーファイルを開いてください！"}}) {
    command(ID_FILE_NEW);
    if (c.first) loadFirst(makeSource("a.avi", 1, 4));
    if (c.second) loadSecond(makeSource("b.avi", 2, 4));
    pt::resetModals();
    pt::queueModal(pt::closeMessageBox());
    const LONG cursor = view()->m_lFrame;
    command(ID_FILE_RECORD_AVI);
    ASSERT_EQ(pt::modalLog().size(), 1u);  // no file dialog
    EXPECT_EQ(pt::modalLog()[0].text, c.message);
    EXPECT_EQ(pt::modalLog()[0].title, "Duvo");
    EXPECT_EQ(pt::modalLog()[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    ticks(5);
    EXPECT_EQ(view()->m_lFrame, cursor);  // no run started
  }
}

TEST_F(PlaybackTest, OutputNamingALoadedSourceIsRefusedBeforeAnythingIsCreated) {
  loadBoth(4);
  const std::string source = tempPath("first.avi");
  const std::string link = tempPath("link.avi");
  fs::create_symlink(source, link);
  const auto sizeBefore = fs::file_size(source);
  for (const std::string& out : {source, link}) {
    pt::resetModals();
    pt::queueModal(pt::chooseFile(out));
    pt::queueModal(pt::closeMessageBox());  // replace the existing file? yes
    pt::queueModal(pt::closeMessageBox());
    command(ID_FILE_RECORD_AVI);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[1].find("録画できません"), std::string::npos);
    EXPECT_EQ(g_pRecorder, nullptr);
  }
  EXPECT_EQ(fs::file_size(source), sizeBefore);
  ticks(5);
  EXPECT_EQ(view()->m_lFrame, 0);  // no run
}

TEST_F(PlaybackTest, FailedWritesEndWithTheIncompleteMessage) {
  // A device that takes no data (a full disk): the header fits the writer's buffer, the frames
  // do not. The name ends in .avi, so the save dialog adds no extension.
  loadBoth(40);
  const std::string full = tempPath("full.avi");
  fs::create_symlink("/dev/full", full);
  startRecording(full);
  ASSERT_NE(g_hCanvasDC, nullptr);
  pt::queueModal(pt::closeMessageBox());
  ticks(45);
  ASSERT_EQ(messages().size(), 2u);  // the save dialog's question, then the end
  EXPECT_NE(messages()[1].find("不完全"), std::string::npos);
  EXPECT_EQ(count(kFinished), 0u);
}

TEST_F(PlaybackTest, ADiskThatFillsUpEndsWithTheIncompleteMessageAndKeepsTheFrames) {
  duvo::test::SmallDisk disk(128 * 1024);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  // 9 KB a frame: the disk holds about a dozen of the 39.
  loadBoth(40);
  const std::string out = disk.file("full.avi");
  startRecording(out);
  pt::queueModal(pt::closeMessageBox());
  ticks(45);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("不完全"), std::string::npos);
  // What reached the disk before it was full plays back, in order.
  const auto frames = recorded(out);
  ASSERT_GT(frames.size(), 5u);
  ASSERT_LT(frames.size(), 39u);
  auto expected = expectedRun(0, 40, 4);
  expected.resize(frames.size());
  EXPECT_EQ(frames, expected);
}

TEST_F(PlaybackTest, AFileThatCannotBeFinishedEndsWithTheIncompleteMessage) {
  // Every frame reaches the file, but its index does not.
  loadBoth(6);
  const std::string out = tempPath("unfinished.avi");
  startRecording(out);
  pt::failNext(pt::fault::kWriteTrailer);
  pt::queueModal(pt::closeMessageBox());
  ticks(8);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("不完全"), std::string::npos);
  EXPECT_EQ(count(kFinished), 0u);
}

TEST_F(PlaybackTest, ClosingTheWindowDuringARecordingFinishesTheFile) {
  loadBoth(10);
  const std::string out = tempPath("closed.avi");
  startRecording(out);
  ticks(4);
  ::SendMessageA(theApp.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_pRecorder, nullptr);
  EXPECT_EQ(recorded(out), expectedRun(0, 5, 4));
  EXPECT_TRUE(messages().empty());
}

TEST_F(PlaybackTest, TerminationSignalFinishesTheRecordingAsClosingTheWindowDoes) {
  loadBoth(10);
  const std::string out = tempPath("signalled.avi");
  startRecording(out);
  ticks(4);
  // The signal arrives while the message loop runs, as it would from `kill`.
  QTimer::singleShot(0, [] { raise(SIGTERM); });
  EXPECT_EQ(theApp.Run(), 128 + SIGTERM);
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_EQ(g_pRecorder, nullptr);
  // Complete: the header counts its frames and ffmpeg decodes every one of them.
  EXPECT_EQ(recorded(out), expectedRun(0, 5, 4));
  const auto streams = duvo::test::probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].frames, 4);
  EXPECT_TRUE(messages().empty());
}

TEST_F(PlaybackTest, PathsWithJapaneseSpacesAndQuotesLoadAndRecord) {
  fs::create_directory(tempPath("映像 'a' \"b\""));
  loadFirst(makeSource("映像 'a' \"b\"/一番目 の \"src\".avi", 1, 6));
  loadSecond(makeSource("映像 'a' \"b\"/二番目 'src'.avi", 2, 6));
  pt::deliverPendingPaints();
  const std::string out = tempPath("映像 'a' \"b\"/録画 \"out\" 1.avi");
  startRecording(out);
  pt::queueModal(pt::closeMessageBox());
  ticks(8);
  EXPECT_EQ(count(kFinished), 1u);
  EXPECT_EQ(recorded(out), expectedRun(0, 6, 4));
}

TEST_F(PlaybackTest, StatusBarCountsTheFramesOfARun) {
  auto* frame = dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* bar = dynamic_cast<CStatusBar*>(frame->GetControlBar(AFX_IDW_STATUS_BAR));
  ASSERT_NE(bar, nullptr);
  auto message = [&] { return std::string(static_cast<LPCSTR>(bar->GetPaneText(0))); };
  QWidget* window = platform::win::widgetOf(frame->m_hWnd);

  loadBoth(10);
  startRecording(tempPath("counted.avi"));
  ticks(3);
  EXPECT_EQ(message(), "録画中 3 / 9 フレーム");
  // A menu or button prompt takes the pane while the pointer is over it, then gives it back.
  QStatusTipEvent prompt("プロンプト");
  QApplication::sendEvent(window, &prompt);
  EXPECT_EQ(message(), "プロンプト");
  ticks(1);
  EXPECT_EQ(message(), "プロンプト");
  QStatusTipEvent gone{QString()};
  QApplication::sendEvent(window, &gone);
  EXPECT_EQ(message(), "録画中 4 / 9 フレーム");
  pt::queueModal(pt::closeMessageBox());
  ticks(10);
  EXPECT_EQ(message(), "レディ");

  startPreview();
  ticks(2);
  EXPECT_EQ(message(), "再生中 2 / 9 フレーム");
  ticks(10);
  EXPECT_EQ(message(), "レディ");
}

TEST_F(PlaybackTest, ViewSmallerThanTheFrameStillRecordsTheWholeFrame) {
  loadFirst(makeSource("big1.avi", 1, 4, 0, 320, 240));
  loadSecond(makeSource("big2.avi", 2, 4, 0, 320, 240));
  pt::deliverPendingPaints();
  QWidget* viewWidget = platform::win::widgetOf(viewWindow());
  viewWidget->window()->resize(160, 120);
  QApplication::processEvents();
  pt::deliverPendingPaints();
  ASSERT_LT(viewWidget->width(), 320);

  const std::string out = tempPath("big.avi");
  startRecording(out);
  pt::queueModal(pt::closeMessageBox());
  ticks(6);
  const auto images = duvo::test::decodeWithFfmpeg(out);
  ASSERT_EQ(images.size(), 3u);
  for (size_t i = 0; i < images.size(); ++i) {
    // The corner far outside the visible view holds the frame too.
    const uint8_t* corner = images[i].pixel(319, 239);
    const FrameId id = identify(corner[0], corner[1], corner[2]);
    EXPECT_EQ(id.frame, int(i) + 1);
    EXPECT_EQ(id.source, 2);
  }
}

TEST_F(PlaybackTest, FailedPreparationIsReportedAndTheRunStillPlays) {
  // The main window is disabled while the recording is set up; the recorder's message must
  // still be answerable.
  loadBoth(4);
  pt::queueModal(pt::chooseFile(tempPath("missing-folder/out.avi")));
  pt::queueModal(pt::chooseCompressor(kDib));
  pt::queueModal(pt::closeMessageBox());
  command(ID_FILE_RECORD_AVI);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "保存するファイルが開けませんでした。");
  EXPECT_TRUE(IsWindowEnabled(theApp.m_pMainWnd->m_hWnd));
  EXPECT_EQ(g_hCanvasDC, nullptr);
  pt::queueModal(pt::closeMessageBox());
  ticks(6);
  EXPECT_EQ(count(kFinished), 1u);
}

}  // namespace duvo::test::view::playback
