// The web's codecs: VP9 and AV1 (SVT-AV1 and libaom) in WebM, MP4 and Matroska decode frame
// for frame as the alternation, with key frames where -k puts them; -q and -b move the size as
// they do for the other codecs; the containers and sizes that cannot take them are refused
// before anything is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "render_fixture.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_web_codecs {

// An awkward size that every one of them takes: even (4:2:0), no multiple of 8, and at least
// the 64 lines SVT-AV1 needs.
const int kWidth = 98, kHeight = 66, kFrames = 25;

struct Sources {
  TempDir dir{"duvo-render-web"};
  std::string first = dir.file("first.mp4");
  std::string second = dir.file("second.mp4");
  Sources() {
    EXPECT_TRUE(makeSources({{first, 0, kWidth, kHeight, kFrames}, {second, 1, kWidth, kHeight, kFrames}}, kH264));
  }
};

// The floor of every output frame's PSNR against the source frame the alternation names, at the
// codecs' default quality, on the fixture's saw-tooth ramps (31 to 42 dB here); a frame from
// the wrong source or place is under 15 dB, and each frame must be 6 dB nearer to the right
// one than to any wrong one.
constexpr double kPsnrFloor = 28;

TEST(RenderWebCodecs, DecodeFrameForFrameAsTheAlternationWithKeyFramesWhereKPutsThem) {
  Sources sources;
  struct Case {
    std::vector<std::string> codec;  // empty: the container's own choice
    const char* output;
    const char* stream;  // codec_name,profile,pix_fmt
    int interval, every;
  } cases[] = {{{}, "default.webm", "vp9,Profile 0,yuv420p", 3, 0},
               {{"-c", "vp9", "-k", "6"}, "vp9.mp4", "vp9,Profile 0,yuv420p", 2, 6},
               {{"-c", "av1"}, "svt.mp4", "av1,Main,yuv420p", 4, 0},
               {{"-c:v", "libsvtav1", "-k", "5"}, "svt.webm", "av1,Main,yuv420p", 5, 5},
               {{"-vcodec", "libaom-av1", "-k", "1"}, "aom.mkv", "av1,Main,yuv420p", 1, 1},
               {{"-c", "aom", "-k", "4"}, "aom.webm", "av1,Main,yuv420p", 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output));
    const std::string out = sources.dir.file(c.output);
    std::vector<std::string> args = c.codec;
    args.insert(args.end(), {"-n", std::to_string(c.interval), sources.first, sources.second, "-o", out});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The closing line alone: SVT-AV1 and libaom keep their banners and notes to themselves.
    EXPECT_TRUE(isClosingLine(result.err, out)) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=codec_name,profile,pix_fmt"), c.stream);

    const std::vector<std::vector<DibImage>> decoded = decodeAllWithFfmpeg(
        {sources.first, sources.second, out}, {{kWidth, kHeight}, {kWidth, kHeight}, {kWidth, kHeight}});
    const std::vector<DibImage>& got = decoded[2];
    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames - 1));
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("output frame " + std::to_string(i));
      const bool fromSecond = (i / c.interval) % 2 == 0;
      const std::vector<DibImage>& shown = decoded[fromSecond ? 1 : 0];
      const double right = psnr(got[i], shown[i + 1]);
      EXPECT_GE(right, kPsnrFloor);
      for (const DibImage* wrong : {&decoded[fromSecond ? 0 : 1][i + 1], &shown[i], &shown[i + 2]})
        EXPECT_GT(right, psnr(got[i], *wrong) + 6);
    }
    if (c.every > 0) {
      const std::vector<bool> keys = keyFrameFlags(out);
      ASSERT_EQ(keys.size(), got.size());
      for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], i % c.every == 0) << "frame " << i;
    }
  }
}

// A higher -q gives a larger file and a lower one a smaller, as for x264; -b aims at the rate
// asked, within what a second of a small picture lets rate control do.
TEST(RenderWebCodecs, QualityAndDataRateMoveTheSize) {
  Sources sources;
  const std::string out = sources.dir.file("out.webm");
  const auto bytesWith = [&](const std::string& codec, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"-y", "-c", codec, sources.first, sources.second, "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult result = runRender(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return std::filesystem::file_size(out);
  };
  for (const char* codec : {"vp9", "av1", "aom"}) {
    SCOPED_TRACE(codec);
    const auto plain = bytesWith(codec, {}), fine = bytesWith(codec, {"-q", "95"}),
               coarse = bytesWith(codec, {"-q", "5"});
    EXPECT_GT(fine, plain * 3 / 2);
    EXPECT_LT(coarse * 3 / 2, plain);
    // 24 frames at 30 a second: 0.8 s of 8 kB/s and of 80 kB/s.
    const auto low = bytesWith(codec, {"-b", "8"}), high = bytesWith(codec, {"-b", "80"});
    EXPECT_LT(low, 0.8 * 8 * 1024 * 2);
    EXPECT_GT(high, low * 2);
  }
}

// Refused with a line that says why and what would do, before a file is made: QuickTime files
// (FFmpeg writes these codecs into MP4 alone), a WebM file of another codec, SVT-AV1 with every
// frame a key frame, and SVT-AV1 below 64 lines.
TEST(RenderWebCodecs, RefusedWhereTheyCannotGo) {
  Sources sources;
  TempDir small("duvo-render-web-small");
  const std::string tiny = small.file("tiny.mp4");
  ASSERT_TRUE(makeSources({{tiny, 0, 64, 48, 6}}, kH264));
  const std::string& a = sources.first;
  const std::string& b = sources.second;
  struct Case {
    std::vector<std::string> args;
    const char* output;
    const char* says;
  } cases[] = {
      {{"-c", "vp9", a, b}, "out.mov", "a .mov file cannot hold VP90 (VP9 (libvpx)); use one of"},
      {{"-c", "av1", a, b}, "out.mov", "a .mov file cannot hold AV01 (AV1 (SVT-AV1))"},
      {{"-c", "libx264", a, b}, "out.webm", "a .webm file cannot hold H264 (H.264 (x264)); use one of VP90, AV01, AOM"},
      {{"-c", "av1", "-k", "1", a, b},
       "out.mp4",
       "cannot be written with AV1 (SVT-AV1) (AV01) with a key frame every frame: it puts them 2 frames apart or "
       "more"},
      {{"-c", "av1", tiny, tiny},
       "out.webm",
       "cannot be written with AV1 (SVT-AV1) (AV01) at 64 x 48: it takes sizes from 64 x 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string out = sources.dir.file(c.output);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    const ProgramResult result = runRender(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace duvo::test::render::render_web_codecs
