// The pictures that libavfilter makes ready to be shown, at awkward sizes: the deinterlacer hands
// out one picture for each picture in, in order and with its time, whatever the size (one too
// small for the filter as it came), and HDR pictures of any size come out SDR, BT.709, of the
// same size, reference white near white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

#include "media/picture/deinterlacer.h"
#include "media/picture/hdr_to_sdr.h"

namespace duvo::test::vfw::picture_filters {

using media::FilterChain;
using media::FramePtr;

struct Size {
  int width, height;
};
const Size kSizes[] = {{1, 1}, {2, 2}, {3, 4}, {17, 9}, {40, 31}, {520, 7}};

// A picture of the size, every luma sample `value` and every chroma sample `blue` and `red`, in
// the format's depth (mid grey's colour differences when not given).
FramePtr makePicture(Size size, AVPixelFormat format, int value, int blue = -1, int red = -1) {
  FramePtr picture = media::makeFrame();
  picture->width = size.width;
  picture->height = size.height;
  picture->format = format;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  const bool deep = format == AV_PIX_FMT_YUV420P10LE;
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? size.height : (size.height + 1) / 2;
    const int columns = plane == 0 ? size.width : (size.width + 1) / 2;
    const int grey = deep ? 512 : 128;
    const int sample = plane == 0 ? value : plane == 1 ? (blue < 0 ? grey : blue) : (red < 0 ? grey : red);
    for (int y = 0; y < rows; ++y) {
      uint8_t* row = picture->data[plane] + y * picture->linesize[plane];
      for (int x = 0; x < columns; ++x) {
        if (deep)
          reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(sample);
        else
          row[x] = static_cast<uint8_t>(sample);
      }
    }
  }
  return picture;
}

TEST(Deinterlacer, OnePictureOutForEachInAtEverySize) {
  for (const Size size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    media::Deinterlacer deinterlacer(AV_FIELD_UNKNOWN, AVRational{1, 90000}, 1);
    std::vector<int64_t> times;
    FramePtr out = media::makeFrame();
    const auto collect = [&] {
      for (;;) {
        const FilterChain::Out got = deinterlacer.receive(*out);
        if (got != FilterChain::Out::Picture) return got;
        EXPECT_EQ(out->width, size.width);
        EXPECT_EQ(out->height, size.height);
        times.push_back(out->pts);
      }
    };
    for (int i = 0; i < 6; ++i) {
      FramePtr in = makePicture(size, AV_PIX_FMT_YUV420P, 40 + 30 * i);
      ASSERT_TRUE(in);
      in->interlaced_frame = 1;
      in->top_field_first = 1;
      in->pts = 3003 * i;
      deinterlacer.settle(*in);
      ASSERT_TRUE(deinterlacer.active());
      ASSERT_EQ(deinterlacer.send(in.get()), media::Status::Ok);
      EXPECT_EQ(collect(), FilterChain::Out::Later);
    }
    ASSERT_EQ(deinterlacer.send(nullptr), media::Status::Ok);
    EXPECT_EQ(collect(), FilterChain::Out::End);
    EXPECT_EQ(times, (std::vector<int64_t>{0, 3003, 6006, 9009, 12012, 15015}));
  }
}

TEST(Deinterlacer, AProgressiveStreamIsLeftAlone) {
  media::Deinterlacer deinterlacer(AV_FIELD_PROGRESSIVE, AVRational{1, 25}, 1);
  FramePtr first = makePicture({16, 8}, AV_PIX_FMT_YUV420P, 100);
  deinterlacer.settle(*first);
  EXPECT_TRUE(deinterlacer.settled());
  EXPECT_FALSE(deinterlacer.active());
  // Only tagged, its pictures unflagged: deinterlaced all the same, in the tagged order.
  media::Deinterlacer tagged(AV_FIELD_BB, AVRational{1, 25}, 1);
  tagged.settle(*first);
  EXPECT_TRUE(tagged.active());
}

