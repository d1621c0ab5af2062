// Sources of 10 and 12 bits keep their depth and chroma in the codecs that take them: FFV1 of
// two such sources is their own frames bit for bit, a 10-bit gradient keeps its steps in
// ProRes, HEVC, VP9 and AV1, mixed depths give the deeper one, and -pix_fmt chooses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_depth {

const int kWidth = 98, kHeight = 66, kFrames = 10;

// Sources whose every sample moves with the frame in steps of 10-bit codes, so that a trip
// through 8 bits changes them; `pattern` 0 or 1 tells them apart.
std::string deepPicture(int pattern, const std::string& format) {
  const char* planes[] = {"lum='mod(X*7+Y*3+N*37\\,1024)':cb='mod(X*5+N*11\\,1024)':cr='mod(Y*9+N*17\\,1024)'",
                          "lum='mod(X*3+Y*11+N*53+300\\,1024)':cb='mod(Y*7+N*13+99\\,1024)':cr='mod(X*2+N*7\\,1024)'"};
  return "nullsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
         ":rate=30,trim=end_frame=" + std::to_string(kFrames) + ",format=" + format + ",geq=" + planes[pattern];
}

bool makeDeepSource(const std::string& path, int pattern, const std::string& format,
                    const std::vector<std::string>& encoding) {
  std::vector<std::string> args = {
      "-f", "lavfi", "-i", deepPicture(pattern, format), "-frames:v", std::to_string(kFrames)};
  args.insert(args.end(), encoding.begin(), encoding.end());
  args.push_back(path);
  return runFfmpeg(args);
}

// ffmpeg's decode of every frame at its own depth: one hash a frame.
std::vector<std::string> frameHashes(const std::string& path, const std::string& format) {
  const ProgramResult result =
      runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-pix_fmt", format, "-f", "framemd5", "-"});
  std::vector<std::string> hashes;
  for (const std::string& line : linesOf(result.out))
    if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
  return hashes;
}

