// HDR pictures brought to SDR: of any size, reference white as white (or nominal white, where
// the codes above it are kept), and the sampled curves that pictures go through giving what each
// pixel worked out in double precision gives, in four lanes and in the processor's widest alike,
// at every layout a source comes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "media/picture/hdr_to_sdr.h"
#include "media/picture/tone_mapping.h"
#include "media/reading/frame_reader.h"
#include "support/ffmpeg_peer.h"
#include "support/temp_dir.h"

namespace duvo::test::vfw::hdr_to_sdr {

using media::FramePtr;
using media::HdrToSdr;

struct Size {
  int width, height;
};
const Size kSizes[] = {{1, 1}, {2, 2}, {3, 4}, {17, 9}, {40, 31}, {520, 7}};

const AVColorTransferCharacteristic kHdrTransfers[] = {AVCOL_TRC_ARIB_STD_B67, AVCOL_TRC_SMPTE2084};

// Tagged as phones tag HDR: BT.2020, video range; a PQ picture says its content peaks at
// 1,000 cd/m².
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

// A 10-bit 4:2:0 picture of the size, every luma sample `y` and every chroma sample `cb`, `cr`.
FramePtr flatPicture(Size size, int y, int cb, int cr) {
  FramePtr picture = media::makeFrame();
  picture->width = size.width;
  picture->height = size.height;
  picture->format = AV_PIX_FMT_YUV420P10LE;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? size.height : (size.height + 1) / 2;
    const int columns = plane == 0 ? size.width : (size.width + 1) / 2;
    for (int row = 0; row < rows; ++row)
      std::fill_n(reinterpret_cast<uint16_t*>(picture->data[plane] + row * picture->linesize[plane]), columns,
                  static_cast<uint16_t>(plane == 0   ? y
                                        : plane == 1 ? cb
                                                     : cr));
  }
  return picture;
}

// A 10-bit 4:2:0 HDR picture in which neighbouring pixels differ: luma rises across and down,
// the colour differences sweep every hue at every saturation, a little noise over it all, as a
// camera's picture has; beyond video range too.
FramePtr colourfulPicture(Size size) {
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
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a.format));
  const int rows = plane == 0 ? a.height : AV_CEIL_RSHIFT(a.height, d->log2_chroma_h);
  const int columns = plane == 0 ? a.width : AV_CEIL_RSHIFT(a.width, d->log2_chroma_w);
  double squares = 0;
  int largest = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const int diff = a.data[plane][y * a.linesize[plane] + x] - b.data[plane][y * b.linesize[plane] + x];
      squares += diff * diff;
      largest = std::max(largest, std::abs(diff));
    }
  const double mse = squares / (static_cast<double>(rows) * columns);
  return {mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0, largest};
}

// The same picture through each route.
struct Routes {
  FramePtr curves, fourLanes, exact;
};

struct Converters {
  HdrToSdr curves{HdrToSdr::Headroom::None, HdrToSdr::Route::Curves};
  HdrToSdr fourLanes{HdrToSdr::Headroom::None, HdrToSdr::Route::CurvesInFourLanes};
  HdrToSdr exact{HdrToSdr::Headroom::None, HdrToSdr::Route::Exact};
};

Routes convertEveryWay(Converters& converters, const AVFrame& hdr) {
  Routes got{media::makeFrame(), media::makeFrame(), media::makeFrame()};
  EXPECT_EQ(converters.curves.convert(hdr, *got.curves), media::Status::Ok);
  EXPECT_EQ(converters.fourLanes.convert(hdr, *got.fourLanes), media::Status::Ok);
  EXPECT_EQ(converters.exact.convert(hdr, *got.exact), media::Status::Ok);
  EXPECT_EQ(got.curves->format, got.exact->format);
  EXPECT_EQ(got.curves->width, hdr.width);
  EXPECT_EQ(got.curves->height, hdr.height);
  EXPECT_EQ(got.curves->color_trc, AVCOL_TRC_BT709);
  EXPECT_EQ(got.curves->colorspace, AVCOL_SPC_BT709);
  EXPECT_EQ(got.curves->pts, hdr.pts);
  // Four lanes and eight give the same picture, bit for bit.
  for (int plane = 0; plane < 3; ++plane) EXPECT_EQ(differenceOf(*got.curves, *got.fourLanes, plane).largest, 0);
  return got;
}

