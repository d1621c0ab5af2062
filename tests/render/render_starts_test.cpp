// A start for each source and a section of the output: which frames land where, what the command
// line refuses, and that a section far into a source is found by seeking, with the same frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/RenderOptions.h"
#include "render_fixture.h"
#include "support/ffmpeg_peer.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_starts {

using duvo::render::RenderOptions;

bool parse(std::vector<std::string> args, RenderOptions& options, std::string& error) {
  args.insert(args.begin(), "duvo-render");
  for (const char* operand : {"a.mp4", "b.mp4", "-o", "out.mkv"}) args.push_back(operand);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return duvo::render::parseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RenderStarts, TimesAreReadAsSecondsStampsAndFrames) {
  struct Case {
    std::vector<std::string> args;
    int64_t firstMicroseconds, secondFrames;
    bool firstNegative;
  };
  const Case cases[] = {
      {{"--first-start=1.5"}, 1500000, 0, false},
      {{"--first-start", "00:01:02.500"}, 62500000, 0, false},
      {{"--first-start=01:02.5", "--second-start=12f"}, 62500000, 12, false},
      {{"--first-start", "-0.25"}, 250000, 0, true},
      {{"--first-start=0.0333333"}, 33333, 0, false},
  };
  for (const Case& c : cases) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse(c.args, options, error)) << c.args[0] << ": " << error;
    EXPECT_EQ(options.request.sources[0].start.microseconds, c.firstMicroseconds) << c.args[0];
    EXPECT_EQ(options.request.sources[0].start.negative, c.firstNegative) << c.args[0];
    EXPECT_EQ(options.request.sources[1].start.count, c.secondFrames) << c.args[0];
  }
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(parse({"-ss", "1:00", "-t", "10", "-frames:v", "25"}, options, error)) << error;
  EXPECT_EQ(options.request.section.start.microseconds, 60000000);
  EXPECT_EQ(options.request.section.duration.microseconds, 10000000);
  EXPECT_EQ(options.request.section.frames, 25);
  ASSERT_TRUE(parse({"-to", "30f", "-vframes", "3"}, options, error)) << error;
  EXPECT_TRUE(options.request.section.end.inFrames);
  EXPECT_EQ(options.request.section.end.count, 30);
  EXPECT_EQ(options.request.section.frames, 3);
}

TEST(RenderStarts, MalformedTimesAreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong = {{"--first-start=1:99"},
                                                       {"--second-start=abc"},
                                                       {"--first-start=1.5f"},
                                                       {"--first-start=1:02:03:04"},
                                                       {"-ss", "-1"},
                                                       {"-t", "0"},
                                                       {"-t", "1", "-to", "2"},
                                                       {"-ss", "5", "-to", "4"},
                                                       {"-frames:v", "0"},
                                                       {"-vframes", "x"},
                                                       {"--first-start=999999999"}};
  for (const auto& args : wrong) {
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(parse(args, options, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
  const ProgramResult missing = runRender({"a.mp4", "b.mp4", "-o", "out.mkv", "-ss"});
  EXPECT_EQ(missing.exitCode, 2) << missing.err;
  EXPECT_NE(missing.err.find("'-ss' requires an argument"), std::string::npos) << missing.err;
}

bool sameImage(const DibImage& a, const DibImage& b) { return a.width == b.width && a.bytes == b.bytes; }

// Lossless sources and output: each output frame is exactly the source frame the starts and the
// section say, from the source the alternation says.
TEST(RenderStarts, StartsAndSectionPickTheFrames) {
  TempDir dir("duvo-render-starts");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv"), out = dir.file("out.mkv");
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 30}, {second, 1, 64, 48, 30}}, kLossless));
  const std::vector<DibImage> firstFrames = decodeWithFfmpeg(first), secondFrames = decodeWithFfmpeg(second);
  ASSERT_EQ(firstFrames.size(), 30u);

  struct Case {
    std::vector<std::string> args;
    long firstShift, secondShift;  // alternation frame f shows source frame f + shift (at least 0)
    long from, frames;             // the output frames written, counted from 0
  };
  const Case cases[] = {
      {{"--first-start=3f", "--second-start=2f"}, 3, 2, 0, 27},
      {{"--first-start=0.1", "-ss", "5f", "-frames:v", "6"}, 3, 0, 5, 6},  // 0.1 s at 30 fps: frame 3
      {{"--second-start=-4f", "-ss", "0.1", "-t", "0.2"}, 0, -4, 3, 6},    // SECOND delayed 4 frames
      {{"--conform", "--second-start", "-00:00.1", "-to", "10f"}, 0, -3, 0, 10},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-n", "2", "-c", "FFV1", "-y", first, second, "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << c.args[0] << ": " << result.err;
    const std::vector<DibImage> made = decodeWithFfmpeg(out);
    ASSERT_EQ(static_cast<long>(made.size()), c.frames) << c.args[0];
    for (long k = 0; k < c.frames; ++k) {
      const long f = 1 + c.from + k;
      const bool fromSecond = ((f - 1) / 2) % 2 == 0;
      const long frame = std::max(0L, f + (fromSecond ? c.secondShift : c.firstShift));
      const std::vector<DibImage>& frames = fromSecond ? secondFrames : firstFrames;
      // Past a source's end its turns hold the picture before.
      const DibImage& expected = frame < static_cast<long>(frames.size()) ? frames[static_cast<size_t>(frame)]
                                                                          : made[static_cast<size_t>(k - 1)];
      EXPECT_TRUE(sameImage(made[static_cast<size_t>(k)], expected)) << c.args[0] << ": output frame " << k;
    }
  }
}

