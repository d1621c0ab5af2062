// What a render chooses when the user does not, and what it tells: the output's frame rate, the
// codec a container gets, the warning for a codec that is slow at the size on the machine, and the line
// that closes a finished run.
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <regex>

#include "media/movie/movie_codecs.h"
#include "render/CodecTable.h"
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

// A codec that encodes only a few frames a second at the size says so before the first frame,
// once; at a size where it is quick, nothing is said. Cinepak works on one core, so that what
// it is told does not depend on the machine's.
TEST(RenderChoices, ASlowCodecIsNamedWhenItStarts) {
  TempDir dir("duvo-render-slow");
  const auto large = makeChoiceSources(dir, 320, 240, 2);
  TempDir smallDir("duvo-render-slow-small");
  const auto small = makeChoiceSources(smallDir, 64, 48, 2);
  const std::string out = dir.file("out.avi");

  const ProgramResult slow = runRender({"--no-progress", "-c", "cvid", large.first, large.second, "-o", out});
  ASSERT_EQ(slow.exitCode, 0) << slow.err;
  const std::vector<std::string> lines = linesOf(slow.err);
  ASSERT_EQ(lines.size(), 2u) << slow.err;
  EXPECT_EQ(lines[0],
            "duvo-render: warning: Cinepak (cvid) is slow at 320 x 240, on the one core it uses (a few frames a "
            "second); MJPG or H264 encode far faster");
  EXPECT_EQ(lines[1].rfind("duvo-render: wrote ", 0), 0u);

  const ProgramResult quick = runRender({"--no-progress", "-y", "-c", "cvid", small.first, small.second, "-o", out});
  ASSERT_EQ(quick.exitCode, 0) << quick.err;
  EXPECT_EQ(linesOf(quick.err).size(), 1u) << quick.err;
}

// Slow is judged by the cores the process may use, for a codec whose threads share the work,
// and by the frame size; a codec's name is said once, with its code where the name lacks it.
TEST(RenderChoices, SlowIsJudgedByTheCoresAndTheSize) {
  const auto codec = [](const char* code) {
    const media::MovieCodec* found = media::findMovieCodec(code);
    EXPECT_NE(found, nullptr) << code;
    return found ? *found : media::MovieCodec{};
  };
  const std::string faster = "; MJPG or H264 encode far faster";
  struct Case {
    const char* code;
    int width, height, cores;
    std::string says;  // empty: nothing
  } cases[] = {
      // On four cores x265 encodes 1080p at some 40 frames a second.
      {"HEVC", 1920, 1080, 4, ""},
      {"HEVC", 1920, 1080, 1, "HEVC (x265) is slow at 1920 x 1080 on one core (a few frames a second)" + faster},
      {"HEVC", 3840, 2160, 2, "HEVC (x265) is slow at 3840 x 2160 on 2 cores (a few frames a second)" + faster},
      {"HEVC", 3840, 2160, 16, ""},
      {"apch", 1920, 1080, 2,
       "ProRes 422 HQ (apch) is slow at 1920 x 1080 on 2 cores (a few frames a second)" + faster},
      {"apch", 1920, 1080, 8, ""},
      // One core whatever the machine has.
      {"cvid", 1280, 720, 16,
       "Cinepak (cvid) is very slow at 1280 x 720, on the one core it uses (seconds a frame)" + faster},
      {"cvid", 160, 120, 1, ""},
      {"MSVC", 3840, 2160, 64,
       "Microsoft Video 1 (MSVC) is slow at 3840 x 2160, on the one core it uses (a few frames a second)" + faster},
      {"MSVC", 1280, 720, 1, ""},
      {"H264", 7680, 4320, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.width) + " x " + std::to_string(c.height) + " on " +
                 std::to_string(c.cores));
    EXPECT_EQ(duvo::render::slowCodecWarning(codec(c.code), c.width, c.height, c.cores), c.says);
  }
  // The list names the smallest usual size from which each is slow.
  const std::string list = duvo::render::codecListText(1);
  for (const char* line : {"  old players; sizes in multiples of 4; slow from 320 x 240\n",
                           "  smaller than H.264, newer players; MP4, MOV and Matroska; slow from 1920 x 1080 on one "
                           "core\n"})
    EXPECT_NE(list.find(line), std::string::npos) << line << list;
  // On very many cores, at none of them.
  EXPECT_EQ(duvo::render::codecListText(256).find("Matroska; slow"), std::string::npos);
}

// The cores counted are the ones the process may run on, as taskset or a container sets them.
TEST(RenderChoices, TheCoresCountedAreTheOnesAllowed) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(media::usableCores(), CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int counted = media::usableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(counted, 1);
}

}  // namespace duvo::test::render::render_choices
