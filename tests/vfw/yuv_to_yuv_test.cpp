// Decoded pictures of one matrix, range and depth converted straight into the YUV that Motion
// JPEG's encoder takes (BT.601, full range, 8 bits) hold the colours of the trip through a 24-bit
// image that they replace, at awkward sizes, reading and writing only the planes' own samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "media/picture/dib_format.h"
#include "media/picture/dib_to_yuv.h"
#include "media/picture/picture_converter.h"
#include "media/picture/yuv_to_yuv.h"
#include "support/guarded_buffer.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

using namespace duvo::test;

namespace duvo::test::vfw::yuv_to_yuv {

// A sample of plane `plane` at (x, y), of 8 bits or more.
int sampleAt(const AVFrame& frame, int plane, int x, int y) {
  const uint8_t* row = frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane];
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  return d->comp[0].depth > 8 ? reinterpret_cast<const uint16_t*>(row)[x] : row[x];
}

void setSample(AVFrame& frame, int plane, int x, int y, int value) {
  uint8_t* row = frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane];
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  if (d->comp[0].depth > 8)
    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
  else
    row[x] = static_cast<uint8_t>(value);
}

media::FramePtr emptyFrame(AVPixelFormat format, int width, int height) {
  media::FramePtr frame = media::makeFrame();
  if (!frame || !media::newPicture(*frame, format, width, height)) return nullptr;
  return frame;
}

// Colours well inside R'G'B' that change smoothly across and down, as footage mostly does, so
// that neither path clips and their chroma filters see the same: a picture of `format` in
// `matrix` and range, each chroma sample the colour at the middle of the pixels it covers.
media::FramePtr gradientPicture(AVPixelFormat format, media::ColourMatrix matrix, bool fullRange, int width,
                                int height) {
  media::FramePtr picture = emptyFrame(format, width, height);
  if (!picture) return nullptr;
  picture->colorspace = media::tagOfMatrix(matrix);
  picture->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  const int depth = d->comp[0].depth;
  const double scale = std::ldexp(1.0, depth - 8), most = std::ldexp(1.0, depth) - 1;
  const media::LumaWeights k = media::lumaWeights(matrix);
  // The colour at (x, y) in pixels: a few codes from one pixel to the next at any size.
  const auto yuvAt = [&](double x, double y, double out[3]) {
    const double r = 0.5 + 0.35 * std::sin(x / 40), g = 0.5 + 0.3 * std::sin(y / 30 + 1),
                 b = 0.5 + 0.35 * std::sin((x + y) / 50 + 2);
    const double luma = k.red * r + (1 - k.red - k.blue) * g + k.blue * b;
    const double cb = (b - luma) / (2 * (1 - k.blue)), cr = (r - luma) / (2 * (1 - k.red));
    const double middle = std::ldexp(1.0, depth - 1);
    out[0] = fullRange ? luma * most : (16 + 219 * luma) * scale;
    out[1] = middle + cb * (fullRange ? most : 224 * scale);
    out[2] = middle + cr * (fullRange ? most : 224 * scale);
  };
  const int across = 1 << d->log2_chroma_w, down = 1 << d->log2_chroma_h;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double yuv[3];
      yuvAt(x + 0.5, y + 0.5, yuv);
      setSample(*picture, 0, x, y, static_cast<int>(std::lround(yuv[0])));
      if (x % across == 0 && y % down == 0) {
        yuvAt(x + across / 2.0, y + down / 2.0, yuv);
        setSample(*picture, 1, x / across, y / down, static_cast<int>(std::lround(yuv[1])));
        setSample(*picture, 2, x / across, y / down, static_cast<int>(std::lround(yuv[2])));
      }
    }
  return picture;
}

// A frame of `format` whose every plane is its own buffer of exactly its rows, each plane's last
// row against an inaccessible page: a read or write past any sample faults.
struct GuardedFrame {
  std::vector<std::unique_ptr<GuardedBuffer>> planes;
  media::FramePtr frame = media::makeFrame();

  GuardedFrame(AVPixelFormat format, int width, int height) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    const int bytes = d->comp[0].depth > 8 ? 2 : 1;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    for (int plane = 0; plane < 3; ++plane) {
      const int columns = plane ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
      const int rows = plane ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
      planes.push_back(std::make_unique<GuardedBuffer>(static_cast<size_t>(columns) * rows * bytes));
      frame->data[plane] = planes.back()->data();
      frame->linesize[plane] = columns * bytes;
    }
  }
  // The samples of `from`, of the same format and size.
  void copy(const AVFrame& from) {
    frame->colorspace = from.colorspace;
    frame->color_range = from.color_range;
    frame->chroma_location = from.chroma_location;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(from.format));
    for (int plane = 0; plane < 3; ++plane) {
      const int columns = plane ? AV_CEIL_RSHIFT(from.width, d->log2_chroma_w) : from.width;
      const int rows = plane ? AV_CEIL_RSHIFT(from.height, d->log2_chroma_h) : from.height;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) setSample(*frame, plane, x, y, sampleAt(from, plane, x, y));
    }
  }
};

