// duvo-render --labels: each frame names its source in a box in a corner, drawn after fitting,
// and nothing outside that box changes, to the bit, whichever way the pictures went to the
// encoder. The text is drawn as it is written (drawtext's markup never acts), Japanese names show
// as Japanese, and the details (frame number, time, picture type) are ffprobe's for the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "media/movie/movie.h"
#include "render/FrameLabel.h"
#include "render/RenderOptions.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_labels {

// Ramps from 64 to 191, so that the box's darkening changes every pixel under it.
bool makeBrightSource(const std::string& path, int width, int height, int frames,
                      const std::vector<std::string>& encoding) {
  std::vector<std::string> args = {"-f",
                                   "lavfi",
                                   "-i",
                                   "nullsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                       ":rate=30,format=gbrp,geq=r='64+mod(X*4+N*23\\,128)':g='64+mod(Y*5+N*41\\,128)'"
                                       ":b='64+mod(X+Y+N*20\\,128)'",
                                   "-frames:v",
                                   std::to_string(frames)};
  args.insert(args.end(), encoding.begin(), encoding.end());
  args.push_back(path);
  return runFfmpeg(args);
}

// The pixels of a bottom-up 24-bit image that differ between two of the same size, as a box
// from the top-left, and how many differ.
struct Difference {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when none differ
  long count = 0;
};
Difference differenceOf(const DibImage& a, const DibImage& b) {
  Difference d;
  d.left = a.width;
  d.top = a.height;
  const size_t row = (static_cast<size_t>(a.width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t at = static_cast<size_t>(a.height - 1 - y) * row + static_cast<size_t>(x) * 3;
      if (std::equal(&a.bytes[at], &a.bytes[at] + 3, &b.bytes[at])) continue;
      ++d.count;
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
    }
  }
  return d;
}

media::LabelBox expectedBox(int width, int height, media::LabelCorner corner, const std::string& text) {
  media::MovieLabel label(width, height, corner);
  media::LabelBox box;
  EXPECT_TRUE(label.boxOf(text, box));
  return box;
}

