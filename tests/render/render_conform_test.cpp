// duvo-render --conform: each source is brought to the output's frame rate by its frame times
// before the alternation, taking the frames that the ffmpeg program's fps filter takes
// (fps=RATE:round=near); without it, a source of another rate is warned about.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "media/movie/movie_codecs.h"
#include "media/movie/movie_source.h"
#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_conform {

// Saw-tooth ramps moved by the frame number, as makeSources draws them: no two frames of a
// source, nor of the two patterns, are alike, so a frame identifies itself.
const char* const kPatterns[] = {"r='mod(X*4+N*23\\,256)':g='mod(Y*5+N*41\\,256)':b='mod(N*20\\,256)'",
                                 "r='mod(N*29+128\\,256)':g='mod(X*3+N*53\\,256)':b='mod(Y*6+N*31\\,256)'"};

// A 64 x 48 source of `frames` frames at `rate` ("25", "30000/1001"). With `keep`, a select
// expression, only the frames it keeps are stored, at their own times: a variable rate. With
// `audio`, a sound stream beside it; with `showTicks`, an edit list that shows that many ticks
// of the movie's time scale from `mediaTime` in the track's (setEditList); an AVI file's frames
// numbered from `aviStart`.
struct RateSource {
  std::string name = "";  // the file name, whose extension names the container
  std::string rate = "30";
  int frames = 40;
  int pattern = 0;
  std::string keep = "";
  std::vector<std::string> encoding = kH264;
  bool audio = false;
  unsigned showTicks = 0;
  int mediaTime = 0;
  uint32_t aviStart = 0;
};

bool makeRateSource(const std::string& path, const RateSource& source) {
  std::string graph = "nullsrc=size=64x48:rate=" + source.rate + ",format=gbrp,geq=" + kPatterns[source.pattern % 2];
  if (!source.keep.empty()) graph += ",select='" + source.keep + "'";
  std::vector<std::string> args = {"-f", "lavfi", "-i", graph};
  if (source.audio) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=duration=10", "-c:a", "aac", "-shortest"});
  args.insert(args.end(), {"-frames:v", std::to_string(source.frames)});
  if (!source.keep.empty()) args.insert(args.end(), {"-fps_mode", "vfr"});
  args.insert(args.end(), source.encoding.begin(), source.encoding.end());
  args.push_back(path);
  return runFfmpeg(args) && (source.showTicks == 0 || setEditList(path, source.showTicks, source.mediaTime)) &&
         (source.aviStart == 0 || setAviStart(path, source.aviStart));
}

// What ffmpeg's fps filter makes of the source, turned upright and decoded as ffmpeg decodes.
std::vector<DibImage> framesAtRate(const std::string& path, const std::string& rate) {
  return decodeFilteredWithFfmpeg(path, "fps=" + rate + ":round=near", 64, 48);
}

// The number of the source frame each image is exactly; -1 for an image that is none.
std::vector<int> sourceFramesOf(const std::vector<DibImage>& images, const std::vector<DibImage>& source) {
  std::vector<int> numbers;
  for (const DibImage& image : images) {
    const auto same =
        std::find_if(source.begin(), source.end(), [&](const DibImage& s) { return samePixels(s, image); });
    numbers.push_back(same == source.end() ? -1 : static_cast<int>(same - source.begin()));
  }
  return numbers;
}