TEST(RenderStarts, StartsAndSectionsPastTheEndAreRefused) {
  TempDir dir("duvo-render-starts-end");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv"), out = dir.file("out.mkv");
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 10}, {second, 1, 64, 48, 10}}, kLossless));
  const std::vector<std::vector<std::string>> pastTheEnd = {
      {"--first-start=10f"}, {"--second-start=1"}, {"--conform", "--second-start=12f"}, {"-ss", "9f"}};
  for (const auto& extra : pastTheEnd) {
    std::vector<std::string> args = {first, second, "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramResult result = runRender(args);
    EXPECT_EQ(result.exitCode, 1) << extra[0] << ": " << result.err;
    EXPECT_NE(result.err.find("end"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << extra[0];
  }
}

// A section far into an H.264 source (key frames every 25 frames, B-frames) reads it from the key
// frame before it: its frames are the ones a render of the whole source gives there.
TEST(RenderStarts, ASectionFarInIsTheWholeRendersFrames) {
  TempDir dir("duvo-render-starts-seek");
  const std::string source = dir.file("long.mp4"), whole = dir.file("whole.mkv"), part = dir.file("part.mkv");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30", "-frames:v", "700", "-c:v", "libx264",
                         "-g", "25", "-bf", "2", "-pix_fmt", "yuv420p", source}));
  const ProgramResult all = runRender({"-n", "3", "-c", "FFV1", source, source, "-o", whole});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  const ProgramResult section =
      runRender({"-n", "3", "-c", "FFV1", "--second-start=7f", "-ss", "20", "-t", "0.5", source, source, "-o", part});
  ASSERT_EQ(section.exitCode, 0) << section.err;
  EXPECT_NE(section.err.find("15 frames (output frames 601 to 615 of 692, from 20 s)"), std::string::npos)
      << section.err;
  EXPECT_NE(section.err.find("SECOND at its frame 7 (0.233 s)"), std::string::npos) << section.err;
  const std::vector<DibImage> wholeFrames = decodeWithFfmpeg(whole), partFrames = decodeWithFfmpeg(part);
  ASSERT_EQ(partFrames.size(), 15u);
  ASSERT_EQ(wholeFrames.size(), 699u);
  for (size_t k = 0; k < partFrames.size(); ++k) {
    const long f = 601 + static_cast<long>(k);
    // SECOND's turns are 7 frames on in the section, FIRST's as in the whole render.
    const bool fromSecond = ((f - 1) / 3) % 2 == 0;
    const size_t at = static_cast<size_t>(f - 1 + (fromSecond ? 7 : 0));
    EXPECT_TRUE(sameImage(partFrames[k], wholeFrames[at])) << "output frame " << k;
  }
}

}  // namespace duvo::test::render::render_starts
