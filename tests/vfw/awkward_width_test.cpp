// Images of every awkward width through the service with the caller's buffer ending at an
// inaccessible page: libswscale and libavcodec are not instrumented, so an overrun of our
// buffers shows only as a fault there, or as damaged columns. Every column of every frame is
// compared with ffmpeg's decode (reading), with the images written (writing), or with the
// pixels drawn (DrawDib).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "movie_writer.h"
#include "support/guarded_buffer.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "testing/media_objects.h"
#include "vfw/vfw.h"
#include "win/windows.h"

using namespace duvo::test;

namespace duvo::test::vfw::awkward_width {

// Every width up to 40, and common and odd large ones.
std::vector<int> awkwardWidths() {
  std::vector<int> widths;
  for (int w = 1; w <= 40; ++w) widths.push_back(w);
  for (int w : {520, 568, 1918, 1920, 1922}) widths.push_back(w);
  return widths;
}

const int kHeight = 7;
const int kFrames = 2;

std::vector<std::pair<int, int>> writeSizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int width : awkwardWidths())
    for (int height : {kHeight, 8}) sizes.emplace_back(width, height);
  // From 720 lines on, H.264 is converted with BT.709 (an even size: x264 takes no other).
  for (int width : {38, 1918}) sizes.emplace_back(width, 722);
  return sizes;
}

// Reading: a source pixel format as some codec stores and decodes it.
struct SourceFormat {
  const char* name;
  std::vector<std::string> encodeArgs;
  int tolerance = 0;  // levels by which a pixel may differ from ffmpeg's own conversion
};

std::string formatName(const ::testing::TestParamInfo<SourceFormat>& info) { return info.param.name; }

class AwkwardWidthRead : public ::testing::TestWithParam<SourceFormat> {};

