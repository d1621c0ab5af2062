// duvo-render -s WxH and --fit: the canvas's size, and every picture scaled into it keeping the
// shape it is shown with (pixel shape and display rotation included), centred on black bars,
// as the ffmpeg program's scale and pad filters place it. Without --fit the window's rule
// holds at any canvas size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "media/movie/movie_source.h"
#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/guarded_buffer.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_fit {

// Ramps that never come near black (every component 64 or more), so that a picture's edge is
// told from a bar to the pixel, even where scaling softens it.
const char kBrightRamps[] = "geq=r='64+mod(X*4+N*23\\,192)':g='64+mod(Y*5+N*41\\,192)':b='64+mod(X+Y+N*20\\,192)'";

// A source of width x height, `frames` frames, encoded with `encoding` after `filter` (",..." or
// empty), into path.
bool makeBrightSource(const std::string& path, int width, int height, int frames,
                      const std::vector<std::string>& encoding, const std::string& filter = {}) {
  std::vector<std::string> args = {"-f",
                                   "lavfi",
                                   "-i",
                                   "nullsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                       ":rate=30,format=gbrp," + kBrightRamps + filter,
                                   "-frames:v",
                                   std::to_string(frames)};
  args.insert(args.end(), encoding.begin(), encoding.end());
  args.push_back(path);
  return runFfmpeg(args);
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The size the ffmpeg program's scale filters give the source's pictures in the canvas: square
// pixels first, then the largest size of the same shape the canvas holds.
const char kToSquarePixels[] = "scale=iw*sar:ih,setsar=1";
std::string fitScale(int width, int height) {
  return std::string(kToSquarePixels) + ",scale=" + std::to_string(width) + ":" + std::to_string(height) +
         ":force_original_aspect_ratio=decrease,setsar=1";
}

// Where ffmpeg puts the picture: its scaled size, asked of ffmpeg, centred as pad centres it.
Rect ffmpegPlacement(TempDir& dir, const std::string& source, int width, int height) {
  const std::string scaled = dir.file("scaled.nut");
  Rect rect;
  if (!runFfmpeg({"-i", source, "-frames:v", "1", "-vf", fitScale(width, height), "-c:v", "rawvideo", scaled}))
    return rect;
  const std::vector<ProbedStream> streams = probeStreams(scaled);
  if (streams.empty()) return rect;
  rect.width = streams[0].width;
  rect.height = streams[0].height;
  // pad's (ow-iw)/2 for pictures of whole pixels: halves rounded down.
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

// ffmpeg's own scaler, bicubic, in the source's format, to the place its pipeline gives the
// picture, then padded in RGB, so that pad places it to the pixel rather than on the chroma
// grid. One step, as the render scales: where pixels are not square, the pipeline's first step
// (to square pixels) would blur what the second one scales.
std::vector<DibImage> ffmpegFit(const std::string& source, const Rect& place, int width, int height) {
  return decodeFilteredWithFfmpeg(source,
                                  "scale=" + std::to_string(place.width) + ":" + std::to_string(place.height) +
                                      ",format=bgr24,pad=" + std::to_string(width) + ":" + std::to_string(height) +
                                      ":" + std::to_string(place.x) + ":" + std::to_string(place.y),
                                  width, height);
}

DibImage cropped(const DibImage& image, const Rect& rect) {
  DibImage part = makeDibImage(rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x)
      for (int c = 0; c < 3; ++c) part.pixel(x, y)[c] = image.pixel(rect.x + x, rect.y + y)[c];
  return part;
}

// "" when the bars are exactly black and the picture fills its place to the edge; else where not.
std::string placementFault(const DibImage& image, const Rect& rect) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.pixel(x, y);
      const int brightest = std::max({p[0], p[1], p[2]});
      if (!rect.holds(x, y) && brightest != 0) return "bar pixel " + sizeText(x, y) + " is not black";
      if (rect.holds(x, y) && brightest < 32) return "picture pixel " + sizeText(x, y) + " is dark";
    }
  return {};
}

