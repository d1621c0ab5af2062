// What a render says before a result that would surprise: a source whose frames keep another
// rate than the output's, a variable rate above all, whatever rate its file states; a source
// drawn 1:1 at another size or shape than the frame; a FIRST that ends before SECOND; and a
// container's usual codec that the frame size rules out. Each is one line on standard error
// before the run, and the output is what the line says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_warnings {

// A 64 x 48 source of `frames` pictures made at 30 fps and stored at the times `pts` gives them
// (an expression of N for setpts), with the file stating 30 fps: a screen recording's irregular
// times, or a steady rate that is not the stated one.
bool makeTimedSource(const std::string& path, int frames, const std::string& pts) {
  return runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=30", "-vf", "setpts='" + pts + "'", "-frames:v",
                    std::to_string(frames), "-fps_mode", "passthrough", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                    path});
}

TEST(RenderWarnings, SaysWhatWillSurpriseBeforeTheRun) {
  TempDir dir("duvo-render-warnings");
  const std::string steady = dir.file("steady.mp4"), second = dir.file("second.mp4"), wide = dir.file("wide.mp4"),
                    shortFirst = dir.file("short.mp4"), screen = dir.file("screen.mkv"), slow = dir.file("slow.mkv"),
                    squeezed = dir.file("squeezed.mp4"), turned = dir.file("turned.mp4"),
                    bursts = dir.file("bursts.mkv"), dropped = dir.file("dropped.mp4");
  ASSERT_TRUE(makeSources(
      {{steady, 0, 64, 48, 12}, {second, 1, 64, 48, 12}, {wide, 0, 80, 48, 12}, {shortFirst, 0, 64, 48, 5}}, kH264));
  // 22 pictures over 7.35 s, mostly 0.2 s apart and every third 0.65 s.
  ASSERT_TRUE(makeTimedSource(screen, 22, "(N*0.2+floor(N/3)*0.45)/TB"));
  // A screen recording of bursts and stills: 61 pictures in 6.9 s, 30 at 30 fps, a 2 s still,
  // 30 more at 30 fps, a 2.9 s still and a closing picture. Two long frames among 60.
  ASSERT_TRUE(makeTimedSource(bursts, 61, "if(lt(N,30),N/30,if(lt(N,60),3+(N-30)/30,6.9))/TB"));
  // A steady 30 fps that left out two frames of 62: not variable, only slower.
  ASSERT_TRUE(makeTimedSource(dropped, 60, "(N+gte(N,20)+gte(N,40))/30/TB"));
  // Shown a quarter turn round: 48 x 64.
  ASSERT_TRUE(makeRotatedCopy(second, turned, 90));
  // A steady 10 fps stored as 30.
  ASSERT_TRUE(makeTimedSource(slow, 12, "N*0.1/TB"));
  // Pixels a third wider than high, shown 85 x 48.
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=30", "-vf", "setsar=4/3", "-frames:v", "12",
                         "-c:v", "libx264", "-pix_fmt", "yuv420p", squeezed}));

  const std::string conform = " (--conform keeps its timing)", fit = " (--fit scales it into the frame)";
  struct Case {
    std::vector<std::string> args;  // before -o out.mp4 (out.mkv with --conform)
    std::vector<std::string> warnings;
    const char* codec;  // as ffprobe names the output's
  };
  const Case cases[] = {
      // The stated 30 fps does not count: the output's rate is the same and the warning shows.
      {{screen, second},
       {screen + ": variable frame rate, about 2.9 fps on average: taken frame by frame it plays 10.5 times as fast" +
        conform},
       "h264"},
      {{slow, second},
       {slow +
        " is 10 fps and the output 30 fps: taken frame by frame it plays 3 times as fast and drifts from the "
        "other source" +
        conform},
       "h264"},
      // Its average is the output's rate, but not frame by frame.
      {{"-r", "2.86", screen, second},
       {screen + ": variable frame rate, about 2.9 fps on average: taken frame by frame it loses its timing" + conform,
        second +
            " is 30 fps and the output 2.86 fps: taken frame by frame it plays at 0.1 of its speed and drifts "
            "from the other source" +
            conform},
       "h264"},
      // Its still gaps, however few, take most of its time.
      {{"-r", "8.7", bursts, second},
       {bursts + ": variable frame rate, about 8.7 fps on average: taken frame by frame it loses its timing" + conform,
        second +
            " is 30 fps and the output 8.7 fps: taken frame by frame it plays at 0.29 of its speed and drifts "
            "from the other source" +
            conform},
       "h264"},
      {{dropped, second},
       {dropped +
        " is 29.02 fps and the output 30 fps: taken frame by frame it plays 1.03 times as fast and drifts from the "
        "other source" +
        conform},
       "h264"},
      {{"--conform", screen, second}, {}, "h264"},
      {{wide, second}, {second + ": 64 x 48 is drawn at the top left of the 80 x 48 frame, 1:1" + fit}, "h264"},
      {{"--fit", wide, second}, {}, "h264"},
      {{steady, turned}, {turned + ": 48 x 64 is drawn at the top left of the 64 x 48 frame, 1:1" + fit}, "h264"},
      // The output keeps FIRST's pixel shape: a FIRST of other pixels is in shape, a SECOND of
      // square ones is not.
      {{squeezed, second},
       {second + ": 64 x 48 is drawn at the top left of the 64 x 48 frame of 4:3 pixels, 1:1 and out of shape" + fit},
       "h264"},
      {{second, squeezed},
       {squeezed + ": 64 x 48 shown as 85 x 48 is drawn at the top left of the 64 x 48 frame, 1:1 and out of shape" +
        fit},
       "h264"},
      {{shortFirst, second},
       {shortFirst + " ends before " + second +
        ": from frame 5 of the output on, its turns hold the picture shown before them"},
       "h264"},
      {{"-s", "63x47", steady, second},
       {steady + ": 64 x 48 is drawn at the top left of the 63 x 47 frame, 1:1" + fit,
        second + ": 64 x 48 is drawn at the top left of the 63 x 47 frame, 1:1" + fit,
        "H.264 takes even sizes: writing Motion JPEG (-s 62x46 keeps H.264)"},
       "mjpeg"},
  };
  int run = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    const std::string out = dir.file("out" + std::to_string(run++) + ".mp4");
    args.insert(args.end(), {"-o", out});
    const ProgramResult result = runRender(args);
    SCOPED_TRACE(result.err);
    ASSERT_EQ(result.exitCode, 0);
    std::vector<std::string> lines = linesOf(result.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(isClosingLine(lines.back() + "\n", out));
    lines.pop_back();
    std::vector<std::string> warnings;
    for (const std::string& warning : c.warnings) warnings.push_back("duvo-render: warning: " + warning);
    EXPECT_EQ(lines, warnings);
    const std::vector<ProbedStream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codecName, c.codec);
  }
}

// The frame the warning names is the first whose picture is held: FIRST's last picture stays
// for the rest of its turn, frames 5 to 8 of the output.
TEST(RenderWarnings, AShorterFirstIsHeldFromTheFrameNamed) {
  TempDir dir("duvo-render-warnings");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv"), out = dir.file("out.avi");
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 5}, {second, 1, 64, 48, 12}}, kLossless));
  const ProgramResult result = runRender({first, second, "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_NE(result.err.find("from frame 5 of the output on"), std::string::npos) << result.err;
  const std::vector<DibImage> frames = decodeWithFfmpeg(out);
  ASSERT_EQ(frames.size(), 11u);
  EXPECT_FALSE(samePixels(frames[2], frames[3]));
  for (size_t i = 4; i < 8; ++i) EXPECT_TRUE(samePixels(frames[i], frames[3])) << "output frame " << i + 1;
  EXPECT_FALSE(samePixels(frames[8], frames[3]));
}

}  // namespace duvo::test::render::render_warnings