// Every frame of a labelled render against the same render without: the pixels that differ are
// the label's box of the frame's source, in the corner asked for, and nearly all of it (the
// half-transparent box darkens every pixel; a few under the letters may come back to theirs).
TEST(RenderLabels, OutsideTheBoxEveryPixelIsTheUnlabelledRenders) {
  TempDir dir("duvo-render-labels");
  struct Case {
    const char* name;
    std::vector<std::string> encoding;  // the sources'
    int width, height;
    std::vector<std::string> options;
    const char* position;  // --label-position's
    media::LabelCorner corner;
  };
  const std::vector<std::string> yuv420 = {"-c:v", "ffv1", "-pix_fmt", "yuv420p"};
  const Case cases[] = {
      // 24-bit images into uncompressed AVI.
      {"images", kLossless, 96, 64, {"-c", "DIB"}, "bottom-right", media::LabelCorner::BottomRight},
      // 4:2:0 pictures as decoded into FFV1, at an odd size: the box keeps off shared chroma.
      {"pictures", yuv420, 97, 65, {"-c", "FFV1"}, "top-left", media::LabelCorner::TopLeft},
      {"pictures-right", yuv420, 97, 65, {"-c", "FFV1"}, "top-right", media::LabelCorner::TopRight},
      // Scaled up to a larger frame: the label is drawn after, at the frame's size.
      {"fitted",
       kLossless,
       80,
       60,
       {"-c", "FFV1", "--fit", "-s", "160x120"},
       "bottom-left",
       media::LabelCorner::BottomLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = dir.file(std::string(c.name) + "-a.mkv"), b = dir.file(std::string(c.name) + "-b.mkv");
    ASSERT_TRUE(makeBrightSource(a, c.width, c.height, 5, c.encoding));
    ASSERT_TRUE(makeBrightSource(b, c.width, c.height, 5, c.encoding));
    const std::string plain = dir.file(std::string(c.name) + "-plain.mkv");
    const std::string labelled = dir.file(std::string(c.name) + "-labelled.mkv");
    std::vector<std::string> args = {"-n", "1", a, b, "-o", plain};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(runRender(args).exitCode, 0);
    args[5] = labelled;
    args.insert(args.end(), {"--labels", std::string("--label-position=") + c.position});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<DibImage> without = decodeWithFfmpeg(plain), with = decodeWithFfmpeg(labelled);
    ASSERT_EQ(with.size(), 4u);
    ASSERT_EQ(without.size(), 4u);
    const int width = with[0].width, height = with[0].height;
    for (size_t i = 0; i < with.size(); ++i) {
      // SECOND first, with N = 1.
      const std::string name = duvo::render::labelName(i % 2 == 0 ? b : a);
      const media::LabelBox box = expectedBox(width, height, c.corner, name);
      ASSERT_FALSE(box.empty());
      const Difference d = differenceOf(with[i], without[i]);
      EXPECT_EQ(d.left, box.x) << "frame " << i;
      EXPECT_EQ(d.top, box.y) << "frame " << i;
      EXPECT_EQ(d.right, box.x + box.width - 1) << "frame " << i;
      EXPECT_EQ(d.bottom, box.y + box.height - 1) << "frame " << i;
      EXPECT_GT(d.count, static_cast<long>(box.width) * box.height * 9 / 10) << "frame " << i;
    }
  }
}

// 10-bit 4:2:0 sources go to FFV1 as decoded, and come back from ffmpeg as they were coded: the
// samples of every plane outside the label's box are the unlabelled render's, inside its luma
// is darkened.
TEST(RenderLabels, PicturesAsDecodedChangeOnlyInTheBox) {
  TempDir dir("duvo-render-labels-deep");
  const int width = 97, height = 65;
  const std::string a = dir.file("a.mkv"), b = dir.file("b.mkv");
  const std::vector<std::string> deep = {"-c:v", "ffv1", "-pix_fmt", "yuv420p10le"};
  ASSERT_TRUE(makeBrightSource(a, width, height, 5, deep));
  ASSERT_TRUE(makeBrightSource(b, width, height, 5, deep));
  const std::string plain = dir.file("plain.mkv"), labelled = dir.file("labelled.mkv");
  ASSERT_EQ(runRender({"-n", "1", "-c", "FFV1", a, b, "-o", plain}).exitCode, 0);
  ASSERT_EQ(runRender({"-n", "1", "-c", "FFV1", "--labels", a, b, "-o", labelled}).exitCode, 0);
  const auto planes = [](const std::string& path) {
    return runProgram(
               {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "yuv420p10le", "-"})
        .out;
  };
  const std::string without = planes(plain), with = planes(labelled);
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  const size_t frameBytes = 2 * (static_cast<size_t>(width) * height + 2 * chromaWidth * chromaHeight);
  ASSERT_EQ(with.size(), 4 * frameBytes);
  ASSERT_EQ(without.size(), with.size());
  for (size_t i = 0; i < 4; ++i) {
    const media::LabelBox box =
        expectedBox(width, height, media::LabelCorner::TopLeft, duvo::render::labelName(i % 2 == 0 ? b : a));
    long outside = 0, inside = 0;
    size_t at = i * frameBytes;
    for (int plane = 0; plane < 3; ++plane) {
      const int shift = plane == 0 ? 0 : 1;
      const int columns = plane == 0 ? width : chromaWidth, rows = plane == 0 ? height : chromaHeight;
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x, at += 2) {
          const bool in = (x << shift) >= box.x && (x << shift) < box.x + box.width && (y << shift) >= box.y &&
                          (y << shift) < box.y + box.height;
          const bool changed = with.compare(at, 2, without, at, 2) != 0;
          outside += !in && changed;
          inside += in && plane == 0 && changed;
        }
      }
    }
    EXPECT_EQ(outside, 0) << "frame " << i;
    EXPECT_GT(inside, static_cast<long>(box.width) * box.height * 9 / 10) << "frame " << i;
  }
}

// In a rotation of three, each frame carries the name of its own source: the third's as given,
// the others' file names.
TEST(RenderLabels, EachOfThreeSourcesIsNamed) {
  TempDir dir("duvo-render-labels-three");
  const std::string a = dir.file("a.mkv"), b = dir.file("b.mkv"), c = dir.file("c.mkv");
  for (const std::string& source : {a, b, c}) ASSERT_TRUE(makeBrightSource(source, 160, 64, 7, kLossless));
  const std::string plain = dir.file("plain.mkv"), labelled = dir.file("labelled.mkv");
  ASSERT_EQ(runRender({"-n", "1", "-c", "FFV1", a, b, c, "-o", plain}).exitCode, 0);
  const ProgramResult result = runRender({"-n", "1", "-c", "FFV1", "--label=3=the third", a, b, c, "-o", labelled});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<DibImage> without = decodeWithFfmpeg(plain), with = decodeWithFfmpeg(labelled);
  ASSERT_EQ(with.size(), 6u);
  ASSERT_EQ(without.size(), 6u);
  const std::string names[] = {"b.mkv", "the third", "a.mkv"};
  for (size_t i = 0; i < with.size(); ++i) {
    const media::LabelBox box = expectedBox(160, 64, media::LabelCorner::TopLeft, names[i % 3]);
    const Difference d = differenceOf(with[i], without[i]);
    EXPECT_EQ(d.right - d.left + 1, box.width) << "frame " << i << ", " << names[i % 3];
    EXPECT_EQ(d.bottom - d.top + 1, box.height) << "frame " << i;
  }
}