TEST_P(AwkwardWidthRead, EveryColumnAsFfmpegDecodesIt) {
  TempDir dir("duvo-widths");
  std::vector<std::string> paths;
  std::vector<std::pair<int, int>> sizes;
  for (int width : awkwardWidths()) {
    paths.push_back(dir.file(std::to_string(width) + ".avi"));
    sizes.emplace_back(width, kHeight);
  }
  ASSERT_TRUE(makeTestVideos(paths, sizes, kFrames, GetParam().encodeArgs));
  const std::vector<std::vector<DibImage>> decoded = decodeAllWithFfmpeg(paths, sizes);

  AVIFileInit();
  for (size_t i = 0; i < paths.size(); ++i) {
    const int width = sizes[i].first;
    SCOPED_TRACE(testing::Message() << "width " << width);
    ASSERT_EQ(decoded[i].size(), static_cast<size_t>(kFrames));
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, paths[i].c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    BITMAPINFOHEADER header{};
    LONG size = sizeof header;
    ASSERT_EQ(AVIStreamReadFormat(stream, 0, &header, &size), AVIERR_OK);
    // Last frame first, then the first: a seek, then a read from the start.
    for (LONG frame : {kFrames - 1, 0}) {
      GuardedBuffer buffer(header.biSizeImage);
      ASSERT_EQ(AVIStreamRead(stream, frame, 1, buffer.data(), static_cast<LONG>(buffer.size()), nullptr, nullptr),
                AVIERR_OK);
      DibImage got = makeDibImage(width, kHeight);
      ASSERT_EQ(got.bytes.size(), buffer.size());
      std::memcpy(got.bytes.data(), buffer.data(), buffer.size());
      EXPECT_EQ(columnsDiffer(got, decoded[i][frame], GetParam().tolerance), "") << "frame " << frame;
    }
    AVIStreamRelease(stream);
  }
  AVIFileExit();
  EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    PixelFormats, AwkwardWidthRead,
    ::testing::Values(SourceFormat{"yuv420p", {"-c:v", "rawvideo", "-pix_fmt", "yuv420p"}},
                      SourceFormat{"yuvj422p", {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p"}},
                      SourceFormat{"yuv410p", {"-c:v", "rawvideo", "-pix_fmt", "yuv410p"}},
                      // 4:4:4 has a converter of its own, rounded exactly where libswscale's is not.
                      SourceFormat{"yuvj444p", {"-c:v", "mjpeg", "-pix_fmt", "yuvj444p"}, 1},
                      SourceFormat{"yuv444p", {"-c:v", "ffv1", "-pix_fmt", "yuv444p"}, 1},
                      SourceFormat{"nv12", {"-c:v", "rawvideo", "-pix_fmt", "nv12"}},
                      SourceFormat{"rgb24", {"-c:v", "png", "-pix_fmt", "rgb24"}},
                      SourceFormat{"bgr24TopDown", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}},
                      SourceFormat{"bgr24BottomUp", {"-c:v", "rawvideo", "-pix_fmt", "bgr24", "-flipped_raw_rgb", "1"}},
                      SourceFormat{"bgraTopDown", {"-c:v", "rawvideo", "-pix_fmt", "bgra"}},
                      SourceFormat{"bgraBottomUp", {"-c:v", "rawvideo", "-pix_fmt", "bgra", "-flipped_raw_rgb", "1"}},
                      SourceFormat{"pal8", {"-c:v", "rawvideo", "-pix_fmt", "pal8", "-flipped_raw_rgb", "1"}}),
    formatName);

// Writing: the canvas of every awkward width, in both orientations, into one compressor.
struct WriteCase {
  const char* code;
  // In any colour component of any pixel: 0 for the lossless ones; for the lossy ones a little
  // above what they lose on the smallest images (a 2 x 8 image is nearly all edge).
  int tolerance;
};

std::string writeName(const ::testing::TestParamInfo<WriteCase>& info) {
  std::string name;
  for (const char* c = info.param.code; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

class AwkwardWidthWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AwkwardWidthWrite, EveryColumnComesBack) {
  const WriteCase& c = GetParam();
  const DWORD handler = mmioFOURCC(c.code[0], c.code[1], c.code[2], c.code[3]);
  TempDir dir("duvo-widths");
  std::vector<std::string> paths;
  std::vector<std::pair<int, int>> sizes;
  std::vector<std::vector<DibImage>> written;
  AVIFileInit();
  // Odd heights where the compressor takes them, and a multiple of 4 for those that need it.
  for (const auto& [width, height] : writeSizes()) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << (topDown ? " top-down" : ""));
      const std::string path =
          dir.file(std::to_string(width) + "x" + std::to_string(height) + (topDown ? "t.avi" : "b.avi"));
      MovieOptions options;
      options.handler = handler;
      options.topDown = topDown;
      MovieHandles handles;
      const HRESULT opened = openMovie(path, width, height, options, handles);
      if (opened == AVIERR_BADFORMAT) {  // a size this compressor does not take
        releaseMovie(handles);
        continue;
      }
      ASSERT_EQ(opened, AVIERR_OK);
      const std::vector<DibImage> images = smoothImages(width, height, kFrames);
      for (int f = 0; f < kFrames; ++f) {
        // The image as the canvas would hold it, ending at the guard page.
        const DibImage& image = images[f];
        GuardedBuffer canvas(image.bytes.size());
        for (int y = 0; y < height; ++y)
          std::memcpy(canvas.data() + (topDown ? y : height - 1 - y) * image.rowBytes(), image.pixel(0, y),
                      image.rowBytes());
        ASSERT_EQ(AVIStreamWrite(handles.compressed, f, 1, canvas.data(), static_cast<LONG>(canvas.size()),
                                 AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
      }
      releaseMovie(handles);
      paths.push_back(path);
      sizes.emplace_back(width, height);
      written.push_back(images);
    }
  }
  AVIFileExit();
  ASSERT_FALSE(paths.empty());
  const std::vector<std::vector<DibImage>> decoded = decodeAllWithFfmpeg(paths, sizes);
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    ASSERT_EQ(decoded[i].size(), static_cast<size_t>(kFrames));
    for (int f = 0; f < kFrames; ++f)
      EXPECT_EQ(columnsDiffer(decoded[i][f], written[i][f], c.tolerance), "") << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AwkwardWidthWrite,
                         ::testing::Values(WriteCase{"DIB ", 0}, WriteCase{"MJPG", 32}, WriteCase{"FFV1", 0},
                                           WriteCase{"HFYU", 0}, WriteCase{"ULRG", 0}, WriteCase{"FMP4", 36},
                                           WriteCase{"H264", 36}, WriteCase{"cvid", 24}, WriteCase{"MSVC", 24}),
                         writeName);

// DrawDib: a DIB of every awkward width and depth, its bits ending at the guard page, drawn
// into a canvas and compared pixel by pixel.
COLORREF pattern(int x, int y) { return RGB((x * 7) & 0xF8, (y * 40 + x) & 0xF8, (255 - x * 3) & 0xF8); }

TEST(AwkwardWidthDraw, EveryDepthAndOrientationDrawsEveryColumn) {
  HDRAWDIB draw = DrawDibOpen();
  ASSERT_NE(draw, nullptr);
  for (int width : awkwardWidths()) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO canvasInfo{};
    canvasInfo.bmiHeader = BITMAPINFOHEADER{40, width, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* canvasBits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &canvasInfo, DIB_RGB_COLORS, &canvasBits, nullptr, 0);
    ASSERT_NE(canvas, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    for (WORD bits : {8, 16, 24, 32}) {
      for (bool topDown : {false, true}) {
        SCOPED_TRACE(testing::Message() << "width " << width << ", " << bits << " bits"
                                        << (topDown ? " top-down" : ""));
        std::memset(canvasBits, 0, DibRowBytes(width, 24) * kHeight);
        const DWORD row = DibRowBytes(width, bits);
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *h = BITMAPINFOHEADER{40, width, topDown ? -kHeight : kHeight, 1, bits, BI_RGB, row * kHeight, 0, 0, 0, 0};
        auto* palette = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
        // An 8-bit image uses a grey ramp: index i is grey i.
        for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        h->biClrUsed = bits == 8 ? 256 : 0;
        GuardedBuffer data(row * kHeight);
        auto want = [&](int x, int y) {
          const COLORREF c = pattern(x, y);
          return bits == 8 ? RGB(GetRValue(c), GetRValue(c), GetRValue(c)) : c;
        };
        for (int y = 0; y < kHeight; ++y) {
          uint8_t* out = data.data() + (topDown ? y : kHeight - 1 - y) * row;
          for (int x = 0; x < width; ++x) {
            const COLORREF c = pattern(x, y);
            const BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            if (bits == 8) {
              out[x] = r;
            } else if (bits == 16) {  // 5-5-5: the pattern keeps only the top 5 bits
              const uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
              out[2 * x] = v & 0xFF;
              out[2 * x + 1] = v >> 8;
            } else {
              out[x * (bits / 8)] = b;
              out[x * (bits / 8) + 1] = g;
              out[x * (bits / 8) + 2] = r;
            }
          }
        }
        ASSERT_TRUE(DrawDibDraw(draw, dc, 0, 0, -1, -1, h, data.data(), 0, 0, -1, -1, 0));
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < width; ++x) {
            COLORREF w = want(x, y);
            if (bits == 16) {
              auto five = [](int v) { return static_cast<BYTE>(((v >> 3) * 255) / 31); };
              w = RGB(five(GetRValue(w)), five(GetGValue(w)), five(GetBValue(w)));
            }
            ASSERT_EQ(GetPixel(dc, x, y), w) << "at " << x << "," << y;
          }
        }
      }
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
  }
  EXPECT_TRUE(DrawDibClose(draw));
}

}  // namespace duvo::test::vfw::awkward_width