TEST(HdrToSdr, EverySizeComesOutSdrWithReferenceWhiteNearWhite) {
  for (const Size size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    // 75% HLG, HDR reference white, in 10 bits video range.
    FramePtr hlg = makePicture(size, AV_PIX_FMT_YUV420P10LE, 64 + 657);
    ASSERT_TRUE(hlg);
    hlg->color_trc = AVCOL_TRC_ARIB_STD_B67;
    hlg->color_primaries = AVCOL_PRI_BT2020;
    hlg->colorspace = AVCOL_SPC_BT2020_NCL;
    hlg->color_range = AVCOL_RANGE_MPEG;
    media::HdrToSdr toSdr(1);
    FramePtr sdr = media::makeFrame();
    ASSERT_EQ(toSdr.convert(*hlg, *sdr), media::Status::Ok);
    EXPECT_EQ(sdr->width, size.width);
    EXPECT_EQ(sdr->height, size.height);
    EXPECT_EQ(sdr->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(sdr->color_trc, AVCOL_TRC_BT709);
    EXPECT_EQ(sdr->colorspace, AVCOL_SPC_BT709);
    EXPECT_EQ(media::dynamicRangeOf(sdr->color_trc), media::DynamicRange::Standard);
    // 95% of white's signal: 16 + 219 * 0.95.
    EXPECT_NEAR(sdr->data[0][0], 224, 3);
    EXPECT_NEAR(sdr->data[0][(size.height - 1) * sdr->linesize[0] + size.width - 1], 224, 3);
  }
}

// A 10-bit 4:2:0 HDR picture in which neighbouring pixels differ: luma rises across and down,
// the colour differences sweep every hue at every saturation, a little noise over it all, as a
// camera's picture has; beyond video range too.
FramePtr makeColourfulHdr(Size size) {
  FramePtr picture = media::makeFrame();
  picture->width = size.width;
  picture->height = size.height;
  picture->format = AV_PIX_FMT_YUV420P10LE;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  uint32_t noise = 12345;
  const auto jitter = [&] {
    noise = noise * 1103515245u + 12345u;
    return static_cast<int>((noise >> 16) % 9) - 4;
  };
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? size.height : (size.height + 1) / 2;
    const int columns = plane == 0 ? size.width : (size.width + 1) / 2;
    for (int y = 0; y < rows; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(picture->data[plane] + y * picture->linesize[plane]);
      for (int x = 0; x < columns; ++x) {
        const double u = (x + 0.5) / columns, v = (y + 0.5) / rows;
        double value = 0;
        if (plane == 0) value = 40 + 960 * (0.7 * u + 0.3 * v);
        if (plane == 1) value = 512 + 440 * v * std::cos(6.2832 * u);
        if (plane == 2) value = 512 + 440 * v * std::sin(6.2832 * u);
        row[x] = static_cast<uint16_t>(std::clamp(static_cast<int>(value) + jitter(), 0, 1023));
      }
    }
  }
  return picture;
}

struct PlaneDifference {
  double psnr;
  int largest;
};

PlaneDifference differenceOf(const AVFrame& a, const AVFrame& b, int plane) {
  const int rows = plane == 0 ? a.height : (a.height + 1) / 2;
  const int columns = plane == 0 ? a.width : (a.width + 1) / 2;
  double squares = 0;
  int largest = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const int d = a.data[plane][y * a.linesize[plane] + x] - b.data[plane][y * b.linesize[plane] + x];
      squares += d * d;
      largest = std::max(largest, std::abs(d));
    }
  const double mse = squares / (static_cast<double>(rows) * columns);
  return {mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0, largest};
}

FramePtr hdrLike(FramePtr picture, AVColorTransferCharacteristic transfer) {
  if (!picture) return nullptr;
  picture->color_trc = transfer;
  picture->color_primaries = AVCOL_PRI_BT2020;
  picture->colorspace = AVCOL_SPC_BT2020_NCL;
  picture->color_range = AVCOL_RANGE_MPEG;
  if (transfer == AVCOL_TRC_SMPTE2084) {
    AVContentLightMetadata* light = av_content_light_metadata_create_side_data(picture.get());
    if (!light) return nullptr;
    light->MaxCLL = 1000;
  }
  return picture;
}

