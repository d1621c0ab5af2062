// The encoders' own RGB to YUV conversion agrees with libswscale's for every matrix and range
// that pictures are tagged with: the luma weights and the fixed-point arithmetic built from them
// match FFmpeg's tables, and libswscale is told the same matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "media/picture/colour_matrix.h"
#include "media/picture/dib_to_yuv.h"
#include "support/ffmpeg_peer.h"

using namespace duvo::test;
using media::ColourMatrix;

namespace duvo::test::vfw::colour_matrix {

// Every corner of the RGB cube, greys and ramps of each component.
DibImage cubeImage() {
  DibImage image = makeDibImage(64, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = image.pixel(x, y);
      // The three low bits of x switch the channels, with bit 0 for p[0]. At x = 5 (binary 101)
      // the pixel is 255, 0, 255. The eight corners repeat eight times across the row.
      const int corner = x % 8;
      // Reaches both ends of the range: x = 0 gives 0, x = 63 gives 255, and x = 32 gives 8160 /
      // 63 = 129.
      const int ramp = x * 255 / 63;
      switch (y) {
        case 0:
          for (int c = 0; c < 3; ++c) p[c] = (corner >> c) & 1 ? 255 : 0;
          break;
        case 1: p[0] = p[1] = p[2] = static_cast<uint8_t>(ramp); break;
        case 2: p[0] = static_cast<uint8_t>(ramp), p[1] = 40, p[2] = static_cast<uint8_t>(255 - ramp); break;
        default: p[0] = 200, p[1] = static_cast<uint8_t>(ramp), p[2] = static_cast<uint8_t>(ramp / 2); break;
      }
    }
  }
  return image;
}

media::FramePtr yuv444Frame(int width, int height) {
  media::FramePtr frame = media::makeFrame();
  // With 4:4:4 each pixel has chroma samples of its own, so no chroma averaging enters the
  // comparison. av_frame_get_buffer needs the format and size set before it is called.
  frame->format = AV_PIX_FMT_YUV444P;
  frame->width = width;
  frame->height = height;
  // Null when the planes cannot be allocated. Alignment 0 leaves the row length to FFmpeg, so rows
  // may be padded and must be stepped by linesize, not by width.
  return av_frame_get_buffer(frame.get(), 0) < 0 ? nullptr : std::move(frame);
}

TEST(ColourMatrixConversion, AgreesWithLibswscaleForEveryMatrixAndRange) {
  const DibImage image = cubeImage();
  for (ColourMatrix matrix :
       {ColourMatrix::Bt601, ColourMatrix::Bt709, ColourMatrix::Fcc, ColourMatrix::Smpte240m, ColourMatrix::Bt2020}) {
    for (bool fullRange : {false, true}) {
      SCOPED_TRACE(testing::Message() << "matrix " << static_cast<int>(matrix) << (fullRange ? " full" : " video"));
      media::FramePtr ours = yuv444Frame(image.width, image.height);
      media::FramePtr theirs = yuv444Frame(image.width, image.height);
      ASSERT_TRUE(ours && theirs);
      media::dibToYuv(image.bytes.data(), image.width, image.height, false, media::yuvCoefficients(matrix, fullRange),
                      *ours);

      // Input and output have the same size, so libswscale only converts colours here. The flags
      // ask for its accurate rounding.
      media::ScalerPtr scaler(sws_getContext(image.width, image.height, AV_PIX_FMT_BGR24, image.width, image.height,
                                             AV_PIX_FMT_YUV444P, SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                             nullptr, nullptr));
      ASSERT_TRUE(scaler);
      media::setScalerColour(scaler.get(), matrix, true, fullRange);
      // The DIB's rows from the top.
      const uint8_t* top[4] = {image.pixel(0, 0), nullptr, nullptr, nullptr};
      // The stride is negative because the DIB is stored bottom row first: from the top row, each
      // next one lies 192 bytes (64 pixels of 3 bytes) earlier in memory.
      const int stride[4] = {-static_cast<int>(image.rowBytes()), 0, 0, 0};
      ASSERT_EQ(sws_scale(scaler.get(), top, stride, 0, image.height, theirs->data, theirs->linesize), image.height);

      int worst = 0;
      for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < image.height; ++y)
          for (int x = 0; x < image.width; ++x)
            worst = std::max(worst, std::abs(ours->data[plane][y * ours->linesize[plane] + x] -
                                             theirs->data[plane][y * theirs->linesize[plane] + x]));
      // The largest difference over all three planes. One level is allowed for the two sides
      // rounding differently; a wrong weight or range would show as more on the corners and ramps.
      EXPECT_LE(worst, 1);
    }
  }
}

}  // namespace duvo::test::vfw::colour_matrix