// FFV1 of two deep sources holds, frame for frame, the very samples ffmpeg decodes from the
// source the alternation names: 10-bit HEVC as phones record it, 10-bit 4:2:2 ProRes as editors
// export it, 12-bit 4:4:4 FFV1. With an 8-bit FIRST, the deeper SECOND's depth is kept.
TEST(RenderDepth, Ffv1OfDeepSourcesIsTheirOwnFramesBitForBit) {
  TempDir dir("duvo-render-depth");
  struct Case {
    const char* name;
    const char* firstFormat;
    std::vector<std::string> firstEncoding;
    const char* secondFormat;
    std::vector<std::string> secondEncoding;
    const char* extension;
    const char* output;  // the output's pixel format
  } cases[] = {
      {"HEVC Main 10",
       "yuv420p10le",
       {"-c:v", "libx265", "-x265-params", "log-level=none:lossless=1"},
       "yuv420p10le",
       {"-c:v", "libx265", "-x265-params", "log-level=none"},
       "mp4",
       "yuv420p10le"},
      {"ProRes 422 HQ",
       "yuv422p10le",
       {"-c:v", "prores_ks"},
       "yuv422p10le",
       {"-c:v", "prores_ks"},
       "mov",
       "yuv422p10le"},
      {"FFV1 4:4:4 12-bit", "yuv444p12le", {"-c:v", "ffv1"}, "yuv444p12le", {"-c:v", "ffv1"}, "mkv", "yuv444p12le"},
      {"8-bit FIRST", "yuv420p", {"-c:v", "ffv1"}, "yuv420p10le", {"-c:v", "ffv1"}, "mkv", "yuv420p10le"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = dir.file(std::string("first.") + c.extension);
    const std::string second = dir.file(std::string("second.") + c.extension);
    const std::string out = dir.file("out.mkv");
    ASSERT_TRUE(makeDeepSource(first, 0, c.firstFormat, c.firstEncoding));
    ASSERT_TRUE(makeDeepSource(second, 1, c.secondFormat, c.secondEncoding));
    const ProgramResult result = runRender({"-y", "-c", "ffv1", "-n", "3", first, second, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=pix_fmt"), c.output);
    EXPECT_NE(result.err.find(std::string(", FFV1 ") + c.output + ", "), std::string::npos) << result.err;

    // Each source at the output's depth, as ffmpeg converts it (an 8-bit one's codes shifted up).
    const std::vector<std::string> firstFrames = frameHashes(first, c.output);
    const std::vector<std::string> secondFrames = frameHashes(second, c.output);
    const std::vector<std::string> got = frameHashes(out, c.output);
    ASSERT_EQ(firstFrames.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(secondFrames.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames - 1));
    for (size_t i = 0; i < got.size(); ++i) {
      const bool fromSecond = (i / 3) % 2 == 0;
      EXPECT_EQ(got[i], (fromSecond ? secondFrames : firstFrames)[i + 1]) << "output frame " << i;
    }
  }
}

// The distinct codes of the middle row's luma, as ffmpeg decodes the first frame at 16 bits.
size_t lumaLevels(const std::string& path, int width, int height) {
  const ProgramResult result = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-frames:v", "1", "-f",
                                           "rawvideo", "-pix_fmt", "gray16le", "-"});
  const std::string& bytes = result.out;
  if (bytes.size() < static_cast<size_t>(width) * height * 2) return 0;
  std::set<int> levels;
  const size_t row = static_cast<size_t>(height / 2) * width * 2;
  for (int x = 0; x < width; ++x)
    levels.insert(static_cast<unsigned char>(bytes[row + 2 * x]) | static_cast<unsigned char>(bytes[row + 2 * x + 1])
                                                                       << 8);
  return levels.size();
}

// A 10-bit ramp of 876 luma codes, one a column: each codec that keeps the depth writes it with
// hundreds of levels, where 8 bits would leave at most 220; H.264 keeps 8 bits unless High 10 is
// asked for.
TEST(RenderDepth, ATenBitGradientKeepsItsStepsInEachDeepCodec) {
  TempDir dir("duvo-render-gradient");
  const int width = 876, height = 64;
  const std::string ramp = dir.file("ramp.mkv");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i",
                         "nullsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                             ":rate=30,trim=end_frame=4,format=yuv422p10le,geq=lum='64+X':cb='512':cr='512'",
                         "-frames:v", "4", "-c:v", "ffv1", ramp}));
  ASSERT_GT(lumaLevels(ramp, width, height), 870u);
  struct Case {
    std::vector<std::string> codec;
    const char* output;
    const char* stream;  // codec_name,profile,pix_fmt
    bool deep;
  } cases[] = {
      {{"-c", "prores"}, "out.mov", "prores,HQ,yuv422p10le", true},
      {{"-c", "hevc", "-q", "90"}, "out.mp4", "hevc,Rext,yuv422p10le", true},
      {{"-c", "vp9", "-q", "90"}, "out.webm", "vp9,Profile 3,yuv422p10le", true},
      {{"-c", "av1", "-q", "90"}, "out.mkv", "av1,Main,yuv420p10le", true},
      {{"-c", "H264", "-q", "90"}, "out.mp4", "h264,High,yuv420p", false},
      {{"-c", "H264", "-q", "90", "-pix_fmt", "yuv420p10le"}, "out.mkv", "h264,High 10,yuv420p10le", true},
      {{"-c", "prores", "--pix-fmt=yuv444p10le"}, "out.mkv", "prores,HQ,yuv444p10le", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    const std::string out = dir.file(c.output);
    std::vector<std::string> args = c.codec;
    args.insert(args.end(), {"-y", ramp, ramp, "-o", out});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=codec_name,profile,pix_fmt"), c.stream);
    const size_t levels = lumaLevels(out, width, height);
    if (c.deep)
      EXPECT_GT(levels, 600u);
    else
      EXPECT_LE(levels, 221u);
  }
}

// Every frame ffmpeg decodes from `path` as raw 16-bit samples of `format` (a planar format of
// more than 8 bits), after `filters` where given; one string of bytes a frame.
std::vector<std::string> rawFrames(const std::string& path, const std::string& format,
                                   const std::string& filters = "") {
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-i", path};
  if (!filters.empty()) args.insert(args.end(), {"-vf", filters});
  args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", format, "-"});
  const ProgramResult result = runProgram(args);
  const long count = countFrames(path);
  std::vector<std::string> frames;
  if (count <= 0 || result.out.size() % static_cast<size_t>(count) != 0) return frames;
  const size_t bytes = result.out.size() / static_cast<size_t>(count);
  for (long i = 0; i < count; ++i) frames.push_back(result.out.substr(static_cast<size_t>(i) * bytes, bytes));
  return frames;
}