// The largest difference between two frames of one format and size, in any plane.
int largestDifference(const AVFrame& a, const AVFrame& b) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a.format));
  int largest = 0;
  for (int plane = 0; plane < 3; ++plane) {
    const int columns = plane ? AV_CEIL_RSHIFT(a.width, d->log2_chroma_w) : a.width;
    const int rows = plane ? AV_CEIL_RSHIFT(a.height, d->log2_chroma_h) : a.height;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        largest = std::max(largest, std::abs(sampleAt(a, plane, x, y) - sampleAt(b, plane, x, y)));
  }
  return largest;
}

const char* matrixName(media::ColourMatrix matrix) {
  switch (matrix) {
    case media::ColourMatrix::Bt709: return "BT.709";
    case media::ColourMatrix::Bt2020: return "BT.2020";
    default: return "BT.601";
  }
}

// Every depth, chroma layout, matrix and range a decoder gives, at sizes that no block of
// samples divides, into each of Motion JPEG's layouts: held to the colours the picture was made
// of and to the 24-bit image's trip (libswscale to 24 bits, then the encoders' own conversion
// from them), and the same bytes in any number of bands.
TEST(YuvToYuv, HoldsTheColoursOfTheTripThroughAnImage) {
  const AVPixelFormat sources[] = {AV_PIX_FMT_YUV420P,     AV_PIX_FMT_YUV422P,     AV_PIX_FMT_YUV444P,
                                   AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE,
                                   AV_PIX_FMT_YUV420P12LE, AV_PIX_FMT_YUV422P12LE, AV_PIX_FMT_YUV444P12LE};
  const media::ColourMatrix matrices[] = {media::ColourMatrix::Bt709, media::ColourMatrix::Bt601,
                                          media::ColourMatrix::Bt2020};
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 7}, {17, 40}, {40, 17}, {520, 9}, {1918, 5}};
  const AVPixelFormat targets[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P};
  // Chroma centred (as libswscale takes it unsaid), on the left (H.264's and HEVC's) and top left.
  const AVChromaLocation sitings[] = {AVCHROMA_LOC_UNSPECIFIED, AVCHROMA_LOC_LEFT, AVCHROMA_LOC_TOPLEFT};
  int turn = 0;
  for (const AVPixelFormat source : sources)
    for (const media::ColourMatrix matrix : matrices)
      for (const bool fullRange : {false, true})
        for (const auto size : sizes) {
          // Each target and siting in turn, rather than every one of them for every case.
          const AVPixelFormat target = targets[turn % std::size(targets)];
          const AVChromaLocation siting = sitings[turn / 3 % std::size(sitings)];
          ++turn;
          SCOPED_TRACE(testing::Message()
                       << av_get_pix_fmt_name(source) << " " << matrixName(matrix) << (fullRange ? " full" : " video")
                       << " range " << size.width << "x" << size.height << " into " << av_get_pix_fmt_name(target)
                       << ", chroma at " << av_chroma_location_name(siting));
          const media::FramePtr picture = gradientPicture(source, matrix, fullRange, size.width, size.height);
          ASSERT_TRUE(picture);

          // Through the image, as pictures of another matrix went before.
          std::vector<uint8_t> image(media::bgr24ImageBytes(size.width, size.height));
          media::PictureConverter toImage;
          ASSERT_EQ(toImage.toDib(*picture, size.width, size.height, image.data()), media::Status::Ok);
          const media::FramePtr tripped = emptyFrame(target, size.width, size.height);
          ASSERT_TRUE(tripped);
          media::dibToYuv(image.data(), size.width, size.height, false,
                          media::yuvCoefficients(media::ColourMatrix::Bt601, true), *tripped);

          media::YuvToYuv conversion;
          ASSERT_TRUE(
              conversion.prepare({source, matrix, fullRange}, siting, {target, media::ColourMatrix::Bt601, true}));
          GuardedFrame guardedPicture(source, size.width, size.height);
          guardedPicture.copy(*picture);
          GuardedFrame straight(target, size.width, size.height);
          conversion.convert(*guardedPicture.frame, *straight.frame, 1);
          // The colours themselves, worked out from the same function: within the rounding of the
          // picture's codes and the output's. The trip through the image is further off where the
          // chroma is halved (libswscale repeats it across rather than interpolating, and rounds to 8
          // bits before the encoders' conversion rounds again): within 4 codes of this, 2 otherwise.
          const media::FramePtr exact =
              gradientPicture(target, media::ColourMatrix::Bt601, true, size.width, size.height);
          ASSERT_TRUE(exact);
          EXPECT_LE(largestDifference(*straight.frame, *exact), 2);
          const bool halved = av_pix_fmt_desc_get(source)->log2_chroma_w > 0;
          EXPECT_LE(largestDifference(*straight.frame, *tripped), halved ? 4 : 2);

          GuardedFrame banded(target, size.width, size.height);
          conversion.convert(*guardedPicture.frame, *banded.frame, 3);
          EXPECT_EQ(largestDifference(*banded.frame, *straight.frame), 0) << "the bands' bytes differ from one band's";
        }
}