// Rendered alone (the source as both FIRST and SECOND), a conformed source's frames are those
// of the fps filter, the first one left out as the window leaves it out.
TEST(RenderConform, TakesTheFramesFfmpegsFpsFilterTakes) {
  TempDir dir("duvo-render-conform");
  // Phone and camera rates, B-frames and the containers they come in; an AVI file, whose
  // frames are numbered by its samples, and one that starts at frame 1, which the ffmpeg
  // program shows a frame late; a variable rate, from 60 fps with frames left out irregularly
  // and a run kept whole; an edit list that leaves out the first frames; MPEG-TS,
  // whose sound starts before its pictures and whose times start far from 0.
  const RateSource sources[] = {
      {.name = "pal.mp4", .rate = "25"},
      {.name = "phone60.mkv", .rate = "60", .frames = 60},
      {.name = "ntsc.mov", .rate = "30000/1001", .frames = 45},
      {.name = "camera25.avi", .rate = "25", .frames = 30, .encoding = kMjpeg},
      {.name = "cut25.avi", .rate = "25", .frames = 30, .encoding = kMjpeg, .aviStart = 1},
      {.name = "variable.mp4",
       .rate = "60",
       .frames = 45,
       .keep = "not(mod(n\\,3))+eq(mod(n\\,7)\\,1)+between(n\\,40\\,48)"},
      {.name = "trimmed.mp4", .rate = "25", .showTicks = 1000, .mediaTime = 1024},
      {.name = "broadcast.ts", .rate = "50", .frames = 50, .audio = true},
  };
  for (const RateSource& source : sources) {
    SCOPED_TRACE(source.name);
    const std::string path = dir.file(source.name);
    ASSERT_TRUE(makeRateSource(path, source));
    const std::string out = dir.file(source.name + "-conformed.avi");
    const ProgramResult run = runRender({"--conform", path, path, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;

    const std::vector<DibImage> stored = decodeWithFfmpeg(path);
    const std::vector<DibImage> filtered = framesAtRate(path, "30");
    ASSERT_GT(filtered.size(), 2u);
    const std::vector<int> wanted = sourceFramesOf({filtered.begin() + 1, filtered.end()}, stored);
    ASSERT_EQ(std::count(wanted.begin(), wanted.end(), -1), 0);
    EXPECT_EQ(sourceFramesOf(decodeWithFfmpeg(out), stored), wanted);
  }
}

// The alternation runs on the conformed frames: SECOND's conformed length sets the output's,
// frame f comes from the source the interval says, and a frame FIRST lacks leaves the frame
// before it in place. At the default 30 fps and at another output rate.
TEST(RenderConform, AlternatesBetweenConformedSources) {
  TempDir dir("duvo-render-conform");
  const std::string first = dir.file("first25.mp4"), second = dir.file("second60.mkv");
  ASSERT_TRUE(makeRateSource(first, {.rate = "25", .frames = 20}));
  ASSERT_TRUE(makeRateSource(second, {.rate = "60", .frames = 70, .pattern = 1}));
  struct Case {
    std::vector<std::string> rateArgs;
    std::string rate;
    int interval;
  };
  for (const Case& c : {Case{{}, "30", 4}, Case{{"-r", "24"}, "24", 3}}) {
    SCOPED_TRACE("rate " + c.rate);
    const std::string out = dir.file("alternated" + c.rate + ".avi");
    std::vector<std::string> args = {"--conform", "-n", std::to_string(c.interval), first, second, "-o", out};
    args.insert(args.end(), c.rateArgs.begin(), c.rateArgs.end());
    const ProgramResult run = runRender(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<DibImage> fromFirst = framesAtRate(first, c.rate);
    const std::vector<DibImage> fromSecond = framesAtRate(second, c.rate);
    // FIRST runs out before SECOND: its last frames are not there.
    ASSERT_LT(fromFirst.size() + c.interval, fromSecond.size());
    const std::vector<DibImage> rendered = decodeWithFfmpeg(out);
    ASSERT_EQ(rendered.size(), fromSecond.size() - 1);
    const DibImage* shown = nullptr;
    for (size_t f = 1; f < fromSecond.size(); ++f) {
      const bool second = ((f - 1) / c.interval) % 2 == 0;
      if (second)
        shown = &fromSecond[f];
      else if (f < fromFirst.size())
        shown = &fromFirst[f];
      EXPECT_EQ(columnsDiffer(rendered[f - 1], *shown, 0), "") << "output frame " << f;
    }
  }
}

// A source whose rate is more than 1% off the output's is named in one line of warning, which
// says what happens to it and how to keep its timing; --conform and --quiet leave it out.
TEST(RenderConform, ASourceOfAnotherRateIsWarnedAbout) {
  TempDir dir("duvo-render-conform");
  const std::string at60 = dir.file("day.mp4"), at25 = dir.file("pal.mp4"), at30 = dir.file("thirty.mp4"),
                    atNtsc = dir.file("ntsc.mp4");
  ASSERT_TRUE(makeRateSource(at60, {.rate = "60", .frames = 6}));
  ASSERT_TRUE(makeRateSource(at25, {.rate = "25", .frames = 6}));
  ASSERT_TRUE(makeRateSource(at30, {.rate = "30", .frames = 6}));
  ASSERT_TRUE(makeRateSource(atNtsc, {.rate = "30000/1001", .frames = 6}));
  const std::string tail = " (--conform keeps its timing)";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {{at60, at60}, {at60 + " is 60 fps and the output 30 fps: taken frame by frame it plays at half speed" + tail}},
      {{at25, at30},
       {at25 +
        " is 25 fps and the output 30 fps: taken frame by frame it plays 1.2 times as fast and drifts from "
        "the other source" +
        tail}},
      {{at30, at60, "-r", "60"},
       {at30 +
        " is 30 fps and the output 60 fps: taken frame by frame it plays twice as fast and drifts from the "
        "other source" +
        tail}},
      {{at30, at25, "-r", "24"},
       {at30 +
            " is 30 fps and the output 24 fps: taken frame by frame it plays at 0.8 of its speed and drifts from "
            "the other source" +
            tail,
        at25 +
            " is 25 fps and the output 24 fps: taken frame by frame it plays at 0.96 of its speed and drifts "
            "from the other source" +
            tail}},
      // 29.97 is within 1% of 30.
      {{atNtsc, at30}, {}},
      // Conformed, day.mp4 has 3 frames, fewer than pal.mp4: FIRST has none for its first turn.
      {{"--conform", at60, at25},
       {at60 + " ends before " + at25 +
        ": from frame 5 of the output on, its turns hold the picture shown before them"}},
      {{"--quiet", at60, at25}, {}},
  };
  int run = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    const std::string out = dir.file("out" + std::to_string(run++) + ".avi");
    args.insert(args.end(), {"-o", out});
    const ProgramResult result = runRender(args);
    SCOPED_TRACE(result.err);
    ASSERT_EQ(result.exitCode, 0);
    std::vector<std::string> warnings;
    for (const std::string& line : linesOf(result.err))
      if (line.rfind("duvo-render: warning: ", 0) == 0) warnings.push_back(line.substr(22));
    EXPECT_EQ(warnings, c.warnings);
  }
}

// --conform with --fit and -s, into every codec the build has, each in a container that holds
// it: the output has the canvas's size, the output's rate and SECOND's conformed length.
TEST(RenderConform, WorksWithFitInEveryCodecAndContainer) {
  TempDir dir("duvo-render-conform");
  const std::string first = dir.file("a.mp4"), second = dir.file("b.mov");
  ASSERT_TRUE(makeRateSource(first, {.rate = "25", .frames = 12}));
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", std::string("nullsrc=size=48x64:rate=60,format=gbrp,geq=") + kPatterns[1],
                         "-frames:v", "24", "-c:v", "libx264", "-pix_fmt", "yuv420p", second}));
  const long conformed = static_cast<long>(decodeFilteredWithFfmpeg(second, "fps=30:round=near", 48, 64).size());
  ASSERT_EQ(conformed, 12);
  const char* const extensions[] = {".mp4", ".mov", ".mkv", ".avi"};
  int tried = 0;
  for (const media::MovieCodec& codec : media::movieCodecs()) {
    std::string code = codec.code;
    while (!code.empty() && code.back() == ' ') code.pop_back();
    // The containers in turn, from the one after the last used, until one holds the codec.
    std::string out;
    for (int i = 0; i < 4 && out.empty(); ++i) {
      const std::string candidate = dir.file("out-" + code + extensions[(tried + i) % 4]);
      if (media::containerHolds(candidate, codec)) out = candidate;
    }
    ASSERT_FALSE(out.empty()) << code;
    ++tried;
    SCOPED_TRACE(out);
    const ProgramResult run = runRender({"--conform", "--fit", "-s", "96x64", "-c", code, first, second, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<ProbedStream> streams = probeStreams(out);
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams[0].width, 96);
    EXPECT_EQ(streams[0].height, 64);
    EXPECT_EQ(streams[0].frameRate, "30/1");
    EXPECT_EQ(countFrames(out), conformed - 1);
  }
  EXPECT_GE(tried, 5);
}