uint16_t sampleAt(const std::string& frame, size_t i) {
  return static_cast<uint16_t>(static_cast<unsigned char>(frame[2 * i]) | static_cast<unsigned char>(frame[2 * i + 1])
                                                                              << 8);
}

// The largest difference between two frames' samples, every plane.
int largestDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 1 << 16;
  int largest = 0;
  for (size_t i = 0; i < a.size() / 2; ++i) largest = std::max(largest, std::abs(sampleAt(a, i) - sampleAt(b, i)));
  return largest;
}

// The distinct luma codes of columns from x to x + width - 1 of a frame kWidth wide.
size_t lumaCodes(const std::string& frame, int x, int width) {
  std::set<int> codes;
  for (int y = 0; y < kHeight; ++y)
    for (int column = x; column < x + width; ++column)
      codes.insert(sampleAt(frame, static_cast<size_t>(y) * kWidth + column));
  return codes.size();
}

// A picture drawn into the frame rather than handed on whole keeps its depth too: turned
// upright by its display matrix (4:2:0, and 4:2:2, which a quarter turn takes through 4:4:4),
// scaled into its place with --fit, converted from another colour matrix, or from 10-bit RGB.
// Each of SECOND's frames has hundreds of luma codes, where a trip through 8 bits leaves at most
// 220, and is the frame ffmpeg makes of it: exactly for a turn, within a code or two where it is
// scaled or converted (against zimg's conversion for another matrix, which is not the engine's).
TEST(RenderDepth, PicturesDrawnIntoTheFrameKeepTheirDepth) {
  TempDir dir("duvo-render-depth-drawn");
  const std::string ramp =
      "lum='64+mod(X*7+Y*13+N*5\\,876)':cb='64+mod(X*5+Y*3+N*11\\,896)':cr='64+mod(X*3+Y*5+N*7\\,896)'";
  const auto source = [&](const std::string& path, int width, int height, const std::string& format,
                          const std::vector<std::string>& encoding) {
    std::vector<std::string> args = {
        "-f",
        "lavfi",
        "-i",
        "nullsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
            ":rate=30,trim=end_frame=" + std::to_string(kFrames) + ",format=" + format +
            (format.rfind("gbrp", 0) == 0 ? ",geq=g='64+mod(X*7+Y*13+N*5\\,876)':b='512':r='300'" : ",geq=" + ramp),
        "-frames:v",
        std::to_string(kFrames)};
    args.insert(args.end(), encoding.begin(), encoding.end());
    args.push_back(path);
    return runFfmpeg(args);
  };
  const std::vector<std::string> lossless10 = {"-c:v",        "libx265", "-x265-params", "log-level=none:lossless=1",
                                               "-colorspace", "bt709"};
  const std::vector<std::string> ffv1 = {"-c:v", "ffv1", "-colorspace", "bt709"};
  const std::vector<std::string> hlgTags = {"-color_primaries", "bt2020",      "-color_trc",
                                            "arib-std-b67",     "-colorspace", "bt2020nc"};
  std::vector<std::string> hlg = {"-c:v", "libx265", "-x265-params", "log-level=none:lossless=1"};
  hlg.insert(hlg.end(), hlgTags.begin(), hlgTags.end());
  struct Case {
    const char* name;
    int width, height;  // SECOND's, as stored
    const char* format;
    std::vector<std::string> encoding;
    const char* extension;
    std::vector<std::string> options;  // duvo-render's
    const char* output;                // the output's pixel format
    std::string reference;             // ffmpeg's filters that make SECOND's output frame
    int x, shownWidth;                 // where SECOND's picture is in the frame
    int tolerance;
    std::vector<std::string> firstTags = {"-colorspace", "bt709"};
  } cases[] = {
      {"turned a quarter, 4:2:0",
       kHeight,
       kWidth,
       "yuv420p10le",
       lossless10,
       "mp4",
       {},
       "yuv420p10le",
       "",
       0,
       kWidth,
       0},
      {"turned a quarter, 4:2:2",
       kHeight,
       kWidth,
       "yuv422p10le",
       lossless10,
       "mp4",
       {},
       "yuv422p10le",
       "",
       0,
       kWidth,
       1},
      {"fitted",
       40,
       30,
       "yuv420p10le",
       ffv1,
       "mkv",
       {"--fit"},
       "yuv420p10le",
       "scale=88:66:flags=bicubic,pad=98:66:4:0:black",
       4,
       88,
       2},
      {"another matrix",
       kWidth,
       kHeight,
       "yuv420p10le",
       {"-c:v", "ffv1", "-colorspace", "smpte170m"},
       "mkv",
       {},
       "yuv420p10le",
       "zscale=f=bicubic:d=none:m=709:r=limited:min=170m:rin=limited,format=yuv420p10le",
       0,
       kWidth,
       1},
      {"10-bit RGB",
       kWidth,
       kHeight,
       "gbrp10le",
       {"-c:v", "ffv1"},
       "mkv",
       {},
       "yuv444p10le",
       "scale=out_color_matrix=bt709:out_range=tv:flags=bicubic,format=yuv444p10le",
       0,
       kWidth,
       1},
      // HDR kept: turned as it is, still HLG.
      {"HLG turned, HDR kept",
       kHeight,
       kWidth,
       "yuv420p10le",
       hlg,
       "mp4",
       {"--hdr=keep"},
       "yuv420p10le",
       "",
       0,
       kWidth,
       0,
       hlgTags},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = dir.file("first.mkv"), out = dir.file("out.mkv");
    const std::string stored = dir.file(std::string("stored.") + c.extension);
    const std::string second = dir.file(std::string("second.") + c.extension);
    const std::string firstFormat = std::string(c.format).rfind("gbrp", 0) == 0 ? "yuv444p10le" : c.format;
    std::vector<std::string> firstEncoding = {"-c:v", "ffv1"};
    firstEncoding.insert(firstEncoding.end(), c.firstTags.begin(), c.firstTags.end());
    ASSERT_TRUE(source(first, kWidth, kHeight, firstFormat, firstEncoding));
    ASSERT_TRUE(source(stored, c.width, c.height, c.format, c.encoding));
    if (c.width == kHeight && c.height == kWidth)
      ASSERT_TRUE(runFfmpeg({"-i", stored, "-c", "copy", "-metadata:s:v", "rotate=90", second}));
    else
      ASSERT_TRUE(runFfmpeg({"-i", stored, "-c", "copy", second}));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-y", "-c", "ffv1", "-n", "3", first, second, "-o", out});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=pix_fmt"), c.output);

    const std::vector<std::string> made = rawFrames(second, c.output, c.reference);
    const std::vector<std::string> got = rawFrames(out, c.output);
    ASSERT_EQ(made.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames - 1));
    for (size_t i = 0; i < 3; ++i) {  // SECOND's turn
      EXPECT_LE(largestDifference(got[i], made[i + 1]), c.tolerance) << "output frame " << i;
      EXPECT_GT(lumaCodes(got[i], c.x, c.shownWidth), 300u) << "output frame " << i;
    }
  }
}

