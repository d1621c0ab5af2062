// What -k, the codec's spellings and the codecs beyond the window's chooser give: key frames
// where -k puts them, and nowhere else without it, ffmpeg's -c:v and -vcodec, HEVC and ProRes in the containers that
// hold them and refused by the others.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/output/compressor_catalogue.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_codec {

// Two sources that differ at every switch as two films do, so that an encoder that puts key
// frames at changes of scene has reason to.
struct Sources {
  TempDir dir{"duvo-render-codec"};
  std::string first = dir.file("first.mp4");
  std::string second = dir.file("second.mp4");
  Sources() { EXPECT_TRUE(makeSources({{first, 0, 64, 48, 25}, {second, 1, 64, 48, 25}}, kH264)); }
};

// -k N: a key frame at 0, N, 2N... and at no other frame, whatever the footage; a switch every 3
// frames is a change of scene that x264 and x265 mark with key frames of their own otherwise.
TEST(RenderCodec, KeyFramesFallWhereKPutsThem) {
  Sources sources;
  struct Case {
    const char* codec;
    const char* output;
    int every;
  } cases[] = {{"libx264", "out.mp4", 7}, {"H264", "out.avi", 5},  {"libx264", "out.mkv", 1},
               {"hevc", "out.mp4", 6},    {"mpeg4", "out.avi", 4}, {"FFV1", "out.avi", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " -k " + std::to_string(c.every) + " into " + c.output);
    const std::string out = sources.dir.file(c.output);
    const ProgramResult result = runRender(
        {"-y", "-n", "3", "-c", c.codec, "-k", std::to_string(c.every), sources.first, sources.second, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<bool> keys = keyFrameFlags(out);
    ASSERT_EQ(keys.size(), 24u);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], i % c.every == 0) << "frame " << i;
  }
}

// The frames' picture types as ffprobe decodes them, in order: "IPBB...".
std::string pictureTypes(const std::string& path) {
  const ProgramResult result = runProgram(
      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pict_type", "-of", "csv=p=0", path});
  std::string types;
  for (const std::string& line : linesOf(result.out))
    if (!line.empty()) types += line[0];
  return types;
}

// Without -k the encoders know the turns: a switch is no change of scene (one key frame, the
// first), H.264 and HEVC reach back to the same source's last turn (HEVC at N = 15 too, beyond
// the references its format allows), and the containers that keep frames out of order get
// B-frames, AVI none. Every output decodes to its frames.
TEST(RenderCodec, AlternationIsCodedFromEachSourcesLastTurn) {
  Sources sources;
  struct Case {
    const char* codec;
    const char* output;
    int interval;
    bool bFrames;
  } cases[] = {{"H264", "out.mp4", 1, true},  {"libx264", "out.mkv", 4, true}, {"H264", "out.mov", 15, true},
               {"hevc", "out.mp4", 15, true}, {"hevc", "out.mkv", 2, true},    {"H264", "out.avi", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " -n " + std::to_string(c.interval) + " into " + c.output);
    const std::string out = sources.dir.file(c.output);
    const ProgramResult result =
        runRender({"-y", "-n", std::to_string(c.interval), "-c", c.codec, sources.first, sources.second, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<bool> keys = keyFrameFlags(out);
    ASSERT_EQ(keys.size(), 24u);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], i == 0) << "frame " << i;
    const std::string types = pictureTypes(out);
    EXPECT_EQ(types.size(), 24u);
    EXPECT_EQ(types.find('B') != std::string::npos, c.bFrames) << types;
    EXPECT_EQ(countFrames(out), 24);
  }
}

// ffmpeg users' spellings of -c, anywhere on the line; "-c:v" is not read as -c with ":v".
TEST(RenderCodec, FfmpegSpellingsChooseTheCodec) {
  Sources sources;
  const std::string out = sources.dir.file("out.mkv");
  struct Case {
    std::vector<std::string> args;
    const char* codecName;
  } cases[] = {{{"-c:v", "libx264", sources.first, sources.second}, "h264"},
               {{sources.first, "-vcodec", "mjpeg", sources.second}, "mjpeg"},
               {{sources.first, sources.second, "-c:v", "ffv1"}, "ffv1"}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-y", "-o", out});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=codec_name,profile,codec_tag_string")
                  .substr(0, probedEntries(out, "stream=codec_name,profile,codec_tag_string").find(',')),
              c.codecName);
  }
  const ProgramResult unknown = runRender({"-c:v", "libx999", sources.first, sources.second, "-o", out});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown codec 'libx999' (see --list-codecs)"), std::string::npos) << unknown.err;
}

// HEVC is tagged hvc1 in MP4 and QuickTime, which every player takes; ProRes is 422 HQ unless -q
// asks a lighter profile, with the code of the profile it is, which the closing line names too;
// each decodes whole.
TEST(RenderCodec, HevcAndProResGoWhereTheyPlay) {
  Sources sources;
  struct Case {
    std::vector<std::string> codec;
    const char* output;
    const char* stream;  // codec_name,profile,codec_tag_string
    const char* said;    // the code the closing line gives
  } cases[] = {{{"-c:v", "libx265"}, "out.mp4", "hevc,Main,hvc1", "HEVC"},
               {{"-c", "HEVC"}, "out.mov", "hevc,Main,hvc1", "HEVC"},
               {{"-c", "hevc"}, "out.mkv", "hevc,Main,[0][0][0][0]", "HEVC"},
               {{"-vcodec", "prores"}, "out.mov", "prores,HQ,apch", "apch"},
               {{"-c", "prores_ks", "-q", "74"}, "out.mov", "prores,Standard,apcn", "apcn"},
               {{"-c", "prores", "-q", "49"}, "out.mkv", "prores,LT,apcs", "apcs"},
               {{"-c", "apch", "-q", "0"}, "out.mov", "prores,Proxy,apco", "apco"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec.back() + " into " + c.output);
    const std::string out = sources.dir.file(c.output);
    std::vector<std::string> args = c.codec;
    args.insert(args.end(), {"-y", sources.first, sources.second, "-o", out});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=codec_name,profile,codec_tag_string"), c.stream);
    EXPECT_NE(result.err.find(std::string(" fps, ") + c.said + ", "), std::string::npos) << result.err;
    EXPECT_EQ(countFrames(out), 24);
    // Nothing but the closing line and the sources' rate warnings: x265 keeps its messages.
    for (const std::string& line : linesOf(result.err)) EXPECT_EQ(line.rfind("duvo-render: ", 0), 0u) << line;
  }
}

// Containers that have no clean place for them refuse them before anything is written; the
// window's chooser, which writes AVI, offers neither.
TEST(RenderCodec, OtherContainersRefuseHevcAndProRes) {
  Sources sources;
  struct Case {
    const char* codec;
    const char* output;
    const char* says;
  } cases[] = {{"libx265", "out.avi", "a .avi file cannot hold HEVC (HEVC (x265))"},
               {"prores", "out.avi", "a .avi file cannot hold apch (ProRes 422 HQ)"},
               {"prores", "out.mp4", "a .mp4 file cannot hold apch (ProRes 422 HQ)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " into " + c.output);
    const std::string out = sources.dir.file(c.output);
    const ProgramResult result = runRender({"-c", c.codec, sources.first, sources.second, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_EQ(media::findCompressor(media::fourcc("HEVC")), nullptr);
  EXPECT_EQ(media::findCompressor(media::fourcc("apch")), nullptr);
  for (const media::CompressorInfo& offered : media::compressorCatalogue())
    EXPECT_TRUE(offered.windowOffers && offered.isoTag == 0) << offered.label();
}

}  // namespace duvo::test::render::render_codec
