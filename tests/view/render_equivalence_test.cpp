// The command-line render makes the movie that a recording run of the window makes: the same
// sources recorded through the window (scripted dialogs, manual clock) and rendered by
// duvo-render decode to identical frames, for sources of equal and of different sizes and
// lengths, uncompressed and through a lossless codec, and for footage that is changed to be shown
// (HDR brought to SDR, interlaced fields deinterlaced).
#include <string>
#include <vector>

#include "support/camera_footage.h"
#include "support/image_compare.h"
#include "support/run_program.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"

using namespace duvo::test::view;
namespace pt = platform::testing;

namespace duvo::test::view::render_equivalence {

struct Sources {
  const char* name;
  int firstWidth, firstHeight, firstFrames;
  int secondWidth, secondHeight, secondFrames;
  int interval;
  const char* code;
};

class RenderEquivalence : public ViewTest, public ::testing::WithParamInterface<Sources> {};

std::string caseName(const ::testing::TestParamInfo<Sources>& info) { return info.param.name; }

TEST_P(RenderEquivalence, WindowRecordingAndRenderDecodeToTheSameFrames) {
  const Sources& c = GetParam();
  const std::string first = tempPath("first.avi");
  const std::string second = tempPath("second.avi");
  // Two different moving pictures, stored uncompressed as the window reads them fastest.
  ASSERT_TRUE(duvo::test::makeTestVideo(first, c.firstWidth, c.firstHeight, c.firstFrames,
                                        {"-vf", "hue=h=90", "-c:v", "rawvideo", "-pix_fmt", "bgr24"}));
  ASSERT_TRUE(duvo::test::makeTestVideo(second, c.secondWidth, c.secondHeight, c.secondFrames,
                                        {"-vf", "negate", "-c:v", "rawvideo", "-pix_fmt", "bgr24"}));
  const DWORD code = mmioFOURCC(c.code[0], c.code[1], c.code[2], c.code[3]);

  loadFirst(first);
  loadSecond(second);
  pt::deliverPendingPaints();
  view()->m_nInterval = c.interval;
  const std::string recorded = tempPath("window.avi");
  pt::queueModal(pt::chooseFile(recorded));
  pt::queueModal(pt::chooseCompressor(code));
  command(ID_FILE_RECORD_AVI);
  pt::queueModal(pt::closeMessageBox());
  pt::advanceClock(33 * (c.secondFrames + 5));
  ASSERT_EQ(messages(), std::vector<std::string>{"録画が終了しました！"});

  const std::string rendered = tempPath("render.avi");
  const duvo::test::ProgramResult run = duvo::test::runProgram(
      {DUVO_RENDER_PATH, "--quiet", "-n", std::to_string(c.interval), "-c", c.code, first, second, "-o", rendered});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const auto fromWindow = duvo::test::decodeWithFfmpeg(recorded);
  const auto fromRender = duvo::test::decodeWithFfmpeg(rendered);
  ASSERT_EQ(fromWindow.size(), static_cast<size_t>(c.secondFrames - 1));
  ASSERT_EQ(fromRender.size(), fromWindow.size());
  for (size_t i = 0; i < fromWindow.size(); ++i)
    EXPECT_TRUE(duvo::test::samePixels(fromRender[i], fromWindow[i])) << "frame " << i + 1;
  const auto streams = duvo::test::probeStreams(rendered);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].title, "VIDEO");
  EXPECT_EQ(streams[0].frameRate, "30/1");
  EXPECT_EQ(streams[0].width, c.firstWidth);
  EXPECT_EQ(streams[0].height, c.firstHeight);
}

class CameraFootageEquivalence : public ViewTest {};

