// A recording of 60 canvas images with every compressor the platform offers, read back by
// ffmpeg: exact for uncompressed and lossless compressors, close for the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "media/output/compressor_catalogue.h"
#include "recorder_fixture.h"
#include "support/image_compare.h"
#include "support/test_images.h"

using namespace platform::testing;
using namespace duvo::test;
using duvo::test::recorder::fourcc;

namespace duvo::test::recorder::recorder_catalogue {

const int kWidth = 160;
const int kHeight = 120;
const int kFrames = 60;

std::vector<uint32_t> offeredHandlers() {
  std::vector<uint32_t> handlers;
  for (const media::CompressorInfo& info : media::compressorCatalogue()) handlers.push_back(info.handler);
  return handlers;
}

bool isLossless(uint32_t handler) {
  static const std::set<uint32_t> lossless = {fourcc("DIB "), fourcc("FFV1"), fourcc("HFYU"), fourcc("ULRG")};
  return lossless.count(handler) != 0;
}

// For lossy compressors: a smooth gradient with a bright square moving 2 pixels a frame, so
// that a frame out of place or upside down stands out from the compression noise.
DibImage movingSquare(int width, int height, int frame) {
  DibImage image = makeDibImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.pixel(x, y);
      const bool inSquare = x >= 2 * frame && x < 2 * frame + 16 && y >= height / 4 && y < height / 4 + 16;
      p[0] = static_cast<uint8_t>(inSquare ? 240 : 30 + x * 150 / width);
      p[1] = static_cast<uint8_t>(inSquare ? 240 : 30 + y * 150 / height);
      p[2] = static_cast<uint8_t>(inSquare ? 240 : 30 + (x + y) * 100 / (width + height));
    }
  }
  return image;
}

DibImage fixtureImage(uint32_t handler, int frame) {
  return isLossless(handler) ? patternImage(kWidth, kHeight, frame) : movingSquare(kWidth, kHeight, frame);
}

class RecorderCatalogue : public duvo::test::recorder::RecorderTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RecorderCatalogue, SixtyCanvasImagesReadBackInOrder) {
  const uint32_t handler = GetParam();
  const std::string path = file("catalogue.avi");
  ASSERT_NE(begin(path, kWidth, kHeight, chooseCompressor(handler)), nullptr);
  for (int frame = 0; frame < kFrames; ++frame)
    ASSERT_TRUE(writeImage(fixtureImage(handler, frame))) << "frame " << frame;
  EndAviRecording(g_pRecorder);

  const std::vector<ProbedStream> streams = probeStreams(path);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].title, "VIDEO");
  EXPECT_EQ(streams[0].frameRate, "30/1");
  EXPECT_EQ(streams[0].frames, kFrames);
  const std::vector<DibImage> frames = decodeWithFfmpeg(path);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
  double worst = 99.0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const DibImage want = fixtureImage(handler, frame);
    const double quality = psnr(frames[frame], want);
    worst = std::min(worst, quality);
    if (isLossless(handler)) {
      EXPECT_TRUE(samePixels(frames[frame], want)) << "frame " << frame;
    } else if (frame + 1 < kFrames) {
      // Closer to its own image than to the next one: in order, and not a repeat.
      EXPECT_GT(quality, psnr(frames[frame], fixtureImage(handler, frame + 1)) + 3.0) << "frame " << frame;
    }
  }
  // Lossy compressors at their default quality give 38 to 44 dB here; a misplaced or flipped
  // picture gives far less.
  if (!isLossless(handler)) {
    EXPECT_GE(worst, 32.0);
  }
  RecordProperty("worst_psnr_db", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Offered, RecorderCatalogue, ::testing::ValuesIn(offeredHandlers()),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           std::string name = media::fourccText(info.param);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace duvo::test::recorder::recorder_catalogue
