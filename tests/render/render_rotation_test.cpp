// duvo-render with three or more sources: their turns go from SECOND through each later source
// and end with FIRST, SECOND sets the length, and each source's own options (its start, its
// fitting) hold for it as they do for FIRST and SECOND. Checked frame for frame against the
// ffmpeg program's decode of the sources.
#include <gtest/gtest.h>

#include <filesystem>

#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_rotation {

bool sameImage(const DibImage& a, const DibImage& b) { return a.width == b.width && a.bytes == b.bytes; }

// Three lossless sources at N = 2: SECOND, THIRD, FIRST, and round again, each frame the
// source's own frame of that number; a start for THIRD moves its frames alone, and a THIRD
// that ends early holds its picture, as the warning says.
TEST(RenderRotation, ThreeSourcesTakeTurnsInTheOrderStated) {
  TempDir dir("duvo-render-rotation");
  const std::string a = dir.file("a.mkv"), b = dir.file("b.mkv"), c = dir.file("c.mkv"), out = dir.file("out.mkv");
  ASSERT_TRUE(makeSources({{a, 0, 64, 48, 24}, {b, 1, 64, 48, 20}, {c, 2, 64, 48, 24}}, kLossless));
  const std::vector<std::vector<DibImage>> frames = {decodeWithFfmpeg(a), decodeWithFfmpeg(b), decodeWithFfmpeg(c)};
  ASSERT_EQ(frames[2].size(), 24u);

  struct Case {
    std::vector<std::string> args;
    long thirdShift;  // output frame f shows THIRD's frame f + shift
    const char* warning;
  };
  const Case cases[] = {
      {{}, 0, nullptr},
      {{"--start=3=3f"}, 3, nullptr},
      // THIRD from its frame 18 holds 6 more: its turn at frames 3-4 has them, the one at 9-10 not.
      {{"--start", "third=18f"}, 18, "from frame 9 of the output on, its turns hold the picture shown before them"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = {"--no-progress", "-n", "2", "-c", "FFV1", "-y", a, b, c, "-o", out};
    args.insert(args.end(), k.args.begin(), k.args.end());
    const ProgramResult result = runRender(args);
    const std::string name = k.args.empty() ? "no start" : k.args.back();
    ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
    // The closing line names the order of the turns, SECOND first.
    EXPECT_NE(result.err.find("; turns of 2 frames: " + b + ", " + c + ", " + a), std::string::npos) << result.err;
    if (k.warning)
      EXPECT_NE(result.err.find("warning: " + c + " ends before " + b + ": " + k.warning), std::string::npos)
          << result.err;
    const std::vector<DibImage> made = decodeWithFfmpeg(out);
    // SECOND's frames 1 to 19.
    ASSERT_EQ(made.size(), 19u) << name;
    for (size_t i = 0; i < made.size(); ++i) {
      const long f = static_cast<long>(i) + 1;
      const int order[] = {1, 2, 0};
      const int source = order[((f - 1) / 2) % 3];
      const long frame = f + (source == 2 ? k.thirdShift : 0);
      const std::vector<DibImage>& from = frames[static_cast<size_t>(source)];
      const DibImage& expected =
          frame < static_cast<long>(from.size()) ? from[static_cast<size_t>(frame)] : made[i - 1];
      EXPECT_TRUE(sameImage(made[i], expected)) << name << ": output frame " << i << ", source " << source;
    }
  }
}

// Each source's pictures in a rotation of four, scaled by --fit, are the ones a render of two
// gives for it: the sources beyond SECOND are fitted as the first two are.
TEST(RenderRotation, EverySourceIsFittedAsTheFirstTwoAre) {
  TempDir dir("duvo-render-rotation-fit");
  const std::string a = dir.file("a.mkv"), b = dir.file("b.mkv"), c = dir.file("c.mkv"), d = dir.file("d.mkv");
  ASSERT_TRUE(makeSources({{a, 0, 64, 48, 9}, {b, 1, 48, 48, 9}, {c, 2, 40, 30, 9}, {d, 0, 30, 60, 9}}, kLossless));
  const std::vector<std::string> fit = {"-y", "-n", "1", "--fit", "-s", "64x48", "-c", "FFV1"};
  const auto render = [&](std::vector<std::string> sources, const std::string& out) {
    std::vector<std::string> args = fit;
    args.insert(args.end(), sources.begin(), sources.end());
    args.insert(args.end(), {"-o", out});
    const ProgramResult result = runRender(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return decodeWithFfmpeg(out);
  };
  const std::vector<DibImage> made = render({a, b, c, d}, dir.file("four.mkv"));
  ASSERT_EQ(made.size(), 8u);
  // With N = 1, output frame i (from 0) shows frame i + 1 of b, c, d, a in turn; a pair shows
  // the same frame of SECOND where i is even, and of FIRST where it is odd.
  const std::string turns[] = {b, c, d, a};
  for (size_t s = 0; s < 4; ++s) {
    const std::vector<DibImage> asSecond = render({a, turns[s]}, dir.file("second.mkv"));
    const std::vector<DibImage> asFirst = render({turns[s], a}, dir.file("first.mkv"));
    ASSERT_EQ(asSecond.size(), 8u);
    ASSERT_EQ(asFirst.size(), 8u);
    for (size_t i = s; i < made.size(); i += 4)
      EXPECT_TRUE(sameImage(made[i], (i % 2 == 0 ? asSecond : asFirst)[i])) << turns[s] << ": output frame " << i;
  }
}

}  // namespace duvo::test::render::render_rotation