TEST_F(CameraFootageEquivalence, HdrAndInterlacedSourcesRecordAsTheRenderMakesThem) {
  // An HLG phone clip made from a BT.709 picture, and a camcorder's top-field-first fields.
  const std::string sdr = tempPath("sdr.mp4");
  const std::string first = tempPath("hlg.mp4");
  const std::string second = tempPath("fields.ts");
  ASSERT_TRUE(duvo::test::makeFootage(sdr, 64, 48, 14,
                                      {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p", "-colorspace", "bt709",
                                       "-color_primaries", "bt709", "-color_trc", "bt709"}));
  ASSERT_TRUE(duvo::test::makeHdrCopy(sdr, first, "arib-std-b67"));
  ASSERT_TRUE(duvo::test::makeInterlacedFootage(second, 64, 48, 14, true, {"-c:v", "libx264", "-qp", "4"}));

  loadFirst(first);
  loadSecond(second);
  pt::deliverPendingPaints();
  view()->m_nInterval = 3;
  const std::string recorded = tempPath("window.avi");
  pt::queueModal(pt::chooseFile(recorded));
  pt::queueModal(pt::chooseCompressor(mmioFOURCC('D', 'I', 'B', ' ')));
  command(ID_FILE_RECORD_AVI);
  pt::queueModal(pt::closeMessageBox());
  pt::advanceClock(33 * (14 + 5));
  ASSERT_EQ(messages(), std::vector<std::string>{"録画が終了しました！"});

  const std::string rendered = tempPath("render.avi");
  const duvo::test::ProgramResult run =
      duvo::test::runProgram({DUVO_RENDER_PATH, "--quiet", "-n", "3", "-c", "DIB ", first, second, "-o", rendered});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto fromWindow = duvo::test::decodeWithFfmpeg(recorded);
  const auto fromRender = duvo::test::decodeWithFfmpeg(rendered);
  ASSERT_EQ(fromWindow.size(), 13u);
  ASSERT_EQ(fromRender.size(), fromWindow.size());
  for (size_t i = 0; i < fromWindow.size(); ++i)
    EXPECT_TRUE(duvo::test::samePixels(fromRender[i], fromWindow[i])) << "frame " << i + 1;
  // Both changed the pictures: SECOND's turns (frames 1-3, 7-9 and 13) are not its fields as
  // stored, nor FIRST's (4-6, 10-12) its HDR signal taken as SDR. (Where the picture filmed stood
  // still, its two fields are one picture, which deinterlacing leaves as it is.)
  const auto storedSecond = duvo::test::decodeWithFfmpeg(second);
  const auto storedFirst = duvo::test::decodeWithFfmpeg(first);
  ASSERT_EQ(storedSecond.size(), 14u);
  ASSERT_EQ(storedFirst.size(), 14u);
  int changed = 0;
  for (size_t f = 1; f <= fromWindow.size(); ++f) {
    const bool secondsTurn = (f - 1) / 3 % 2 == 0;
    changed += !duvo::test::samePixels(fromWindow[f - 1], secondsTurn ? storedSecond[f] : storedFirst[f]);
  }
  EXPECT_GE(changed, 10);
}

INSTANTIATE_TEST_SUITE_P(Sources, RenderEquivalence,
                         ::testing::Values(
                             // Same size and length.
                             Sources{"EqualUncompressed", 64, 48, 20, 64, 48, 20, 4, "DIB "},
                             Sources{"EqualLossless", 64, 48, 20, 64, 48, 20, 3, "FFV1"},
                             // A smaller second source leaves parts of earlier frames in the canvas; a shorter first
                             // source leaves the canvas to take the view as it is.
                             Sources{"SmallerSecondShorterFirst", 66, 50, 11, 41, 29, 19, 2, "DIB "},
                             Sources{"SmallerSecondShorterFirstLossless", 66, 50, 11, 41, 29, 19, 3, "HFYU"},
                             // The first source ends before its first turn: the canvas takes the view, the second
                             // source's frames on the erased background, while the canvas beside them is still new.
                             Sources{"FirstEndsBeforeItsTurn", 66, 50, 2, 41, 29, 9, 2, "DIB "},
                             // A larger second source is cut to the first one's size; a shorter second source ends
                             // the run early.
                             Sources{"LargerShorterSecond", 38, 26, 16, 70, 52, 9, 1, "ULRG"}),
                         caseName);

}  // namespace duvo::test::view::render_equivalence
