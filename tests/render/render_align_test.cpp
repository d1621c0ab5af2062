// --align: the offset between two versions of one clip found from their pictures and sound,
// whatever their codec, size, rate, grade or HDR, and a pair that is not two versions refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "render/RenderOptions.h"
#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/ffmpeg_peer.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_align {

// Footage whose pictures move as nothing else's do (a game of life, a generation every fifth of
// a second, over a zoom into the Mandelbrot set, with grain), 320 x 180 at 25 fps, 8 s, with a
// tone in bursts at uneven times.
const char kFootage[] =
    "life=s=160x90:mold=10:r=5:ratio=0.1:death_color=#203040:life_color=#e0c080,fps=25,scale=320:180[l];"
    "mandelbrot=s=320x180:r=25[m];[l][m]blend=all_mode=average,noise=alls=6:allf=t,format=yuv420p";
const char kBursts[] =
    "aevalsrc='(between(t,0.5,0.7)+between(t,1.9,2.0)+between(t,4.2,4.6)+between(t,5.0,5.1)+between(t,6.3,6.5))"
    "*sin(2*PI*880*t)*0.5':s=48000";

class RenderAlign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir("duvo-render-align");
    ASSERT_TRUE(runFfmpeg({"-f",    "lavfi",      "-i",    kFootage,      "-f",
                           "lavfi", "-i",         kBursts, "-t",          "8",
                           "-c:v",  "libx264",    "-crf",  "18",          "-color_primaries",
                           "bt709", "-color_trc", "bt709", "-colorspace", "bt709",
                           "-c:a",  "aac",        master()}));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  static std::string file(const std::string& name) { return s_dir->file(name); }
  static std::string master() { return file("master.mp4"); }

  // What the render says it found, from its notes.
  static std::string alignedLine(const ProgramResult& result) {
    for (const std::string& line : linesOf(result.err))
      if (line.find("starts") != std::string::npos && line.find("aligned") != std::string::npos) return line;
    return {};
  }

  static TempDir* s_dir;
};

TempDir* RenderAlign::s_dir = nullptr;

// The mean PSNR of each frame of a movie to the next, as ffmpeg decodes it, each made small
// enough that the grain and the sharpness of each version count for little.
double neighbourPsnr(const std::string& path) {
  const std::vector<DibImage> frames = decodeFilteredWithFfmpeg(path, "scale=160:120:flags=area", 160, 120);
  if (frames.size() < 2) return 0;
  double sum = 0;
  for (size_t i = 0; i + 1 < frames.size(); ++i) sum += psnr(frames[i], frames[i + 1]);
  return sum / static_cast<double>(frames.size() - 1);
}

// A re-encode that lost its first 7 frames, in another codec and size, graded and letterboxed,
// is found; and the N = 1 render of such a re-encode (ungraded, so that only the moment shown
// can part neighbouring frames) shows the same moment in each pair of frames.
TEST_F(RenderAlign, FindsAReencodeThatLostItsFirstFrames) {
  const std::string graded = file("graded.mkv"), reencode = file("reencode.mkv");
  const std::string cut = "trim=start_frame=7,setpts=PTS-STARTPTS,scale=256:144";
  ASSERT_TRUE(runFfmpeg({"-i", master(), "-vf", cut + ",eq=brightness=0.04:saturation=1.3:gamma=1.2,pad=256:192:0:24",
                         "-c:v", "mpeg4", "-q:v", "4", "-an", graded}));
  ASSERT_TRUE(runFfmpeg({"-i", master(), "-vf", cut, "-c:v", "mpeg4", "-q:v", "3", "-an", reencode}));
  const auto render = [&](const std::string& second, const std::string& out, bool align) {
    std::vector<std::string> args = {"-n",   "1",  "--fit",  "-s",   "320x180", "-c",
                                     "FFV1", "-y", master(), second, "-o",      out};
    if (align) args.push_back("--align");
    return runRender(args);
  };
  const ProgramResult found = render(graded, file("graded-out.mkv"), true);
  ASSERT_EQ(found.exitCode, 0) << found.err;
  EXPECT_NE(alignedLine(found).find("SECOND starts 7 frames (0.28 s) after FIRST; aligned (match 0."),
            std::string::npos)
      << found.err;
  EXPECT_NE(found.err.find("FIRST at its frame 7 (0.28 s), SECOND at its first frame"), std::string::npos) << found.err;

  const std::string aligned = file("aligned.mkv"), unaligned = file("unaligned.mkv");
  ASSERT_EQ(render(reencode, aligned, true).exitCode, 0);
  ASSERT_EQ(render(reencode, unaligned, false).exitCode, 0);
  const double inStep = neighbourPsnr(aligned), apart = neighbourPsnr(unaligned);
  EXPECT_GT(inStep, apart + 5) << "aligned " << inStep << " dB, unaligned " << apart << " dB";
}