// -pix_fmt names one of FFmpeg's formats (else a usage error) that the codec takes (else a
// refusal that lists what it takes), and wins over the sources' depth.
TEST(RenderDepth, PixFmtIsCheckedAndWins) {
  TempDir dir("duvo-render-pix-fmt");
  const std::string deep = dir.file("deep.mkv"), out = dir.file("out.mkv");
  ASSERT_TRUE(makeDeepSource(deep, 0, "yuv420p10le", {"-c:v", "ffv1"}));

  const ProgramResult unknown = runRender({"-pix_fmt", "yuv421p", deep, deep, "-o", out});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown pixel format 'yuv421p'"), std::string::npos) << unknown.err;

  const ProgramResult refused = runRender({"-c", "av1", "-pix_fmt", "yuv444p12le", deep, deep, "-o", out});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("cannot be written with AV1 (SVT-AV1) (AV01) in yuv444p12le: it takes yuv420p, "
                             "yuv420p10le"),
            std::string::npos)
      << refused.err;

  const ProgramResult shallow = runRender({"-y", "-c", "ffv1", "-pix_fmt", "yuv420p", deep, deep, "-o", out});
  ASSERT_EQ(shallow.exitCode, 0) << shallow.err;
  EXPECT_EQ(probedEntries(out, "stream=pix_fmt"), "yuv420p");
}

}  // namespace duvo::test::render::render_depth