// Chroma that ramps steeply across and down (6 codes of the output a pixel), sampled where the
// picture says its samples sit, comes out at each pixel as the ramp is there: a picture whose
// siting were taken for another would be half a pixel, 3 codes, off.
TEST(YuvToYuv, InterpolatesChromaWhereThePictureSaysItSits) {
  const int width = 16, height = 12;
  const media::LumaWeights from = media::lumaWeights(media::ColourMatrix::Bt709),
                           to = media::lumaWeights(media::ColourMatrix::Bt601);
  // The colour at (x, y) in pixels: mid grey luma, chroma of BT.709 ramping across and down.
  const auto chromaAt = [&](double x, double y, double& cb, double& cr) {
    cb = -0.2 + 0.4 * x / width;
    cr = -0.2 + 0.4 * y / height;
  };
  for (const AVChromaLocation siting : {AVCHROMA_LOC_UNSPECIFIED, AVCHROMA_LOC_LEFT, AVCHROMA_LOC_TOPLEFT}) {
    SCOPED_TRACE(av_chroma_location_name(siting));
    const bool cositedAcross = siting != AVCHROMA_LOC_UNSPECIFIED, cositedDown = siting == AVCHROMA_LOC_TOPLEFT;
    GuardedFrame picture(AV_PIX_FMT_YUV420P10LE, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) setSample(*picture.frame, 0, x, y, 64 + 876 / 2);
    for (int j = 0; j < height / 2; ++j)
      for (int i = 0; i < width / 2; ++i) {
        double cb, cr;
        chromaAt(2 * i + (cositedAcross ? 0.5 : 1.0), 2 * j + (cositedDown ? 0.5 : 1.0), cb, cr);
        setSample(*picture.frame, 1, i, j, static_cast<int>(std::lround(512 + 896 * cb)));
        setSample(*picture.frame, 2, i, j, static_cast<int>(std::lround(512 + 896 * cr)));
      }
    media::YuvToYuv conversion;
    ASSERT_TRUE(conversion.prepare({AV_PIX_FMT_YUV420P10LE, media::ColourMatrix::Bt709, false}, siting,
                                   {AV_PIX_FMT_YUVJ444P, media::ColourMatrix::Bt601, true}));
    GuardedFrame out(AV_PIX_FMT_YUVJ444P, width, height);
    conversion.convert(*picture.frame, *out.frame, 1);
    // Inside the edge, where the ramp is interpolated rather than held.
    int largest = 0;
    for (int y = 1; y < height - 1; ++y)
      for (int x = 1; x < width - 1; ++x) {
        double cb, cr;
        chromaAt(x + 0.5, y + 0.5, cb, cr);
        const double r = 0.5 + 2 * (1 - from.red) * cr, b = 0.5 + 2 * (1 - from.blue) * cb;
        const double g = (0.5 - from.red * r - from.blue * b) / (1 - from.red - from.blue);
        const double luma = to.red * r + (1 - to.red - to.blue) * g + to.blue * b;
        const double want[3] = {255 * luma, 128 + 255 * (b - luma) / (2 * (1 - to.blue)),
                                128 + 255 * (r - luma) / (2 * (1 - to.red))};
        for (int plane = 0; plane < 3; ++plane)
          largest = std::max(largest,
                             static_cast<int>(std::lround(std::fabs(sampleAt(*out.frame, plane, x, y) - want[plane]))));
      }
    EXPECT_LE(largest, 1);
  }
}

}  // namespace duvo::test::vfw::yuv_to_yuv
