// What a render chooses when the user does not, and what it tells: the output's frame rate, the
// codec a container gets, the warning for a codec that is very slow at the size, and the line
// that closes a finished run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_choices {

struct Sources {
  std::string first;
  std::string second;
};

// Two small sources of `frames` frames each, at width x height: H.264, or FFV1 at sizes that
// H.264's 4:2:0 does not take.
Sources makeChoiceSources(TempDir& dir, int width, int height, int frames) {
  const bool even = width % 2 == 0 && height % 2 == 0;
  const std::string extension = even ? ".mp4" : ".mkv";
  Sources sources{dir.file("first" + extension), dir.file("second" + extension)};
  EXPECT_TRUE(makeSources({{sources.first, 0, width, height, frames}, {sources.second, 1, width, height, frames}},
                          even ? kH264 : kLossless));
  return sources;
}

// The one video stream of a render's output, which must hold `frames` frames; empty when the
// render or the probe failed (and the test fails).
ProbedStream renderedStream(const std::vector<std::string>& args, const std::string& out, long frames) {
  const ProgramResult result = runRender(args);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<ProbedStream> streams = probeStreams(out);
  EXPECT_EQ(streams.size(), 1u);
  EXPECT_EQ(countFrames(out), frames);
  return streams.empty() ? ProbedStream{} : streams[0];
}

using render_choices::makeChoiceSources;
using render_choices::renderedStream;

// -r sets the rate every container stores, NTSC's as the fraction its decimal stands for; the
// frames stay the ones taken by number.
TEST(RenderChoices, TheOutputHasTheRateAsked) {
  TempDir dir("duvo-render-rate");
  const auto sources = makeChoiceSources(dir, 64, 48, 9);
  struct Case {
    const char* given;
    const char* output;
    const char* stored;  // ffprobe's r_frame_rate
  } cases[] = {
      {"25", "out.avi", "25/1"},           {"30000/1001", "out.mp4", "30000/1001"}, {"29.97", "out.avi", "30000/1001"},
      {"23.976", "out.mkv", "24000/1001"}, {"119.88", "out.mov", "120000/1001"},    {"60", "out.mkv", "60/1"},
      {"12.5", "out.mov", "25/2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("-r ") + c.given + " into " + c.output);
    const std::string out = dir.file(c.output);
    const std::vector<std::string> args = {"-y", "-q", "80", "-r", c.given, sources.first, sources.second, "-o", out};
    EXPECT_EQ(renderedStream(args, out, 8).frameRate, c.stored);
  }
}

// Without -c an AVI file gets the window's first choice, and the other containers H.264, or the
// first compressing codec that takes a size H.264 does not.
TEST(RenderChoices, TheContainerChoosesTheCodec) {
  TempDir dir("duvo-render-default-codec");
  const auto even = makeChoiceSources(dir, 64, 48, 3);
  TempDir oddDir("duvo-render-default-codec-odd");
  const auto odd = makeChoiceSources(oddDir, 63, 47, 3);
  struct Case {
    const render_choices::Sources* sources;
    const char* output;
    const char* codec;
  } cases[] = {{&even, "out.avi", "rawvideo"}, {&even, "out.mp4", "h264"},    {&even, "out.mov", "h264"},
               {&even, "out.mkv", "h264"},     {&odd, "out.avi", "rawvideo"}, {&odd, "out.mp4", "mjpeg"},
               {&odd, "out.mkv", "mjpeg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sources->first + " into " + c.output);
    const std::string out = dir.file(c.output);
    EXPECT_EQ(renderedStream({"-y", c.sources->first, c.sources->second, "-o", out}, out, 2).codecName, c.codec);
  }
}

// A finished run says what it made, in one line whose figures are the file's; --no-progress keeps
// it and --quiet leaves standard error empty.
TEST(RenderChoices, AFinishedRunClosesWithOneLine) {
  TempDir dir("duvo-render-closing");
  const auto sources = makeChoiceSources(dir, 64, 48, 6);
  const std::string out = dir.file("both.mp4");
  const ProgramResult result = runRender({"--no-progress", "-r", "25", sources.first, sources.second, "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const std::string bytes = std::to_string(std::filesystem::file_size(out));
  const std::regex line(
      "duvo-render: wrote " + std::regex_replace(out, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
      ": 5 frames, 64 x 48 at 25 fps, H264, [0-9.]+ kB \\(" + bytes + " bytes\\) in [0-9]+(\\.[0-9])? s\n");
  // The 30 fps sources are each warned about first (render_conform_test.cpp); then the line.
  std::string closing;
  for (const std::string& l : linesOf(result.err))
    if (l.rfind("duvo-render: warning: ", 0) != 0) closing += l + "\n";
  EXPECT_TRUE(std::regex_match(closing, line)) << result.err;

  const ProgramResult quiet = runRender({"--quiet", "-y", sources.first, sources.second, "-o", out});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(countFrames(out), 5);
  // Errors still speak.
  const ProgramResult refused = runRender({"--quiet", sources.first, sources.second, "-o", out});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
}

// A codec known to take far longer than real time at the size says so before the first frame,
// once; at a size where it is quick, nothing is said.
TEST(RenderChoices, AVerySlowCodecIsNamedWhenItStarts) {
  TempDir dir("duvo-render-slow");
  const auto large = makeChoiceSources(dir, 1280, 720, 2);
  TempDir smallDir("duvo-render-slow-small");
  const auto small = makeChoiceSources(smallDir, 64, 48, 2);
  const std::string out = dir.file("out.avi");

  const ProgramResult slow = runRender({"--no-progress", "-c", "MSVC", large.first, large.second, "-o", out});
  ASSERT_EQ(slow.exitCode, 0) << slow.err;
  const std::vector<std::string> lines = linesOf(slow.err);
  ASSERT_EQ(lines.size(), 2u) << slow.err;
  EXPECT_EQ(lines[0],
            "duvo-render: warning: Microsoft Video 1 (MSVC) is slow (a few frames a second) at 1280 x 720; "
            "MJPG or H264 encode far faster");
  EXPECT_EQ(lines[1].rfind("duvo-render: wrote ", 0), 0u);

  const ProgramResult quick = runRender({"--no-progress", "-y", "-c", "MSVC", small.first, small.second, "-o", out});
  ASSERT_EQ(quick.exitCode, 0) << quick.err;
  EXPECT_EQ(linesOf(quick.err).size(), 1u) << quick.err;
}

}  // namespace duvo::test::render::render_choices
