// The compression options that follow from the chooser's answer, and what reaches the file.
#include <gtest/gtest.h>

#include <cstring>

#include "recorder/RecordingFormats.h"
#include "recorder_fixture.h"
#include "support/test_images.h"
#include "testing/media_objects.h"

using namespace platform::testing;
using namespace duvo::test;
using duvo::test::recorder::fourcc;

namespace duvo::test::recorder::recorder_options {

// Checks how the chooser's COMPVARS become AVICOMPRESSOPTIONS. BuildCompressOptions is first
// called on its own, with a table of signs and with a rate too large for the field. The recorder
// is then begun with a scripted chooser answer, to show that the same values arrive in
// m_compOptions and that the chosen codec is the one in the finished file.
struct FlagCase {
  LONG key;
  LONG dataRate;
  DWORD flags;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside FlagCase; without
// it a failing case prints as raw bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << "key " << c.key << ", rate " << c.dataRate; }

class CompressOptionFlags : public ::testing::TestWithParam<FlagCase> {};

// Negative values never come from the chooser; both comparisons are signed all the same.
TEST_P(CompressOptionFlags, FollowTheSignOfKeyAndDataRate) {
  const FlagCase c = GetParam();
  int state = 0;
  COMPVARS cv;
  // Sets the whole struct up first; the assignments after it would be lost if the order were
  // reversed.
  InitCompVars(&cv);
  cv.fccHandler = fourcc("MJPG");
  cv.lKey = c.key;
  cv.lDataRate = c.dataRate;
  cv.lQ = 7500;
  cv.lpState = &state;
  cv.cbState = sizeof state;
  AVICOMPRESSOPTIONS options;
  std::memset(&options, 0xCD, sizeof options);  // every field is written

  BuildCompressOptions(&options, &cv);

  EXPECT_EQ(options.dwFlags, c.flags);
  EXPECT_EQ(options.fccType, static_cast<DWORD>(streamtypeVIDEO));
  EXPECT_EQ(options.fccHandler, fourcc("MJPG"));
  // The value is copied whether or not its flag is set, so a key of -1 arrives as 0xFFFFFFFF with
  // no key frame flag.
  EXPECT_EQ(options.dwKeyFrameEvery, static_cast<DWORD>(c.key));
  EXPECT_EQ(options.dwQuality, 7500u);
  // The rate is given in units of 1024 bytes: 300 becomes 307200, and -300 wraps as unsigned
  // arithmetic does.
  EXPECT_EQ(options.dwBytesPerSecond, static_cast<DWORD>(c.dataRate) * 1024u);
  EXPECT_EQ(options.lpFormat, nullptr);
  EXPECT_EQ(options.cbFormat, 0u);
  // The same address, not a copy: the state must outlive the options.
  EXPECT_EQ(options.lpParms, &state);
  EXPECT_EQ(options.cbParms, sizeof state);
  EXPECT_EQ(options.dwInterleaveEvery, 0u);
}

// The last case takes the smallest positive values and writes the flags as a plain number, 2 for
// the data rate plus 4 for key frames.
INSTANTIATE_TEST_SUITE_P(Table, CompressOptionFlags,
                         ::testing::Values(FlagCase{0, 0, 0}, FlagCase{15, 0, AVICOMPRESSF_KEYFRAMES},
                                           FlagCase{0, 300, AVICOMPRESSF_DATARATE},
                                           FlagCase{15, 300, AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE},
                                           FlagCase{-1, -300, 0}, FlagCase{-1, 300, AVICOMPRESSF_DATARATE},
                                           FlagCase{15, -1, AVICOMPRESSF_KEYFRAMES}, FlagCase{1, 1, 6}));

// 4194304 * 1024 is exactly 2 to the 32nd, which would wrap to 0 in a DWORD; the result must stop
// at 0xFFFFFFFF.
TEST(CompressOptionRate, RateBeyondThirtyTwoBitsOfBytesIsTheLargestRateNotAWrappedOne) {
  COMPVARS cv;
  InitCompVars(&cv);
  cv.lDataRate = 4 * 1024 * 1024;  // 4 GiB a second
  AVICOMPRESSOPTIONS options{};
  BuildCompressOptions(&options, &cv);
  EXPECT_EQ(options.dwBytesPerSecond, 0xFFFFFFFFu);
  EXPECT_EQ(options.dwFlags, static_cast<DWORD>(AVICOMPRESSF_DATARATE));
}

class RecorderChoice : public duvo::test::recorder::RecorderTest {};

// What the user picks in the real chooser reaches the options and the stream's handler.
TEST_F(RecorderChoice, ChooserAnswerBecomesTheCompressionOptions) {
  const std::string path = file("choice.avi");
  ASSERT_NE(begin(path, 64, 48, chooseCompressor(fourcc("FMP4"), 8000, 12, 500)), nullptr);
  const CAviRecorder& r = recorder();
  const AVICOMPRESSOPTIONS& o = r.m_compOptions;
  EXPECT_EQ(o.fccHandler, fourcc("FMP4"));
  EXPECT_EQ(o.dwQuality, 8000u);
  EXPECT_EQ(o.dwKeyFrameEvery, 12u);
  EXPECT_EQ(o.dwBytesPerSecond, 500u * 1024u);
  EXPECT_EQ(o.dwFlags, static_cast<DWORD>(AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE));
  // Checked first, because two null pointers would also pass the comparison that follows.
  EXPECT_NE(o.lpParms, nullptr);
  EXPECT_EQ(o.lpParms, r.m_compVars.lpState);  // no copy: the compressor's own state
  EXPECT_EQ(o.cbParms, static_cast<DWORD>(r.m_compVars.cbState));

  for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(writeImage(patternImage(64, 48, frame)));
  EndAviRecording(g_pRecorder);
  const std::vector<ProbedStream> streams = probeStreams(path);
  ASSERT_EQ(streams.size(), 1u);
  // ffprobe names the decoder's format, not the handler: FMP4 is MPEG-4 video.
  EXPECT_EQ(streams[0].codecName, "mpeg4");
  EXPECT_EQ(streams[0].frames, 30);
}

TEST_F(RecorderChoice, NoKeyFrameRateAndNoDataRateSetNoFlags) {
  ASSERT_NE(begin(file("plain.avi"), 64, 48, chooseCompressor(fourcc("MJPG"))), nullptr);
  EXPECT_EQ(recorder().m_compOptions.dwFlags, 0u);
  EXPECT_EQ(recorder().m_compOptions.dwBytesPerSecond, 0u);
  // The default quality is -1, so it is compared in its unsigned form, 0xFFFFFFFF.
  EXPECT_EQ(recorder().m_compOptions.dwQuality, static_cast<DWORD>(ICQUALITY_DEFAULT));
}

}  // namespace duvo::test::recorder::recorder_options