TEST(HdrToSdr, ReferenceWhiteComesOutWhiteAtEverySize) {
  // 75% HLG and 203 cd/m² PQ in 10 bits video range.
  struct Case {
    AVColorTransferCharacteristic transfer;
    int code;
  };
  const Case whites[] = {{AVCOL_TRC_ARIB_STD_B67, 64 + 657}, {AVCOL_TRC_SMPTE2084, 573}};
  for (const Case& white : whites)
    for (const HdrToSdr::Headroom headroom : {HdrToSdr::Headroom::None, HdrToSdr::Headroom::AboveNominalWhite}) {
      HdrToSdr toSdr(headroom);
      for (const Size size : kSizes) {
        SCOPED_TRACE(testing::Message() << av_color_transfer_name(white.transfer) << " headroom "
                                        << (headroom == HdrToSdr::Headroom::None ? "none" : "above white") << " "
                                        << size.width << " x " << size.height);
        FramePtr hdr = hdrLike(flatPicture(size, white.code, 512, 512), white.transfer);
        ASSERT_TRUE(hdr);
        FramePtr sdr = media::makeFrame();
        ASSERT_EQ(toSdr.convert(*hdr, *sdr), media::Status::Ok);
        EXPECT_EQ(sdr->width, size.width);
        EXPECT_EQ(sdr->height, size.height);
        EXPECT_EQ(sdr->format, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(media::dynamicRangeOf(sdr->color_trc), media::DynamicRange::Standard);
        // Without room above white, at least 251 of 255 as RGB shows it: 16 + 219 * 251 / 255; with
        // it, nominal white itself.
        const int low = headroom == HdrToSdr::Headroom::None ? 232 : 234;
        const int high = headroom == HdrToSdr::Headroom::None ? 234 : 236;
        for (const int at : {0, (size.height - 1) * sdr->linesize[0] + size.width - 1}) {
          EXPECT_GE(sdr->data[0][at], low);
          EXPECT_LE(sdr->data[0][at], high);
        }
        EXPECT_NEAR(sdr->data[1][0], 128, 1);
        EXPECT_NEAR(sdr->data[2][0], 128, 1);
      }
    }
}

// A PQ picture whose metadata says its light peaks at reference white has nothing to roll off:
// light brighter all the same comes out at white, in each route.
TEST(HdrToSdr, LightAboveAPeakOfReferenceWhiteComesOutWhite) {
  Converters converters;
  for (const int code : {573, 636, 723}) {  // 203, 400 and 1,000 cd/m²
    SCOPED_TRACE(code);
    FramePtr hdr = hdrLike(flatPicture({4, 2}, code, 512, 512), AVCOL_TRC_SMPTE2084);
    ASSERT_TRUE(hdr);
    reinterpret_cast<AVContentLightMetadata*>(
        av_frame_get_side_data(hdr.get(), AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)->data)
        ->MaxCLL = 203;
    const Routes got = convertEveryWay(converters, *hdr);
    for (const FramePtr* sdr : {&got.curves, &got.exact}) EXPECT_NEAR((*sdr)->data[0][0], 235, 1);
  }
}

// Flat colours, each pixel of each size: the curves and the exact result agree to within a code
// value, over dark, bright, saturated and impossible colours, and the odd rows and columns of a
// subsampled picture are worked out like the rest.
TEST(HdrToSdr, TheCurvesGiveTheExactColoursAtEverySize) {
  struct Colour {
    int y, cb, cr;
  };
  const Colour colours[] = {{64, 512, 512},  {80, 500, 530},  {200, 300, 700},   {400, 512, 512},
                            {721, 512, 512}, {600, 900, 200}, {940, 512, 512},   {1019, 64, 960},
                            {300, 960, 960}, {0, 0, 0},       {1023, 1023, 1023}};
  for (const AVColorTransferCharacteristic transfer : kHdrTransfers) {
    Converters converters;
    for (const Size size : kSizes)
      for (const Colour colour : colours) {
        SCOPED_TRACE(testing::Message() << av_color_transfer_name(transfer) << " " << size.width << " x " << size.height
                                        << " Y " << colour.y << " Cb " << colour.cb << " Cr " << colour.cr);
        FramePtr hdr = hdrLike(flatPicture(size, colour.y, colour.cb, colour.cr), transfer);
        ASSERT_TRUE(hdr);
        const Routes got = convertEveryWay(converters, *hdr);
        for (int plane = 0; plane < 3; ++plane) EXPECT_LE(differenceOf(*got.curves, *got.exact, plane).largest, 1);
      }
  }
}

// A picture as ffmpeg makes an SDR pattern into HDR, as BT.2408 carries SDR (zimg's exact path),
// stored losslessly in `format`; nullptr when it cannot be made or read.
FramePtr patternInHdr(const std::string& folder, const std::string& pattern, const char* transfer, const char* format) {
  const std::string path = folder + "/" + pattern + "-" + transfer + "-" + format + ".mkv";
  if (!runFfmpeg({"-f", "lavfi", "-i", pattern + "=size=640x360:rate=30", "-frames:v", "1", "-vf",
                  "zscale=tin=709:pin=709:min=709:rin=limited:t=linear:p=709:npl=203:agamma=0,format=gbrpf32le,"
                  "zscale=p=2020:agamma=0:t=" +
                      std::string(transfer) + ":m=2020_ncl:r=limited:npl=203,format=" + format,
                  "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc", "-color_range", "tv",
                  "-c:v", "ffv1", path}))
    return nullptr;
  std::unique_ptr<media::FrameReader> reader;
  FramePtr picture = media::makeFrame();
  if (media::FrameReader::openMovie(path, reader) != media::Status::Ok ||
      reader->readPicture(0, *picture) != media::Status::Ok)
    return nullptr;
  return picture;
}

// The same picture repacked into `format` by libswscale (which moves the samples alone).
FramePtr repacked(const AVFrame& picture, AVPixelFormat format) {
  FramePtr out = media::makeFrame();
  out->format = format;
  out->width = picture.width;
  out->height = picture.height;
  if (av_frame_get_buffer(out.get(), 0) < 0 || av_frame_copy_props(out.get(), &picture) < 0) return nullptr;
  SwsContext* scaler = sws_getContext(picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                      picture.width, picture.height, format, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) return nullptr;
  sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, out->data, out->linesize);
  sws_freeContext(scaler);
  return out;
}

