// Every failure of a preparation: the message the user sees, and what is given back after it.
// Real failures where the system can be made to fail; the platform's seams otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recorder_fixture.h"
#include "support/test_images.h"
#include "testing/media_objects.h"

using namespace platform::testing;
using namespace duvo::test;
using duvo::test::recorder::fourcc;

namespace duvo::test::recorder::recorder_failure {

struct SeamFailure {
  FaultPoint point;
  const char* text;
  size_t dcLeftByFault;  // a failing ReleaseDC keeps its window DC: the fault's own doing
};

void PrintTo(const SeamFailure& f, std::ostream* os) { *os << f.point.call; }

class RecorderSeamFailure : public duvo::test::recorder::RecorderTest,
                            public ::testing::WithParamInterface<SeamFailure> {};

TEST_P(RecorderSeamFailure, ShowsItsMessageAndGivesEverythingBack) {
  const SeamFailure f = GetParam();
  const std::string path = file("failed.avi");
  failNext(f.point);
  m_gdiLeakAllowed = f.dcLeftByFault;

  {
    duvo::test::recorder::IntendedLeaks leaks(f.dcLeftByFault > 0);
    EXPECT_EQ(begin(path, 64, 48, chooseCompressor(fourcc("MJPG")), true), nullptr);
  }

  expectOneErrorBox(f.text);
  expectHoldsNoRecording();
  EXPECT_EQ(liveGdiObjectCount(), m_gdiBefore + f.dcLeftByFault);
  // Every row fails after the file was created; the recorder deletes no file.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(unfinishedMovieWriterCount(), 0u);
  // The choice stays until the record is released.
  EXPECT_EQ(openCompressorCount(), 1u);
  EXPECT_EQ(recorder().m_compVars.fccHandler, fourcc("MJPG"));
  EXPECT_FALSE(WriteAviFrame());
  EXPECT_EQ(recorder().m_lFrameCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecorderSeamFailure,
    ::testing::Values(SeamFailure{fault::kAVIFileCreateStream, "編集用ストリームが作られませんでした。", 0},
                      SeamFailure{fault::kAVIMakeCompressedStream, "圧縮ストリームの作成に失敗しました。", 0},
                      SeamFailure{fault::kAVIStreamSetFormat, "ストリームのフォーマットを設定するのに失敗しました。",
                                  0},
                      SeamFailure{fault::kGetDC, "HDCが取得できませんでした。", 0},
                      SeamFailure{fault::kCreateCompatibleDC, "メモリDCが作れませんでした。", 0},
                      SeamFailure{fault::kReleaseDC, "HDCを開放できませんでした。", 1},
                      SeamFailure{fault::kCreateDIBSection, "HBITMAPが作れませんでした。", 0}),
    [](const ::testing::TestParamInfo<SeamFailure>& info) { return std::string(info.param.point.call); });

// Output paths the file system refuses for real.
enum class BadPath { MissingFolder, ParentIsAFile, IsAFolder };

class RecorderOpenFailure : public duvo::test::recorder::RecorderTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(RecorderOpenFailure, ShowsTheOpenMessageAndChangesNothingOnDisk) {
  std::string path;
  switch (GetParam()) {
    case BadPath::MissingFolder: path = file("no such folder/out.avi"); break;
    case BadPath::ParentIsAFile:
      // Refused even to root, who may write anywhere.
      { std::ofstream(file("plain")) << "a file"; }
      path = file("plain/out.avi");
      break;
    case BadPath::IsAFolder:
      std::filesystem::create_directory(file("folder.avi"));
      path = file("folder.avi");
      break;
  }

  EXPECT_EQ(begin(path, 64, 48, chooseCompressor(fourcc("DIB ")), true), nullptr);

  expectOneErrorBox("保存するファイルが開けませんでした。");
  expectHoldsNoRecording();
  EXPECT_EQ(liveGdiObjectCount(), m_gdiBefore);
  EXPECT_EQ(openCompressorCount(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file("no such folder")));
  if (GetParam() == BadPath::ParentIsAFile) {
    EXPECT_TRUE(std::filesystem::is_regular_file(file("plain")));
  }
  if (GetParam() == BadPath::IsAFolder) {
    EXPECT_TRUE(std::filesystem::is_directory(path));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, RecorderOpenFailure,
                         ::testing::Values(BadPath::MissingFolder, BadPath::ParentIsAFile, BadPath::IsAFolder));

class RecorderFailure : public duvo::test::recorder::RecorderTest {};

// A failure while re-preparing: the earlier recording was finished first, and the library
// holds go back to where they were before either preparation.
TEST_F(RecorderFailure, FailureOnAPreparedRecordLeavesTheEarlierFileFinished) {
  const std::string earlier = file("earlier.avi");
  ASSERT_NE(begin(earlier, 32, 16, chooseCompressor(fourcc("DIB "))), nullptr);
  ASSERT_TRUE(writeImage(patternImage(32, 16, 0)));
  ASSERT_TRUE(writeImage(patternImage(32, 16, 1)));

  failNext(fault::kCreateDIBSection);
  EXPECT_EQ(begin(file("later.avi"), 32, 16, chooseCompressor(fourcc("DIB ")), true), nullptr);
  expectOneErrorBox("HBITMAPが作れませんでした。");
  expectHoldsNoRecording();
  EXPECT_EQ(liveGdiObjectCount(), m_gdiBefore);
  EXPECT_EQ(probeStreams(earlier).at(0).frames, 2);
}

// A write the AVI writer refuses (a full disk, for real) returns false, still uses up its
// sample position, and is remembered for the end of the run until the next preparation. The
// writer buffers, so the first refusal may surface one frame late.
TEST_F(RecorderFailure, RefusedWriteIsRememberedUntilTheNextPreparation) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  ASSERT_NE(begin("/dev/full", 320, 240, chooseCompressor(fourcc("DIB "))), nullptr);
  BOOL lastWrite = TRUE;
  for (int frame = 0; frame < 3; ++frame) {
    lastWrite = writeImage(patternImage(320, 240, frame));
    EXPECT_EQ(recorder().m_lFrameCount, frame + 1);
  }
  EXPECT_FALSE(lastWrite);
  EXPECT_TRUE(recorder().m_bWriteFailed);

  EndAviRecording(g_pRecorder);
  EXPECT_TRUE(recorder().m_bWriteFailed);  // still there for the end of the run to read
  expectHoldsNoRecording();

  const std::string path = file("fine.avi");
  ASSERT_NE(begin(path, 32, 16, chooseCompressor(fourcc("DIB "))), nullptr);
  EXPECT_FALSE(recorder().m_bWriteFailed);
  EXPECT_TRUE(writeImage(patternImage(32, 16, 0)));
  EXPECT_FALSE(recorder().m_bWriteFailed);
}

}  // namespace duvo::test::recorder::recorder_failure