struct FitCase {
  std::string name;
  int canvasWidth;
  int canvasHeight;
  // Makes the source at path.
  std::function<bool(const std::string& path)> make;
};

// Renders the source with itself, fitted into the canvas, uncompressed, and holds every frame to
// ffmpeg's of the same frame: the place its scale and pad filters give the picture, to the
// pixel; black bars; and the picture at least 35 dB from ffmpeg's scaling of it.
void expectFitAsFfmpeg(TempDir& dir, const FitCase& c) {
  SCOPED_TRACE(c.name);
  const std::string source = dir.file(c.name);
  ASSERT_TRUE(c.make(source));
  const std::string out = dir.file(c.name + "-fit.avi");
  const ProgramResult run =
      runRender({"--fit", "-s", sizeText(c.canvasWidth, c.canvasHeight), source, source, "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const Rect place = ffmpegPlacement(dir, source, c.canvasWidth, c.canvasHeight);
  ASSERT_GT(place.width, 0);
  const std::vector<DibImage> reference = ffmpegFit(source, place, c.canvasWidth, c.canvasHeight);
  const std::vector<DibImage> rendered = decodeWithFfmpeg(out);
  ASSERT_FALSE(reference.empty());
  ASSERT_EQ(rendered.size(), reference.size() - 1);
  double worst = 99;
  for (size_t f = 0; f < rendered.size(); ++f) {
    ASSERT_EQ(placementFault(reference[f + 1], place), "") << "ffmpeg's own frame " << f + 1;
    EXPECT_EQ(placementFault(rendered[f], place), "") << "output frame " << f;
    worst = std::min(worst, psnr(cropped(rendered[f], place), cropped(reference[f + 1], place)));
  }
  std::printf("%s: %dx%d at %d,%d in %dx%d, picture %.1f dB from ffmpeg's at worst\n", c.name.c_str(), place.width,
              place.height, place.x, place.y, c.canvasWidth, c.canvasHeight, worst);
  EXPECT_GE(worst, 35.0);
}

TEST(RenderFit, PlacesPicturesAsFfmpegScalesAndPadsThem) {
  TempDir dir("duvo-render-fit");
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-qp", "12", "-pix_fmt", "yuv420p"};
  const std::vector<std::string> lossless = {"-c:v", "ffv1", "-pix_fmt", "bgr0"};
  const FitCase cases[] = {
      // A phone held upright, into a landscape canvas: bars left and right.
      {"portrait.mp4", 1920, 1080, [&](const std::string& p) { return makeBrightSource(p, 1080, 1920, 3, h264); }},
      // A phone clip stored landscape and turned by its display matrix.
      {"turned.mp4", 640, 360,
       [&](const std::string& p) {
         const std::string stored = p + ".stored.mp4";
         return makeBrightSource(stored, 320, 176, 3, h264) && makeRotatedCopy(stored, p, 90);
       }},
      // Turned, with pixels twice as wide as high: shown, they are twice as high as wide.
      {"turned-wide-pixels.mp4", 400, 300,
       [&](const std::string& p) {
         const std::string stored = p + ".stored.mp4";
         return makeBrightSource(stored, 160, 120, 3, h264, ",setsar=2") && makeRotatedCopy(stored, p, 270);
       }},
      // PAL 4:3 and 16:9, the pixel shape in the container and, in an AVI file, in the picture.
      {"pal43.mkv", 1280, 720,
       [&](const std::string& p) { return makeBrightSource(p, 720, 576, 3, h264, ",setsar=16/15"); }},
      {"pal169.avi", 640, 480,
       [&](const std::string& p) {
         return makeBrightSource(p, 720, 576, 3, {"-c:v", "mpeg4", "-q:v", "2"}, ",setsar=64/45");
       }},
      // Odd sizes: neither the canvas nor the scaled picture on any grid.
      {"odd.mkv", 101, 77, [&](const std::string& p) { return makeBrightSource(p, 333, 201, 3, lossless); }},
      {"odd-tall.mkv", 99, 120, [&](const std::string& p) { return makeBrightSource(p, 37, 91, 3, lossless); }},
      // A picture that becomes a single column, and one a single row.
      {"column.mkv", 100, 250, [&](const std::string& p) { return makeBrightSource(p, 4, 1000, 3, lossless); }},
      {"row.mkv", 250, 100, [&](const std::string& p) { return makeBrightSource(p, 1000, 4, 3, lossless); }},
  };
  for (const FitCase& c : cases) expectFitAsFfmpeg(dir, c);
}

// Where the filters would scale a picture to nothing (and fail), it keeps one pixel, centred.
TEST(RenderFit, APictureThinnerThanAPixelKeepsOne) {
  TempDir dir("duvo-render-fit");
  const std::string source = dir.file("needle.mkv");
  ASSERT_TRUE(makeBrightSource(source, 2, 1000, 3, {"-c:v", "ffv1", "-pix_fmt", "bgr0"}));
  const std::string out = dir.file("needle.avi");
  const ProgramResult run = runRender({"--fit", "-s", "100x100", source, source, "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<DibImage> rendered = decodeWithFfmpeg(out);
  ASSERT_EQ(rendered.size(), 2u);
  for (const DibImage& frame : rendered) EXPECT_EQ(placementFault(frame, Rect{49, 0, 1, 100}), "");
}

// Each frame is the one picture on black: a smaller picture after a larger one leaves nothing
// of it, and no view shows through. FIRST's pictures fill the canvas, SECOND's do not.
TEST(RenderFit, NothingOfAnEarlierPictureStays) {
  TempDir dir("duvo-render-fit");
  const std::string wide = dir.file("wide.mkv"), square = dir.file("square.mkv");
  const std::vector<std::string> lossless = {"-c:v", "ffv1", "-pix_fmt", "bgr0"};
  ASSERT_TRUE(makeBrightSource(wide, 64, 36, 9, lossless));
  ASSERT_TRUE(makeBrightSource(square, 40, 40, 9, lossless));
  const std::string out = dir.file("mixed.avi");
  const ProgramResult run = runRender({"--fit", "-n", "2", wide, square, "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<DibImage> rendered = decodeWithFfmpeg(out);
  ASSERT_EQ(rendered.size(), 8u);
  for (size_t i = 0; i < rendered.size(); ++i) {
    ASSERT_EQ(rendered[i].width, 64);
    const long f = static_cast<long>(i) + 1;
    const bool fromSecond = ((f - 1) / 2) % 2 == 0;
    EXPECT_EQ(placementFault(rendered[i], fromSecond ? Rect{14, 0, 36, 36} : Rect{0, 0, 64, 36}), "")
        << "output frame " << f;
  }
}

// Without --fit, -s only sets the canvas: pictures are drawn at its top-left at 1:1, cut off
// where the canvas is smaller, and the rest of a larger canvas is the window's.
TEST(RenderFit, WithoutFitTheSizeIsTheWindowsCanvas) {
  TempDir dir("duvo-render-fit");
  const std::string source = dir.file("clip.mkv");
  ASSERT_TRUE(makeBrightSource(source, 64, 48, 4, {"-c:v", "ffv1", "-pix_fmt", "bgr0"}));
  const std::vector<DibImage> frames = decodeWithFfmpeg(source);
  ASSERT_EQ(frames.size(), 4u);
  for (const auto& [width, height] : {std::pair{80, 60}, std::pair{40, 30}}) {
    SCOPED_TRACE(sizeText(width, height));
    const std::string out = dir.file("window" + sizeText(width, height) + ".avi");
    const ProgramResult run = runRender({"-s", sizeText(width, height), source, source, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<DibImage> rendered = decodeWithFfmpeg(out);
    ASSERT_EQ(rendered.size(), 3u);
    const Rect drawn{0, 0, std::min(width, 64), std::min(height, 48)};
    for (size_t f = 0; f < rendered.size(); ++f) {
      EXPECT_TRUE(samePixels(cropped(rendered[f], drawn), cropped(frames[f + 1], drawn))) << "output frame " << f;
      EXPECT_EQ(placementFault(rendered[f], drawn), "") << "output frame " << f;
    }
  }
}

// A size that is no size is a usage error; one the codec cannot take is refused before anything
// is written, naming the codec and the size.
TEST(RenderFit, TheSizeIsChecked) {
  TempDir dir("duvo-render-fit");
  const std::string source = dir.file("clip.mp4");
  ASSERT_TRUE(makeBrightSource(source, 64, 48, 3, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  const std::string out = dir.file("out.mp4");
  struct Case {
    std::string size;
    std::string message;
  };
  const std::string range = "width and height must be from 1 to 16384";
  const std::string form = "expected WIDTHxHEIGHT in pixels, e.g. 1280x720";
  const Case usage[] = {{"0x480", range},         {"640x0", range},   {"16385x100", range},
                        {"99999999999x1", range}, {"640", form},      {"640x", form},
                        {"x480", form},           {"-640x480", form}, {"640x480x2", form},
                        {"640 x480", form},       {"", form}};
  for (const Case& c : usage) {
    const ProgramResult run = runRender({"-s", c.size, source, source, "-o", out});
    EXPECT_EQ(run.exitCode, 2) << c.size;
    EXPECT_EQ(linesOf(run.err).at(0), "duvo-render: invalid size '" + c.size + "': " + c.message);
  }
  // H.264 in 4:2:0 takes even sizes only.
  for (const std::string size : {"641x480", "640x359"}) {
    const ProgramResult run = runRender({"--fit", "-s", size, "-c", "H264", source, source, "-o", out});
    EXPECT_EQ(run.exitCode, 1) << size;
    EXPECT_NE(run.err.find("H.264"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": it takes even sizes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(size.substr(0, 3) + " x " + size.substr(4)), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << size;
  }
}

// The scaled reading writes exactly the image it is given room for, at widths libswscale does
// not write whole blocks of: a byte past the end faults at once.
TEST(RenderFit, ScaledFramesStayInsideTheirImage) {
  TempDir dir("duvo-render-fit");
  const std::string yuv = dir.file("yuv.mp4"), rgb = dir.file("rgb.mkv"), turned = dir.file("turned.mp4");
  ASSERT_TRUE(makeBrightSource(yuv, 96, 64, 2, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  ASSERT_TRUE(makeBrightSource(rgb, 96, 64, 2, {"-c:v", "ffv1", "-pix_fmt", "bgr0"}));
  ASSERT_TRUE(makeRotatedCopy(yuv, turned, 90));
  for (const std::string& path : {yuv, rgb, turned}) {
    std::string reason;
    std::unique_ptr<media::MovieSource> movie = media::MovieSource::open(path, reason);
    ASSERT_TRUE(movie) << reason;
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{1, 250}, std::pair{250, 1}, std::pair{3, 7},
                                        std::pair{65, 33}, std::pair{101, 77}, std::pair{127, 2}}) {
      SCOPED_TRACE(path + " at " + sizeText(width, height));
      GuardedBuffer image(static_cast<size_t>(DibRowBytes(width, 24)) * height, 0);
      EXPECT_TRUE(movie->read(1, width, height, image.data()));
      // Every pixel written (the buffer was black), and bright: the whole picture was scaled into it.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = image.data() + static_cast<size_t>(DibRowBytes(width, 24)) * y + x * 3;
          ASSERT_GE(std::max({p[0], p[1], p[2]}), 32) << sizeText(x, y);
        }
    }
  }
}

}  // namespace duvo::test::render::render_fit
