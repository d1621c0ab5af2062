// A render's threads: the budget that shares the cores out, and the conversions that run in bands
// of rows side by side, which must give the same pixels whatever the number of threads, at sizes
// whose rows and chroma rows the bands do not divide evenly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/picture/dib_to_yuv.h"
#include "media/picture/scaler.h"
#include "media/thread_budget.h"
#include "support/ffmpeg_peer.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

using namespace duvo::test;

namespace duvo::test::vfw::conversion_threads {

// Two cores give each decoder and each conversion one thread, as a render always had; more
// cores go to the decoders of the sources side by side, a thread beyond each one's share, and a
// conversion takes one for each four.
TEST(ThreadBudget, SharesTheCoresOutBetweenTheSources) {
  struct Case {
    int cores, sources;
    int decoder, conversion;
  } cases[] = {{1, 2, 1, 1}, {2, 2, 1, 1},  {3, 2, 2, 1},  {4, 2, 3, 1},   {7, 2, 4, 1},
               {8, 2, 5, 2}, {15, 2, 8, 3}, {16, 2, 9, 4}, {64, 2, 33, 4}, {12, 3, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cores << " cores, " << c.sources << " sources");
    const media::ThreadBudget budget = media::threadBudget(c.cores, c.sources);
    EXPECT_EQ(budget.decoder, c.decoder);
    EXPECT_EQ(budget.conversion, c.conversion);
    EXPECT_EQ(budget.encoder, 0);  // the encoder counts the same cores itself
  }
  EXPECT_EQ(media::conversionThreads(1280, 720), 1);  // below a million pixels: never worth threads
}

// A decoded-looking picture: every plane filled with a pattern that changes along and across.
media::FramePtr patternPicture(AVPixelFormat format, int width, int height) {
  media::FramePtr picture = media::makeFrame();
  if (!picture || !media::newPicture(*picture, format, width, height)) return nullptr;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  const int bytes = d->comp[0].depth > 8 ? 2 : 1;
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
    const int columns = plane ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
    for (int y = 0; y < rows; ++y) {
      uint8_t* row = picture->data[plane] + static_cast<ptrdiff_t>(y) * picture->linesize[plane];
      for (int x = 0; x < columns; ++x) {
        const int value = (x * 7 + y * 13 + plane * 50 + (x * y) % 31) % (1 << d->comp[0].depth);
        if (bytes == 2)
          reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
        else
          row[x] = static_cast<uint8_t>(value);
      }
    }
  }
  return picture;
}

// The bytes a conversion wrote into a frame's planes, row by row (without the rows' padding).
std::vector<uint8_t> planeBytes(const AVFrame& frame) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  std::vector<uint8_t> bytes;
  for (int plane = 0; plane < 4 && frame.data[plane]; ++plane) {
    const int rows = plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(frame.height, d->log2_chroma_h) : frame.height;
    const int rowBytes = av_image_get_linesize(static_cast<AVPixelFormat>(frame.format), frame.width, plane);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane];
      bytes.insert(bytes.end(), row, row + rowBytes);
    }
  }
  return bytes;
}

// libswscale's conversions that pictures take on their way to an image or an encoder: the same
// size through its special paths and its general one, and another size (bicubic).
TEST(ScalerThreads, GiveThePixelsOfOneThread) {
  struct Case {
    AVPixelFormat from;
    int width, height;
    AVPixelFormat to;
    int toWidth, toHeight;
  } cases[] = {{AV_PIX_FMT_YUV420P, 1366, 770, AV_PIX_FMT_BGR24, 1366, 770},
               {AV_PIX_FMT_YUV420P10LE, 1282, 721, AV_PIX_FMT_YUVJ420P, 1282, 721},
               {AV_PIX_FMT_YUVJ422P, 1000, 563, AV_PIX_FMT_BGR24, 1366, 771},
               {AV_PIX_FMT_YUV420P, 1366, 770, AV_PIX_FMT_YUVJ420P, 1366, 770}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(c.from) << " " << c.width << "x" << c.height << " to "
                                    << av_get_pix_fmt_name(c.to) << " " << c.toWidth << "x" << c.toHeight);
    const media::FramePtr picture = patternPicture(c.from, c.width, c.height);
    ASSERT_TRUE(picture);
    std::vector<uint8_t> alone;
    for (int threads : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      media::ScalerPtr scaler =
          media::makeScaler(c.width, c.height, c.from, c.toWidth, c.toHeight, c.to, SWS_BICUBIC, threads);
      ASSERT_TRUE(scaler);
      media::FramePtr out = media::makeFrame();
      out->format = c.to;
      out->width = c.toWidth;
      out->height = c.toHeight;
      ASSERT_GE(av_frame_get_buffer(out.get(), 0), 0);
      ASSERT_EQ(media::scalePicture(scaler.get(), *picture, out->data, out->linesize, c.toHeight), c.toHeight);
      const std::vector<uint8_t> bytes = planeBytes(*out);
      if (threads == 1)
        alone = bytes;
      else
        EXPECT_TRUE(bytes == alone) << "the threads' pixels differ from one thread's";
    }
  }
}

// The encoders' own conversion from images, in bands of whole chroma rows: odd heights, where
// the last row stands for the one below it, and more bands than a small image has rows.
TEST(DibToYuvBands, GiveThePixelsOfOneBand) {
  struct Case {
    AVPixelFormat format;
    int width, height;
  } cases[] = {{AV_PIX_FMT_YUV420P, 1367, 771}, {AV_PIX_FMT_YUVJ422P, 130, 97}, {AV_PIX_FMT_YUV444P, 66, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(c.format) << " " << c.width << "x" << c.height);
    DibImage image = makeDibImage(c.width, c.height);
    for (size_t i = 0; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<uint8_t>((i * 37 + i / 5) % 251);
    const media::YuvCoefficients coefficients = media::yuvCoefficients(media::ColourMatrix::Bt709, false);
    std::vector<uint8_t> alone;
    for (int bands : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << bands << " bands");
      media::FramePtr out = media::makeFrame();
      out->format = c.format;
      out->width = c.width;
      out->height = c.height;
      ASSERT_GE(av_frame_get_buffer(out.get(), 0), 0);
      media::dibToYuv(image.bytes.data(), c.width, c.height, false, coefficients, *out, bands);
      const std::vector<uint8_t> bytes = planeBytes(*out);
      if (bands == 1)
        alone = bytes;
      else
        EXPECT_TRUE(bytes == alone) << "the bands' pixels differ from one band's";
    }
  }
}

}  // namespace duvo::test::vfw::conversion_threads
