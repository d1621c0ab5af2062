// Reading: every source layout and codec, frame by frame in any order, against the frames that
// ffmpeg decodes (or that the file was built from).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "source_fixtures.h"
#include "support/image_compare.h"
#include "testing/media_objects.h"
#include "vfw/vfw.h"

using namespace duvo::test;

namespace duvo::test::vfw::avi_read {

// Reads frame `frame` into an image; false when the service refuses.
bool readFrame(PAVISTREAM stream, long frame, DibImage& image) {
  // Overwrites the previous picture, so a read that reports success without filling the buffer
  // cannot pass on leftover pixels.
  image.bytes.assign(image.bytes.size(), 0xCD);
  return AVIStreamRead(stream, frame, 1, image.bytes.data(), static_cast<LONG>(image.bytes.size()), nullptr, nullptr) ==
         AVIERR_OK;
}

// Runs each test once per fixture name: SetUp opens that fixture's video stream, and TearDown
// releases it and checks that no stream handle is left open.
class SourceRead : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    AVIFileInit();
    ASSERT_FALSE(source().path.empty()) << "fixture " << GetParam() << " could not be made";
    ASSERT_EQ(AVIStreamOpenFromFileA(&m_stream, source().path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr),
              AVIERR_OK);
    ASSERT_NE(m_stream, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and then there may be no stream to
    // release.
    if (m_stream) {
      EXPECT_EQ(AVIStreamRelease(m_stream), 0u);
    }
    AVIFileExit();
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
  }
  const SourceFixture& source() const { return sourceFixture(GetParam()); }

  void expectFrame(long frame, const DibImage& got) {
    // Frames are numbered from the stream's start, the expected images from 0: with start 5, frame
    // 7 is compared with expected[2]. A frame outside the list makes at() throw.
    const DibImage& want = source().expected.at(static_cast<size_t>(frame - source().start));
    if (source().lossless) {
      EXPECT_TRUE(samePixels(got, want)) << "frame " << frame;
    } else {
      // For 8-bit samples, 40 dB means a mean squared error of about 6.5 (255 * 255 / 10000).
      EXPECT_GE(psnr(got, want), 40.0) << "frame " << frame;
    }
  }

  PAVISTREAM m_stream = nullptr;
};

TEST_P(SourceRead, RangeAndFormatAreTheStreamsOwn) {
  EXPECT_EQ(AVIStreamStart(m_stream), source().start);
  EXPECT_EQ(AVIStreamLength(m_stream), source().length);

  BITMAPINFOHEADER header;
  // A nonzero fill exposes any field that the call leaves unwritten, including those expected to
  // be 0.
  std::memset(&header, 0xCD, sizeof header);
  LONG size = sizeof header;
  ASSERT_EQ(AVIStreamReadFormat(m_stream, AVIStreamStart(m_stream), &header, &size), AVIERR_OK);
  EXPECT_EQ(size, 40);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, source().width);
  EXPECT_EQ(header.biHeight, source().height);  // bottom-up, whatever the file stores
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  // Rows are padded to a multiple of 4 bytes: 65 pixels of 24 bits take 195 bytes, stored as 196.
  EXPECT_EQ(header.biSizeImage, DibRowBytes(source().width, 24) * source().height);
  EXPECT_EQ(header.biClrUsed, 0u);
}

TEST_P(SourceRead, EveryFrameInOrderThenShuffled) {
  DibImage got = makeDibImage(source().width, source().height);
  const long start = source().start;
  for (long f = start; f < start + source().length; ++f) {
    ASSERT_TRUE(readFrame(m_stream, f, got)) << "frame " << f;
    expectFrame(f, got);
  }
  // Out of order: backwards across key frames, repeats, jumps forwards.
  std::vector<long> order;
  for (long f = start; f < start + source().length; ++f) order.push_back(f);
  // A fixed seed repeats the same order on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  // Appends the last frame, the first one twice and the middle one: start 5 and length 10 give 14,
  // 5, 5, 10.
  order.insert(order.end(), {start + source().length - 1, start, start, start + source().length / 2});
  for (long f : order) {
    ASSERT_TRUE(readFrame(m_stream, f, got)) << "frame " << f;
    expectFrame(f, got);
  }
}

// The fixture name becomes the test name's suffix, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(AllLayouts, SourceRead, ::testing::ValuesIn(sourceFixtureNames()),
                         [](const auto& info) { return info.param; });

}  // namespace duvo::test::vfw::avi_read