// An HLG version that lost its first 12 frames, as FIRST, against the SDR one.
TEST_F(RenderAlign, FindsHdrAgainstSdr) {
  const std::string trimmed = file("trimmed.mp4"), hdr = file("hlg.mp4");
  ASSERT_TRUE(
      runFfmpeg({"-i", master(), "-vf", "trim=start_frame=12,setpts=PTS-STARTPTS", "-c:v", "libx264", "-crf", "16",
                 "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-an", trimmed}));
  ASSERT_TRUE(makeHdrCopy(trimmed, hdr, "arib-std-b67"));
  const ProgramResult result = runRender({"--align", "-frames:v", "2", "-y", hdr, master(), "-o", file("hdr.mkv")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(alignedLine(result).find("FIRST starts 12 frames (0.48 s) after SECOND; aligned"), std::string::npos)
      << result.err;
}

// A 30 fps version half a second in, conformed to 30 fps with the 25 fps master.
TEST_F(RenderAlign, FindsTheOffsetBetweenRates) {
  const std::string thirty = file("thirty.mp4");
  ASSERT_TRUE(runFfmpeg(
      {"-ss", "0.5", "-i", master(), "-vf", "fps=30,scale=400:224", "-c:v", "libx264", "-crf", "24", "-an", thirty}));
  const ProgramResult result =
      runRender({"--align", "--conform", "-r", "30", "-frames:v", "2", "-y", master(), thirty, "-o", file("30.mkv")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(alignedLine(result).find("SECOND starts 15 frames (0.5 s) after FIRST; aligned"), std::string::npos)
      << result.err;
}

// A still picture with its sound: the sound alone tells, a quieter Opus copy 0.4 s in against
// the AAC one; and a tone burst lands on the frame its flash is on, carried from the source that
// starts later.
TEST_F(RenderAlign, FindsTheOffsetBySoundAlone) {
  const std::string still = file("still.mp4"), later = file("still-later.mkv");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "color=c=gray:s=160x120:r=25", "-f", "lavfi", "-i", kBursts, "-t", "8",
                         "-c:v", "libx264", "-c:a", "aac", still}));
  ASSERT_TRUE(runFfmpeg({"-ss", "0.4", "-i", still, "-c:v", "libx264", "-af", "volume=0.5", "-c:a", "libopus", later}));
  const ProgramResult result = runRender({"--align", "-frames:v", "2", "-y", still, later, "-o", file("still.mkv")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(alignedLine(result).find("SECOND starts 10 frames (0.4 s) after FIRST; aligned by the sound (match"),
            std::string::npos)
      << result.err;
}

// The footage with a white flash on the frame where each tone burst starts (frames 13, 48, 105,
// 125 and 158 at 25 fps), and the same 0.4 s in: aligned by its pictures, the later-starting
// FIRST's sound is carried from its start, so that each burst of it lands on the flash that
// SECOND's pictures show, within a frame.
TEST_F(RenderAlign, TheSoundOfTheSourceStartedLaterStaysInStep) {
  const std::string flashes = file("flashes.mp4"), later = file("flashes-later.mkv"), out = file("in-step.mkv");
  const std::string footage =
      std::string(kFootage) + ",drawbox=c=white:t=fill:enable='eq(n,13)+eq(n,48)+eq(n,105)+eq(n,125)+eq(n,158)'";
  const std::string bursts =
      "aevalsrc='(between(t,0.52,0.7)+between(t,1.92,2.0)+between(t,4.2,4.6)+between(t,5.0,5.1)+"
      "between(t,6.32,6.5))*sin(2*PI*880*t)*0.5':s=48000";
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", footage, "-f", "lavfi", "-i", bursts, "-t", "8", "-c:v", "libx264",
                         "-crf", "18", "-c:a", "aac", flashes}));
  ASSERT_TRUE(runFfmpeg({"-ss", "0.4", "-i", flashes, "-c:v", "libx264", "-c:a", "libopus", later}));
  // All of the output from SECOND's pictures, at the sources' rate, with FIRST's sound.
  const ProgramResult result = runRender(
      {"--align", "--audio", "first", "-r", "25", "-n", "1000", "-c", "FFV1", "-y", flashes, later, "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(alignedLine(result).find("SECOND starts 10 frames (0.4 s) after FIRST; aligned"), std::string::npos)
      << result.err;

  const std::vector<DibImage> frames = decodeFilteredWithFfmpeg(out, "scale=32:18", 32, 18);
  const std::vector<float> sound = decodedSound({"-i", out}, 48000, 1);
  ASSERT_GT(frames.size(), 150u);
  ASSERT_FALSE(sound.empty());
  std::vector<double> flashSeconds, burstSeconds;
  for (size_t k = 0; k < frames.size(); ++k) {
    const std::vector<uint8_t>& bytes = frames[k].bytes;
    const double mean = std::accumulate(bytes.begin(), bytes.end(), 0.0) / static_cast<double>(bytes.size());
    if (mean > 240) flashSeconds.push_back(static_cast<double>(k) / 25);
  }
  // A burst starts where the sound is loud after a tenth of a second of quiet.
  double lastLoud = -1;
  for (size_t i = 0; i < sound.size(); ++i) {
    if (std::fabs(sound[i]) < 0.1) continue;
    const double at = static_cast<double>(i) / 48000;
    if (lastLoud < 0 || at - lastLoud > 0.1) burstSeconds.push_back(at);
    lastLoud = at;
  }
  ASSERT_EQ(flashSeconds.size(), 5u);
  ASSERT_EQ(burstSeconds.size(), flashSeconds.size());
  for (size_t i = 0; i < flashSeconds.size(); ++i) EXPECT_NEAR(burstSeconds[i], flashSeconds[i], 0.04) << "burst " << i;
}

// A frame counter burnt into slowly changing footage moves most where its last digit comes round
// every ten frames, so that lags ten frames away agree nearly as well: the true one still
// stands out, for a smaller, letterboxed and coarser copy.
TEST_F(RenderAlign, FindsFootageWithACounterBurntIn) {
  const std::string counted = file("counter.mp4"), copy = file("counter-copy.mp4");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i",
                         "mandelbrot=s=320x180:r=30,drawtext=text='M %{n}':x=12:y=12:fontsize=24:fontcolor=white:"
                         "box=1:boxcolor=black",
                         "-t", "8", "-c:v", "libx264", "-crf", "18", counted}));
  ASSERT_TRUE(runFfmpeg({"-i", counted, "-vf", "trim=start_frame=9,setpts=PTS-STARTPTS,scale=240:136,pad=240:180:0:22",
                         "-c:v", "libx264", "-crf", "28", copy}));
  const ProgramResult result = runRender({"--align", "-frames:v", "2", "-y", counted, copy, "-o", file("counted.mkv")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(alignedLine(result).find("SECOND starts 9 frames (0.3 s) after FIRST; aligned"), std::string::npos)
      << result.err;
}

// Three versions: each after FIRST is compared with FIRST, and all start at the moment the one
// that starts latest in the footage shows first.
TEST_F(RenderAlign, PutsThreeVersionsInStep) {
  const std::string five = file("cut5.mkv"), twelve = file("cut12.mkv");
  for (const auto& [path, cut] : {std::pair{five, "5"}, std::pair{twelve, "12"}})
    ASSERT_TRUE(runFfmpeg({"-i", master(), "-vf", std::string("trim=start_frame=") + cut + ",setpts=PTS-STARTPTS",
                           "-c:v", "mpeg4", "-q:v", "3", "-an", path}));
  const ProgramResult result =
      runRender({"--align", "-frames:v", "2", "-y", five, master(), twelve, "-o", file("3.mkv")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("FIRST starts 5 frames (0.2 s) after SECOND; aligned"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("THIRD starts 7 frames (0.28 s) after FIRST; aligned"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("FIRST at its frame 7 (0.28 s), SECOND at its frame 12 (0.48 s), THIRD at its first frame"),
            std::string::npos)
      << result.err;
}

// Two movies that are not versions of each other (the same sound over other pictures), and a
// still picture whose sound repeats itself every 1.5 s: no offset is guessed, and nothing is
// written.
TEST_F(RenderAlign, RefusesWhatNoOffsetStandsOutFor) {
  const std::string other = file("other.mp4"), looped = file("looped.mp4"), later = file("looped-later.mp4");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25", "-f", "lavfi", "-i", kBursts, "-t", "8",
                         "-c:v", "libx264", "-af", "adelay=1300:all=1", "-c:a", "aac", other}));
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "color=c=gray:s=160x120:r=25", "-f", "lavfi", "-i",
                         "aevalsrc='lt(mod(t,1.5),0.2)*sin(2*PI*880*t)*0.5':s=48000", "-t", "8", "-c:v", "libx264",
                         "-c:a", "aac", looped}));
  ASSERT_TRUE(runFfmpeg({"-ss", "0.4", "-i", looped, "-c:v", "libx264", "-c:a", "aac", later}));
  for (const auto& [first, second] : {std::pair{master(), other}, std::pair{looped, later}}) {
    const std::string out = file("refused.mkv");
    const ProgramResult result = runRender({"--align", first, second, "-o", out});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("--align: no offset stands out within"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST(RenderAlignOptions, WindowAndStartsAreChecked) {
  const auto parse = [](std::vector<std::string> args, duvo::render::RenderOptions& options, std::string& error) {
    args.insert(args.begin(), "duvo-render");
    for (const char* operand : {"a.mp4", "b.mp4", "-o", "out.mkv"}) args.push_back(operand);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return duvo::render::parseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
  };
  duvo::render::RenderOptions options;
  std::string error;
  ASSERT_TRUE(parse({"--align"}, options, error)) << error;
  EXPECT_TRUE(options.request.align);
  EXPECT_EQ(options.request.alignWindow.microseconds, 60000000);
  ASSERT_TRUE(parse({"--align", "--align-window=01:30"}, options, error)) << error;
  EXPECT_EQ(options.request.alignWindow.microseconds, 90000000);
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{"--align", "--first-start=3f"},
                                                                                     {"--second-start=1", "--align"},
                                                                                     {"--align-window=12f"},
                                                                                     {"--align-window=5:01"},
                                                                                     {"--align-window=0"},
                                                                                     {"--align-window=-5"},
                                                                                     {"--align-window=soon"}}) {
    EXPECT_FALSE(parse(wrong, options, error)) << wrong[0];
    EXPECT_FALSE(error.empty()) << wrong[0];
  }
}

}  // namespace duvo::test::render::render_align
