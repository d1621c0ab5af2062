// Loading sources, the new command, and what the view shows after each.
#include <QAccessible>
#include <QWidget>
#include <algorithm>
#include <fstream>

#include "support/avi_builder.h"
#include "support/image_compare.h"
#include "testing/media_objects.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"
#include "win/qt_bridge.h"

using namespace duvo::test::view;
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

TEST_F(ViewTest, CancelledLoadChangesNothingSilently) {
  loadFirst(makeSource("a.avi", 1, 8, 2));
  pt::deliverPendingPaints();
  PAVISTREAM before = view()->m_pStream1;
  pt::queueModal(pt::cancelFile());
  command(ID_FILE_LOAD_FIRST);
  EXPECT_EQ(view()->m_pStream1, before);
  EXPECT_EQ(view()->m_lEnd, 10);
  EXPECT_FALSE(hasPendingPaint());
  EXPECT_TRUE(messages().empty());
}

// A file that does not open as a source is named in a message that says why; the source loaded
// before stays loaded and shown, whichever slot the failed load was for.
TEST_F(ViewTest, FailedLoadNamesTheFileAndWhyAndKeepsTheEarlierSource) {
  std::ofstream(tempPath("clip.mp4")) << "not a movie";
  std::ofstream(tempPath("notes.avi")) << "not a movie either";
  ASSERT_TRUE(duvo::test::runFfmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", tempPath("sound.mp4")}));
  // An AVI whose compression no decoder knows, and one whose frame size no image may have.
  duvo::test::AviLayout unknown;
  unknown.width = 16;
  unknown.height = 8;
  unknown.handler = mmioFOURCC('Z', 'Z', 'Z', 'Z');
  unknown.format = duvo::test::bitmapFormat(16, 8, 24, unknown.handler, 384);
  unknown.frames.resize(2, duvo::test::AviChunk{std::vector<uint8_t>(384, 7)});
  ASSERT_TRUE(duvo::test::writeAvi(tempPath("zzzz.avi"), unknown));
  duvo::test::AviLayout huge;
  huge.width = 16385;
  huge.height = 16384;
  huge.format = duvo::test::bitmapFormat(16385, 16384, 24, 0, 0);
  ASSERT_TRUE(duvo::test::writeAvi(tempPath("huge.avi"), huge));

  loadFirst(makeSource("a.avi", 1, 8, 2));
  pt::deliverPendingPaints();
  PAVISTREAM before = view()->m_pStream1;

  const std::string cannotRead = "ファイルが開けないか、動画ファイルとして読み取れない形式です。";
  struct Case {
    const char* file;
    UINT command;
    std::string message;
  };
  const Case cases[] = {
      {"clip.mp4", ID_FILE_LOAD_FIRST, "\"clip.mp4\" を読み込めませんでした。" + cannotRead},
      {"notes.avi", ID_FILE_LOAD_SECOND, "\"notes.avi\" を読み込めませんでした。" + cannotRead},
      {"gone.avi", ID_FILE_LOAD_FIRST, "\"gone.avi\" を読み込めませんでした。" + cannotRead},
      {"sound.mp4", ID_FILE_LOAD_SECOND, "\"sound.mp4\" を読み込めませんでした。映像が含まれていません。"},
      {"zzzz.avi", ID_FILE_LOAD_FIRST,
       "\"zzzz.avi\" を読み込めませんでした。映像の圧縮形式に対応するデコーダーがありません。"},
      {"huge.avi", ID_FILE_LOAD_SECOND,
       "\"huge.avi\" を読み込めませんでした。映像のフレームをデコードできないか、画像が大きすぎます。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    pt::resetModals();
    pt::queueModal(pt::chooseFile(tempPath(c.file)));
    pt::queueModal(pt::closeMessageBox());
    command(c.command);
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    ASSERT_EQ(pt::modalLog().size(), 2u);
    EXPECT_EQ(pt::modalLog()[1].style, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(view()->m_pStream1, before);
    EXPECT_EQ(view()->m_pStream2, nullptr);
    EXPECT_EQ(view()->m_pShownStream, before);
    EXPECT_EQ(view()->m_lStart, 2);
    EXPECT_EQ(view()->m_lEnd, 10);
    EXPECT_EQ(view()->m_lFrame, 2);
    EXPECT_FALSE(hasPendingPaint());
    EXPECT_EQ(shownFrame().source, 1);
    EXPECT_EQ(shownFrame().frame, 2);
  }
  EXPECT_EQ(pt::openAviStreamCount(), 1u);
}

// The load dialogs offer AVI files first, then every video file the reading service takes, as
// the running FFmpeg names them; the record dialog still offers AVI only, the one container it
// writes.
TEST_F(ViewTest, LoadDialogsOfferAviFirstThenEveryVideoFile) {
  const QString served = QString::fromUtf8(AVIFileVideoPatterns());
  for (const UINT id : {ID_FILE_LOAD_FIRST, ID_FILE_LOAD_SECOND}) {
    const QStringList filters = fileDialogFilters(id);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].toStdString(), "AVIムービーファイル(*.avi) (*.avi)");
    ASSERT_TRUE(filters[1].startsWith("すべての動画ファイル(" + served + ")"));
    // Qt takes the patterns from the last parentheses.
    const QString patterns = filters[1].mid(filters[1].lastIndexOf('(') + 1).chopped(1);
    const QStringList listed = patterns.split(' ');
    EXPECT_EQ(listed, served.split(';'));
    for (const char* extension : {"avi", "mp4", "mov", "mkv", "webm", "ts", "m2t", "m2ts", "mts", "mpg", "mpeg", "vob",
                                  "mxf", "ogv", "flv", "3gp", "wmv"})
      EXPECT_TRUE(listed.contains(QString("*.") + extension)) << extension;
    for (const char* extension : {"mp3", "wav", "m4a", "png", "jpg", "srt"})
      EXPECT_FALSE(listed.contains(QString("*.") + extension)) << extension;
  }
  loadFirst(makeSource("a.avi", 1, 4));
  loadSecond(makeSource("b.avi", 2, 4));
  EXPECT_EQ(fileDialogFilters(ID_FILE_RECORD_AVI), QStringList{"AVIムービーファイル(*.avi) (*.avi)"});
  // The cancelled save dialog started a preview run: let it end.
  pt::advanceClock(kTick * 5);
}

// A camcorder's MPEG-TS movie named .m2t loads through the load command and shows its first
// frame as ffmpeg decodes it.
TEST_F(ViewTest, M2tSourceLoadsAndShows) {
  const std::string m2t = tempPath("camera.m2t");
  ASSERT_TRUE(duvo::test::makeTestVideo(m2t, 64, 48, 12, {"-c:v", "mpeg2video", "-q:v", "2", "-f", "mpegts"}));
  const auto decoded = duvo::test::decodeWithFfmpeg(m2t);
  ASSERT_EQ(decoded.size(), 12u);
  loadFirst(m2t);
  ASSERT_NE(view()->m_pStream1, nullptr);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(view()->m_lEnd - view()->m_lStart, 12);
  pt::deliverPendingPaints();
  EXPECT_GT(duvo::test::psnr(shownImage(64, 48), decoded[0]), 40.0);
}

// An H.264 MP4 loads through the load command, shows its first frame as ffmpeg decodes it, and
// records beside an AVI source: every recorded frame is the frame of the source the table names.
TEST_F(ViewTest, Mp4SourceShowsAndRecordsBesideAnAvi) {
  const std::string mp4 = tempPath("clip.mp4");
  ASSERT_TRUE(duvo::test::makeTestVideo(mp4, 64, 48, 30, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  const auto decoded = duvo::test::decodeWithFfmpeg(mp4);
  ASSERT_EQ(decoded.size(), 30u);
  loadFirst(mp4);
  ASSERT_NE(view()->m_pStream1, nullptr);
  EXPECT_EQ(view()->m_lStart, 0);
  EXPECT_EQ(view()->m_lEnd, 30);
  pt::deliverPendingPaints();
  EXPECT_GT(duvo::test::psnr(shownImage(64, 48), decoded[0]), 40.0);

  loadSecond(makeSource("b.avi", 2, 30));
  pt::deliverPendingPaints();
  const std::string out = tempPath("out.avi");
  pt::queueModal(pt::chooseFile(out));
  pt::queueModal(pt::chooseCompressor(mmioFOURCC('D', 'I', 'B', ' ')));
  pt::queueModal(pt::closeMessageBox());
  command(ID_FILE_RECORD_AVI);
  pt::advanceClock(kTick * 31);
  EXPECT_EQ(messages(), std::vector<std::string>{kFinished});

  const auto streams = duvo::test::probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].frames, 29);
  const auto recorded = duvo::test::decodeWithFfmpeg(out);
  ASSERT_EQ(recorded.size(), 29u);
  for (int f = 1; f < 30; ++f) {
    SCOPED_TRACE(f);
    const auto& image = recorded[f - 1];
    if (((f - 1) / 4) % 2 == 0) {
      EXPECT_EQ(identify(image).source, 2);
      EXPECT_EQ(identify(image).frame, f);
      continue;
    }
    // The MP4's frame f, and no other of its frames, is what was recorded.
    int best = -1;
    double bestPsnr = 0;
    for (int m = 0; m < 30; ++m)
      if (const double p = duvo::test::psnr(image, decoded[m]); p > bestPsnr) {
        best = m;
        bestPsnr = p;
      }
    EXPECT_EQ(best, f);
    EXPECT_GT(bestPsnr, 40.0);
  }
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