// Japanese names are drawn in a Japanese face: two names of the same length draw different
// letters where a face without them would draw the same empty boxes. And a text is drawn as it
// is written: drawtext's markup ('%{n}', ':', '\', quotes) takes the room of as many letters.
TEST(RenderLabels, TextIsDrawnAsWritten) {
  const int width = 320, height = 240;
  media::MovieLabel label(width, height, media::LabelCorner::TopLeft);
  const size_t bytes = media::bgr24ImageBytes(width, height);
  std::vector<uint8_t> tokyo(bytes, 128), osaka(bytes, 128);
  ASSERT_TRUE(label.drawIntoImage("東京.mp4", tokyo.data()));
  ASSERT_TRUE(label.drawIntoImage("大阪.mp4", osaka.data()));
  EXPECT_NE(tokyo, osaka);
  media::LabelBox japanese, latin, marked, plain;
  ASSERT_TRUE(label.boxOf("東京.mp4", japanese));
  ASSERT_TRUE(label.boxOf("abcdefgh", latin));
  // Each of its two letters as wide as two Latin ones, in the window's fixed-width face.
  EXPECT_EQ(japanese.width, latin.width);
  ASSERT_TRUE(label.boxOf("%{n}:\\'%%", marked));
  ASSERT_TRUE(label.boxOf("abcdefghi", plain));
  EXPECT_EQ(marked.width, plain.width);
  EXPECT_GT(marked.width, latin.width);
  // Empty text, no label; a line break is a space.
  media::LabelBox none, broken, spaced;
  ASSERT_TRUE(label.boxOf("", none));
  EXPECT_TRUE(none.empty());
  ASSERT_TRUE(label.boxOf("a\nb", broken));
  ASSERT_TRUE(label.boxOf("a b", spaced));
  EXPECT_EQ(broken.width, spaced.width);
}

// --label-info's details are ffprobe's for the frame shown: a render that gives them draws the
// same pixels as one told the text outright.
TEST(RenderLabels, DetailsAreTheSourcesOwn) {
  TempDir dir("duvo-render-label-details");
  const std::string a = dir.file("a.mp4"), b = dir.file("b.mp4");
  // B-frames, and a key frame every 4.
  const std::vector<std::string> camera = {"-c:v", "libx264", "-bf", "2", "-g", "4", "-pix_fmt", "yuv420p"};
  // Wide enough for the whole text.
  ASSERT_TRUE(makeBrightSource(a, 320, 64, 8, camera));
  ASSERT_TRUE(makeBrightSource(b, 320, 64, 8, camera));
  const ProgramResult probed = runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "frame=pict_type,pts_time", "-of", "csv=p=0", b});
  ASSERT_EQ(probed.exitCode, 0);
  std::vector<std::string> types, times;
  for (const std::string& line : linesOf(probed.out)) {
    // A frame's side data takes a line of its own.
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string time, type;
    std::getline(fields, time, ',');
    std::getline(fields, type, ',');
    times.push_back(time);
    types.push_back(type);
  }
  ASSERT_EQ(types.size(), 8u);
  // With N = 2, output frame 5 (from 1) is SECOND's frame 5, the first of its second turn.
  const std::string detailed = dir.file("detailed.mkv");
  ASSERT_EQ(runRender({"-n", "2", "-c", "FFV1", "--label-info=frame,time,type", a, b, "-o", detailed}).exitCode, 0);
  const double seconds = std::stod(times[5]) - std::stod(times[0]);
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds);
  const std::string told = dir.file("told.mkv");
  const std::string text = "b.mp4  frame 5  " + std::string(time) + " s  " + types[5];
  ASSERT_EQ(runRender({"-n", "2", "-c", "FFV1", "--label-second=" + text, a, b, "-o", told}).exitCode, 0);
  const std::vector<DibImage> fromDetails = decodeWithFfmpeg(detailed), fromText = decodeWithFfmpeg(told);
  ASSERT_EQ(fromDetails.size(), 7u);
  ASSERT_EQ(fromText.size(), 7u);
  EXPECT_EQ(fromDetails[4].bytes, fromText[4].bytes) << text;
  // SECOND's frame 1 says other details.
  EXPECT_NE(fromDetails[0].bytes, fromText[0].bytes);
}

TEST(RenderLabels, OptionsAreCheckedAndNameAnySource) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // empty: accepted
  };
  const Case cases[] = {
      {{"--label-position=middle"}, "invalid label position 'middle'"},
      {{"--label-info=size"}, "invalid label details 'size'"},
      {{"--label-info=frame,"}, "invalid label details 'frame,'"},
      {{"--label=3=c"}, "--label 3=c names the third source, but 2 were given"},
      {{"--label", "x"}, "invalid --label 'x'"},
      {{"--label-first=A: 50%", "--label=2=B='x'"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"duvo-render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"a.mp4", "b.mp4", "-o", "out.mkv"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    duvo::render::RenderOptions options;
    std::string error;
    const bool parsed = duvo::render::parseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(parsed, *c.says == '\0') << c.args[0] << ": " << error;
    if (parsed) {
      EXPECT_TRUE(options.request.labels.shown);
      EXPECT_EQ(options.request.sources[0].label, "A: 50%");
      EXPECT_EQ(options.request.sources[1].label, "B='x'");
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

}  // namespace duvo::test::render::render_labels