// Whole pictures at full size, saturated test patterns and a camera's, in every layout HDR comes
// in: each plane of the curves' result as near the exact one as a good encoder's output is to
// its source.
TEST(HdrToSdr, TheCurvesGiveTheExactPicturesInEveryLayout) {
  TempDir dir("duvo-hdr-to-sdr");
  struct Case {
    const char* pattern;  // ffmpeg's, or empty for the camera-like picture
    const char* format;
    AVPixelFormat repackedTo = AV_PIX_FMT_NONE;  // a layout ffmpeg's lossless codec does not store
  };
  const Case cases[] = {
      {"smptehdbars", "yuv420p10le"},
      {"testsrc2", "yuv420p10le"},
      {"testsrc2", "yuv422p10le"},
      {"testsrc2", "yuv444p10le"},
      {"testsrc2", "yuv420p12le"},
      {"testsrc2", "gbrp10le"},
      {"testsrc2", "yuv420p10le", AV_PIX_FMT_P010LE},
      {"", "yuv420p10le"},
  };
  for (const AVColorTransferCharacteristic transfer : kHdrTransfers)
    for (const Case& c : cases) {
      const char* transferName = av_color_transfer_name(transfer);
      SCOPED_TRACE(testing::Message() << transferName << " " << (*c.pattern ? c.pattern : "camera") << " " << c.format
                                      << (c.repackedTo != AV_PIX_FMT_NONE ? " as P010" : ""));
      FramePtr hdr = *c.pattern ? patternInHdr(dir.path().string(), c.pattern, transferName, c.format)
                                : hdrLike(colourfulPicture({1918, 1081}), transfer);
      ASSERT_TRUE(hdr);
      if (c.repackedTo != AV_PIX_FMT_NONE) ASSERT_TRUE(hdr = repacked(*hdr, c.repackedTo));
      hdr->pts = 1234;
      Converters converters;
      const Routes got = convertEveryWay(converters, *hdr);
      for (int plane = 0; plane < 3; ++plane) {
        SCOPED_TRACE(plane);
        EXPECT_GT(differenceOf(*got.curves, *got.exact, plane).psnr, 45);
      }
    }
}

// The hue of BT.709 light (linear R, G, B) as seen from D65 in CIE xy, in degrees.
double hueOf(const std::array<double, 3>& rgb) {
  const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
  const double sum = x + y + z;
  return std::atan2(y / sum - 0.3290, x / sum - 0.3127) * 180 / M_PI;
}

// Colours of BT.2020 outside BT.709 keep their hue as they are brought inside it, where clipping
// each channel would turn a green some 14 degrees towards yellow.
TEST(HdrToSdr, ColoursOutsideBt709KeepTheirHue) {
  struct Colour {
    const char* name;
    double r, g, b;  // BT.2020 light, of 100 cd/m² at most
    double x, y;     // its chromaticity
  };
  const Colour colours[] = {{"green", 0, 1, 0, 0.170, 0.797},
                            {"red", 1, 0, 0, 0.708, 0.292},
                            {"blue", 0, 0, 1, 0.131, 0.046},
                            {"cyan", 0, 1, 1, 0.1465, 0.3445}};
  media::ToneMapping::Source source;  // PQ, BT.2020, video range, 10 bits
  source.peak = 1000 / 203.0;
  const media::ToneMapping mapping(source, media::ToneMapping::Headroom::None);
  for (const Colour& colour : colours) {
    SCOPED_TRACE(colour.name);
    // PQ's signal of each channel, then BT.2020's matrix, in 10-bit codes.
    const auto pq = [](double light) {
      const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
      const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
      const double p = std::pow(light * 100 / 10000, m1);
      return std::pow((c1 + c2 * p) / (1 + c3 * p), m2);
    };
    const double r = pq(colour.r), g = pq(colour.g), b = pq(colour.b);
    const double luma = 0.2627 * r + 0.6780 * g + 0.0593 * b;
    const auto code = [](double v) { return static_cast<int>(std::lround(v)); };
    const std::array<double, 3> light = mapping.lightOf(code(64 + 876 * luma), code(512 + 896 * (b - luma) / 1.8814),
                                                        code(512 + 896 * (r - luma) / 1.4746));
    for (const double c : light) EXPECT_GE(c, 0);
    const double want = std::atan2(colour.y - 0.3290, colour.x - 0.3127) * 180 / M_PI;
    EXPECT_NEAR(hueOf(light), want, 1.0);
  }
}

}  // namespace duvo::test::vfw::hdr_to_sdr