// A source whose times jump by days would conform to millions of frames: it is refused before
// anything is written, naming it. Taken frame by frame it is a short movie as any other.
TEST(RenderConform, ASourceWhoseTimesJumpByDaysIsRefused) {
  TempDir dir("duvo-render-conform");
  const std::string jump = dir.file("jump.mkv");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", std::string("nullsrc=size=64x48:rate=30,format=gbrp,geq=") + kPatterns[0],
                         "-vf", "setpts='PTS+gte(N,5)*400000/TB'", "-frames:v", "8", "-fps_mode", "passthrough", "-c:v",
                         "libx264", "-pix_fmt", "yuv420p", jump}));
  const std::string out = dir.file("out.avi");
  const ProgramResult refused = runRender({"--conform", jump, jump, "-o", out});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "duvo-render: " + jump +
                             ": cannot be conformed: at the output's rate it would last more than 10000000 frames\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  const ProgramResult taken = runRender({"--quiet", jump, jump, "-o", out});
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_EQ(countFrames(out), 7);
}

// Conforming shows a frame again where the source has none for a tick, its last frame too: a
// frame read again is the same frame, also at the end of a file, and in a movie of one frame.
TEST(RenderConform, AFrameReadAgainIsThere) {
  TempDir dir("duvo-render-conform");
  const std::string one = dir.file("one.mp4"), three = dir.file("three.mkv");
  ASSERT_TRUE(makeRateSource(one, {.rate = "30", .frames = 1}));
  ASSERT_TRUE(makeRateSource(three, {.rate = "30", .frames = 3}));
  for (const std::string& path : {one, three}) {
    SCOPED_TRACE(path);
    const std::vector<DibImage> shown = decodeWithFfmpeg(path);
    ASSERT_FALSE(shown.empty());
    std::string reason;
    std::unique_ptr<media::MovieSource> movie = media::MovieSource::open(path, reason);
    ASSERT_TRUE(movie) << reason;
    for (long frame = 0; frame < static_cast<long>(shown.size()); ++frame) {
      for (int time = 0; time < 2; ++time) {
        DibImage image = makeDibImage(64, 48);
        ASSERT_TRUE(movie->read(frame, image.bytes.data())) << "frame " << frame << ", time " << time;
        EXPECT_TRUE(samePixels(image, shown[frame])) << "frame " << frame << ", time " << time;
      }
    }
  }
}

}  // namespace duvo::test::render::render_conform