// The table against the filters it was made by, on the same picture: what each route gives.
struct Routes {
  FramePtr table, filters;
};

struct Converters {
  media::HdrToSdr byTable{1, media::HdrToSdr::Route::Table};
  media::HdrToSdr byFilters{1, media::HdrToSdr::Route::Filters};
};

Routes convertBothWays(Converters& converters, const AVFrame& hdr) {
  Routes got{media::makeFrame(), media::makeFrame()};
  EXPECT_EQ(converters.byTable.convert(hdr, *got.table), media::Status::Ok);
  EXPECT_EQ(converters.byFilters.convert(hdr, *got.filters), media::Status::Ok);
  EXPECT_EQ(got.table->format, got.filters->format);
  EXPECT_EQ(got.table->width, hdr.width);
  EXPECT_EQ(got.table->height, hdr.height);
  EXPECT_EQ(got.table->color_trc, AVCOL_TRC_BT709);
  EXPECT_EQ(got.table->pts, hdr.pts);
  return got;
}

const AVColorTransferCharacteristic kHdrTransfers[] = {AVCOL_TRC_ARIB_STD_B67, AVCOL_TRC_SMPTE2084};

// Flat colours, each pixel of each size: the table's points and the filters' own 16-bit result
// agree to within a code value, over dark, bright, saturated and impossible colours, and
// the odd rows and columns of a subsampled picture are looked up like the rest.
TEST(HdrToSdr, TheTableGivesTheFiltersColoursAtEverySize) {
  struct Colour {
    int y, cb, cr;
  };
  const Colour colours[] = {{64, 512, 512},  {80, 500, 530},  {200, 300, 700},   {400, 512, 512},
                            {721, 512, 512}, {600, 900, 200}, {940, 512, 512},   {1019, 64, 960},
                            {300, 960, 960}, {0, 0, 0},       {1023, 1023, 1023}};
  for (const AVColorTransferCharacteristic transfer : kHdrTransfers) {
    Converters converters;  // one table for every size and colour
    for (const Size size : kSizes)
      for (const Colour colour : colours) {
        SCOPED_TRACE(testing::Message() << av_color_transfer_name(transfer) << " " << size.width << " x " << size.height
                                        << " Y " << colour.y << " Cb " << colour.cb << " Cr " << colour.cr);
        FramePtr hdr = hdrLike(makePicture(size, AV_PIX_FMT_YUV420P10LE, colour.y, colour.cb, colour.cr), transfer);
        ASSERT_TRUE(hdr);
        const Routes got = convertBothWays(converters, *hdr);
        for (int plane = 0; plane < 3; ++plane) EXPECT_LE(differenceOf(*got.table, *got.filters, plane).largest, 1);
      }
  }
}

// A camera-like picture: each plane of the table's result is as near the filters' as a good
// encoder's output is to its source. Chroma is looked up per sample where the filters
// interpolate it, so edges of colour differ a little more than flat areas.
TEST(HdrToSdr, TheTableGivesWhatTheFiltersGiveOnAPicture) {
  for (const AVColorTransferCharacteristic transfer : kHdrTransfers) {
    SCOPED_TRACE(av_color_transfer_name(transfer));
    FramePtr hdr = hdrLike(makeColourfulHdr({1918, 1081}), transfer);
    ASSERT_TRUE(hdr);
    hdr->pts = 1234;
    Converters converters;
    const Routes got = convertBothWays(converters, *hdr);
    for (int plane = 0; plane < 3; ++plane) {
      SCOPED_TRACE(plane);
      EXPECT_GT(differenceOf(*got.table, *got.filters, plane).psnr, 38);
    }
  }
}

}  // namespace duvo::test::vfw::picture_filters
