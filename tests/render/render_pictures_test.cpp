// duvo-render given the footage of today's phones and camcorders: HDR pictures (HLG, PQ) shown as
// an SDR screen shows them, interlaced fields made into progressive frames as ffmpeg's bwdif
// makes them, and pixels that are not square kept in their shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_pictures {

namespace {

// Pictures at a reduced size, where tone and colour count and edges do not. Made RGB first, by
// the matrix they are tagged with, which ffmpeg's scale would not carry through a resize.
std::vector<DibImage> reduced(const std::string& path) {
  return decodeFilteredWithFfmpeg(path, "format=bgr24,scale=40:24:flags=area", 40, 24);
}

// An SDR movie tagged BT.709, smooth enough that its HDR copy survives 4:2:0 both ways.
bool makeSdrSource(const std::string& path, int width, int height, int frames) {
  return runFfmpeg({"-f",
                    "lavfi",
                    "-i",
                    "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=30,boxblur=3",
                    "-frames:v",
                    std::to_string(frames),
                    "-c:v",
                    "libx264",
                    "-crf",
                    "4",
                    "-pix_fmt",
                    "yuv420p",
                    "-colorspace",
                    "bt709",
                    "-color_primaries",
                    "bt709",
                    "-color_trc",
                    "bt709",
                    "-color_range",
                    "tv",
                    path});
}

// What ffmpeg's idet filter counts of a movie's frames: progressive, and either field first.
struct FieldCount {
  int progressive = 0;
  int interlaced = 0;
};
FieldCount detectFields(const std::string& path) {
  const ProgramResult run =
      runProgram({"ffmpeg", "-nostdin", "-v", "info", "-i", path, "-vf", "idet", "-f", "null", "-"});
  FieldCount count;
  const size_t at = run.err.find("Multi frame detection:");
  if (at == std::string::npos) return count;
  int tff = 0, bff = 0, progressive = 0;
  if (std::sscanf(run.err.c_str() + at, "Multi frame detection: TFF: %d BFF: %d Progressive: %d", &tff, &bff,
                  &progressive) != 3)
    return count;
  return FieldCount{progressive, tff + bff};
}

// "tt", "bb" or "progressive", as the decoder flags a movie's first picture.
std::string firstPictureFields(const std::string& path) {
  const ProgramResult run =
      runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                  "frame=interlaced_frame,top_field_first", "-read_intervals", "%+#1", "-of", "csv=p=0", path});
  if (run.out.rfind("1,1", 0) == 0) return "tt";
  if (run.out.rfind("1,0", 0) == 0) return "bb";
  return run.out.rfind("0,", 0) == 0 ? "progressive" : "unread: " + run.out + run.err;
}

// The order ffmpeg's idet sees the fields of most frames in: "tt", "bb" or "progressive".
std::string detectedOrder(const std::string& path) {
  const ProgramResult run =
      runProgram({"ffmpeg", "-nostdin", "-v", "info", "-i", path, "-vf", "idet", "-f", "null", "-"});
  const size_t at = run.err.find("Multi frame detection:");
  int tff = 0, bff = 0, progressive = 0;
  if (at == std::string::npos ||
      std::sscanf(run.err.c_str() + at, "Multi frame detection: TFF: %d BFF: %d Progressive: %d", &tff, &bff,
                  &progressive) != 3)
    return "unread";
  if (progressive >= tff && progressive >= bff) return "progressive";
  return tff > bff ? "tt" : "bb";
}

// The 10-bit video-range code of PQ (SMPTE ST 2084) for a light of `nits` cd/m².
int pqCode(double nits) {
  const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  const double y = std::pow(nits / 10000, m1);
  return static_cast<int>(std::lround(64 + 876 * std::pow((c1 + c2 * y) / (1 + c3 * y), m2)));
}

// What zimg's exact inverse makes of an HDR file: the SDR picture it was made from, as near as
// the HDR signal and its subsampling keep it; reduced as above.
std::vector<DibImage> exactInverse(const std::string& path) {
  return decodeFilteredWithFfmpeg(path,
                                  "zscale=t=linear:npl=203:p=709:agamma=0,format=gbrpf32le,"
                                  "zscale=t=709:m=709:r=limited:agamma=0,format=yuv420p,format=bgr24,"
                                  "scale=40:24:flags=area",
                                  40, 24);
}

}  // namespace

TEST(RenderPictures, HdrIsShownAsTheSdrPictureItWasMadeFrom) {
  TempDir dir("duvo-render-pictures");
  const std::string sdr = dir.file("sdr.mp4");
  ASSERT_TRUE(makeSdrSource(sdr, 320, 192, 6));
  const std::vector<DibImage> want = reduced(sdr);
  ASSERT_EQ(want.size(), 6u);
  struct Case {
    const char* transfer;
    const char* named;
    const char* codec;
    std::vector<std::string> encoding;  // HEVC Main 10 unless given
  };
  const Case cases[] = {
      {"arib-std-b67", "HLG", "hevc", {}},
      {"smpte2084", "HDR10 (PQ)", "hevc", {}},
      {"arib-std-b67", "HLG", "h264", {"-c:v", "libx264", "-crf", "4"}},
      {"smpte2084", "HDR10 (PQ)", "h264", {"-c:v", "libx264", "-crf", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.transfer) + " " + c.codec);
    const std::string hdr = dir.file(std::string(c.transfer) + "-" + c.codec + ".mkv");
    ASSERT_TRUE(makeHdrCopy(sdr, hdr, c.transfer, c.encoding));
    // Shown as if it were SDR, the HDR signal is far from its picture: what the check below
    // tells apart.
    const std::vector<DibImage> asIs = reduced(hdr);
    ASSERT_EQ(asIs.size(), 6u);
    EXPECT_LT(psnr(asIs[1], want[1]), 20);
    const std::vector<DibImage> inverse = exactInverse(hdr);
    ASSERT_EQ(inverse.size(), 6u);

    const std::string out = dir.file(std::string(c.transfer) + "-" + c.codec + ".avi");
    const ProgramResult run = runRender({"-n", "1", "-c", "DIB", hdr, hdr, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0],
              "duvo-render: " + hdr + ": " + c.named + " pictures are brought to SDR BT.709 for an ordinary screen");
    const std::vector<DibImage> got = reduced(out);
    ASSERT_EQ(got.size(), 5u);
    // Within 1.5 dB of the exact inverse, frame for frame: the difference is the roll-off that
    // keeps the highlights (reference white at 252, not 255), not the colours.
    for (size_t f = 0; f < got.size(); ++f)
      EXPECT_GT(psnr(got[f], want[f + 1]), psnr(inverse[f + 1], want[f + 1]) - 1.5) << "output frame " << f;
  }
}

// Flat BT.709 colours carried in HLG and PQ as BT.2408 carries them come back as zimg's exact
// inverse gives them, to within two code values, the primaries and secondaries at full
// saturation included (whose channels at zero a 10-bit signal carries only to some ten codes,
// the inverse's as ours); a channel at white comes out at 251 or more, where the highlights
// start to roll off.
TEST(RenderPictures, HdrColoursInsideBt709ComeBackAsTheyWere) {
  TempDir dir("duvo-render-pictures");
  struct Colour {
    int r, g, b;
  };
  const Colour colours[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {0, 255, 255},
                            {255, 0, 255}, {255, 255, 0}, {128, 128, 128}, {200, 150, 120},
                            {30, 60, 90},  {16, 16, 16},  {255, 255, 255}};
  constexpr int kPatch = 16;
  const int width = kPatch * static_cast<int>(std::size(colours));
  // One patch of each colour, side by side, as full-range RGB.
  std::string patches = "color=black:size=" + std::to_string(width) + "x" + std::to_string(kPatch) + ":rate=30";
  for (size_t i = 0; i < std::size(colours); ++i) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", colours[i].r, colours[i].g, colours[i].b);
    patches += ",drawbox=x=" + std::to_string(i * kPatch) + ":y=0:w=" + std::to_string(kPatch) +
               ":h=" + std::to_string(kPatch) + ":color=" + colour + ":t=fill";
  }
  for (const char* transfer : {"arib-std-b67", "smpte2084"}) {
    SCOPED_TRACE(transfer);
    const std::string hdr = dir.file(std::string(transfer) + "-patches.mkv");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", patches + ",format=gbrp", "-frames:v", "3", "-vf",
                           "zscale=tin=709:pin=709:rin=full:t=linear:p=709:npl=203:agamma=0,format=gbrpf32le,"
                           "zscale=p=2020:agamma=0:t=" +
                               std::string(transfer) + ":m=2020_ncl:r=limited:npl=203,format=yuv444p10le",
                           "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc",
                           "-color_range", "tv", "-c:v", "ffv1", hdr}));
    const std::string out = dir.file(std::string(transfer) + "-patches.avi");
    const ProgramResult run = runRender({"--quiet", "-c", "DIB", hdr, hdr, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<DibImage> frames = decodeWithFfmpeg(out);
    const std::vector<DibImage> inverse = decodeFilteredWithFfmpeg(
        hdr, "zscale=t=linear:npl=203:p=709:agamma=0,format=gbrpf32le,zscale=t=709:m=709:r=full:agamma=0,format=bgr24",
        width, kPatch);
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(inverse.empty());
    for (size_t i = 0; i < std::size(colours); ++i) {
      const Colour original = colours[i];
      const int x = static_cast<int>(i) * kPatch + kPatch / 2;
      const uint8_t* got = frames[0].pixel(x, kPatch / 2);  // B, G, R
      const uint8_t* exact = inverse[0].pixel(x, kPatch / 2);
      SCOPED_TRACE(testing::Message() << "colour " << original.r << " " << original.g << " " << original.b
                                      << " came out " << int(got[2]) << " " << int(got[1]) << " " << int(got[0])
                                      << ", exactly " << int(exact[2]) << " " << int(exact[1]) << " " << int(exact[0]));
      const int was[3] = {original.b, original.g, original.r};
      for (int c = 0; c < 3; ++c) {
        if (was[c] == 255)
          EXPECT_GE(got[c], 251);
        else
          EXPECT_NEAR(got[c], exact[c], 2);
        EXPECT_NEAR(exact[c], was[c], 30);  // the inverse itself is near the colour
      }
    }
  }
}

TEST(RenderPictures, HdrHighlightsRollOffAboveReferenceWhite) {
  TempDir dir("duvo-render-pictures");
  // Grey bars of PQ light from left to right: 100 cd/m², reference white (203), twice it and
  // five times it; lossless, so that the levels arrive as made.
  const double nits[] = {100, 203, 406, 1015};
  std::string bars = std::to_string(pqCode(nits[3]));
  for (int i = 2; i >= 0; --i)
    bars = "if(lt(X\\,W*" + std::to_string(i + 1) + "/4)\\," + std::to_string(pqCode(nits[i])) + "\\," + bars + ")";
  const std::string hdr = dir.file("bars.mp4");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i",
                         "color=black:size=128x32:rate=30,format=yuv420p10le,geq=lum='" + bars + "':cb=512:cr=512",
                         "-frames:v", "3", "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                         "log-level=error:lossless=1:colorprim=bt2020:colormatrix=bt2020nc:transfer=smpte2084", hdr}));
  const auto barsOf = [](const DibImage& frame, int channel) {
    std::vector<int> levels;
    for (int bar = 0; bar < 4; ++bar) levels.push_back(frame.pixel(bar * 32 + 16, 16)[channel]);
    return levels;
  };

  // An RGB output has no room above white: reference white at 252 or more, the light above it
  // in the few codes left, brighter for brighter.
  const std::string dib = dir.file("bars.avi");
  ProgramResult run = runRender({"--quiet", "-c", "DIB", hdr, hdr, "-o", dib});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<DibImage> rgb = decodeWithFfmpeg(dib);
  ASSERT_FALSE(rgb.empty());
  const std::vector<int> grey = barsOf(rgb[0], 1);
  SCOPED_TRACE(::testing::PrintToString(grey));
  // Light below reference white keeps the level an SDR screen (BT.1886) shows it at: 100 cd/m²,
  // 0.49 of white's light, at 255 * 0.49^(1/2.4).
  EXPECT_NEAR(grey[0], 190, 3);
  EXPECT_GE(grey[1], 251);
  EXPECT_LT(grey[1], grey[2]);
  EXPECT_LE(grey[2], grey[3]);

  // A YUV output of video range keeps the codes above nominal white: reference white is nominal
  // white, as an SDR original's, and each brighter bar goes brighter into the room above it,
  // none clipped.
  const std::string yuv = dir.file("bars.mkv");
  run = runRender({"--quiet", "-q", "100", hdr, hdr, "-o", yuv});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<DibImage> luma = decodeFilteredWithFfmpeg(yuv, "extractplanes=y,format=bgr24", 128, 32);
  ASSERT_FALSE(luma.empty());
  const std::vector<int> codes = barsOf(luma[0], 1);
  SCOPED_TRACE(::testing::PrintToString(codes));
  EXPECT_NEAR(codes[0], 16 + 219 * 190 / 255, 3);
  EXPECT_NEAR(codes[1], 235, 1);
  EXPECT_LT(codes[1] + 5, codes[2]);
  EXPECT_LT(codes[2], codes[3]);
  EXPECT_LT(codes[3], 255);
}

TEST(RenderPictures, HdrHdOutputIsTaggedBt709) {
  TempDir dir("duvo-render-pictures");
  const std::string sdr = dir.file("sdr.mp4");
  const std::string hdr = dir.file("hlg.mov");
  ASSERT_TRUE(makeSdrSource(sdr, 1280, 720, 2));
  ASSERT_TRUE(makeHdrCopy(sdr, hdr, "arib-std-b67"));
  const std::string out = dir.file("out.mp4");
  const ProgramResult run = runRender({"--quiet", hdr, hdr, "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<ProbedStream> streams = probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].colourTransfer, "bt709");
  EXPECT_EQ(streams[0].colourPrimaries, "bt709");
  EXPECT_EQ(streams[0].colourSpace, "bt709");
}

TEST(RenderPictures, InterlacedFootageIsMadeProgressiveAsBwdifMakesIt) {
  TempDir dir("duvo-render-pictures");
  struct Case {
    const char* name;
    bool topFieldFirst;
    std::vector<std::string> encoding;
  };
  const Case cases[] = {
      {"tff-h264", true, {"-c:v", "libx264", "-qp", "4"}},
      {"bff-mpeg2", false, {"-c:v", "mpeg2video", "-q:v", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir.file(std::string(c.name) + ".ts");
    ASSERT_TRUE(makeInterlacedFootage(source, 320, 240, 16, c.topFieldFirst, c.encoding));
    ASSERT_GT(detectFields(source).interlaced, 12);

    const std::string out = dir.file(std::string(c.name) + ".avi");
    const ProgramResult run = runRender({"-c", "DIB", source, source, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.err).front(), "duvo-render: " + source +
                                            ": interlaced pictures are deinterlaced to one frame for each frame "
                                            "(--no-deinterlace keeps the fields)");
    // Frame for frame what ffmpeg's own deinterlacer makes, at the same rate.
    const std::vector<DibImage> deinterlaced = decodeWithFfmpeg(source, "bwdif=mode=send_frame");
    const std::vector<DibImage> got = decodeWithFfmpeg(out);
    ASSERT_EQ(deinterlaced.size(), 16u);
    ASSERT_EQ(got.size(), 15u);
    for (size_t f = 0; f < got.size(); ++f)
      EXPECT_EQ(columnsDiffer(got[f], deinterlaced[f + 1], 0), "") << "output frame " << f;
    const FieldCount fields = detectFields(out);
    EXPECT_GT(fields.progressive, fields.interlaced);
    // A container that says how its frames are made says progressive.
    const std::string flagged = dir.file(std::string(c.name) + ".mkv");
    ASSERT_EQ(runRender({"--quiet", source, source, "-o", flagged}).exitCode, 0);
    const std::vector<ProbedStream> streams = probeStreams(flagged);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].fieldOrder, "progressive");

    // Asked to keep the fields, the render takes the pictures as they are.
    const std::string kept = dir.file(std::string(c.name) + "-kept.avi");
    const ProgramResult keeping = runRender({"--no-deinterlace", "-c", "DIB", source, source, "-o", kept});
    ASSERT_EQ(keeping.exitCode, 0) << keeping.err;
    EXPECT_EQ(linesOf(keeping.err).size(), 1u) << keeping.err;
    const std::vector<DibImage> asStored = decodeWithFfmpeg(source);
    const std::vector<DibImage> keptFrames = decodeWithFfmpeg(kept);
    ASSERT_EQ(keptFrames.size(), 15u);
    for (size_t f = 0; f < keptFrames.size(); ++f)
      EXPECT_EQ(columnsDiffer(keptFrames[f], asStored[f + 1], 0), "") << "output frame " << f;
  }
}

TEST(RenderPictures, KeptFieldsAreSaidToBeKept) {
  TempDir dir("duvo-render-pictures");
  // PAL DV as camcorders wrote it: bottom field first, said by every picture and by no tag;
  // 1080i-style H.264 top field first; MPEG-2 bottom field first; and progressive H.264.
  const std::string dv = dir.file("pal.dv"), tff = dir.file("tff.ts"), bff = dir.file("bff.ts"),
                    progressive = dir.file("progressive.mp4");
  ASSERT_TRUE(makeInterlacedFootage(dv, 720, 576, 16, false, {"-target", "pal-dv"}));
  ASSERT_TRUE(makeInterlacedFootage(tff, 320, 240, 16, true, {"-c:v", "libx264", "-qp", "10"}));
  ASSERT_TRUE(makeInterlacedFootage(bff, 320, 240, 16, false, {"-c:v", "mpeg2video", "-q:v", "2"}));
  ASSERT_TRUE(makeFootage(progressive, 320, 240, 16, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  ASSERT_EQ(detectedOrder(dv), "bb");
  ASSERT_EQ(detectedOrder(tff), "tt");
  // Shown upside down, its first field is on the bottom rows.
  const std::string upsideDown = dir.file("upside-down.mp4");
  ASSERT_TRUE(makeRotatedCopy(tff, upsideDown, 180));
  struct Case {
    const char* name;
    std::vector<std::string> args;  // sources and options
    const char* output;
    const char* fields;   // what the stream, its pictures and idet say
    const char* tagged;   // what the stream says, where it differs ("unknown": no place for it)
    bool picturesSay;     // the decoder flags the pictures with it
    std::string warning;  // the line before the run, if any
  };
  const Case cases[] = {
      // H.264 coded as fields, in every container; the bitstream says it where the container cannot.
      {"dv-mp4", {"-r", "25", dv, dv}, "dv.mp4", "bb", nullptr, true, ""},
      {"dv-mkv", {"-r", "25", dv, dv}, "dv.mkv", "bb", nullptr, true, ""},
      {"dv-mov", {"-r", "25", dv, dv}, "dv.mov", "bb", nullptr, true, ""},
      {"dv-avi", {"-r", "25", "-c", "H264", dv, dv}, "dv.avi", "bb", nullptr, true, ""},
      {"tff-mp4", {tff, tff}, "tff.mp4", "tt", nullptr, true, ""},
      // Coded as fields by ProRes and MPEG-4 Part 2; FFV1 and Motion JPEG code whole frames and
      // the container says it (AVI cannot).
      {"tff-prores", {"-c", "apch", tff, tff}, "tff-prores.mov", "tt", nullptr, true, ""},
      {"dv-mpeg4", {"-r", "25", "-c", "FMP4", dv, dv}, "dv-mpeg4.avi", "bb", "unknown", true, ""},
      {"tff-ffv1", {"-c", "FFV1", tff, tff}, "tff-ffv1.mkv", "tt", nullptr, true, ""},
      {"dv-mjpeg", {"-r", "25", "-c", "MJPG", dv, dv}, "dv-mjpeg.mov", "bb", nullptr, false, ""},
      {"tff-dib", {"-c", "DIB", tff, tff}, "tff-dib.mkv", "tt", nullptr, false, ""},
      // FIRST's order where the two disagree, with a word on SECOND's.
      {"tff-bff",
       {tff, bff},
       "tff-bff.mkv",
       "tt",
       nullptr,
       true,
       bff + ": its fields show bottom first, the output's top first: its motion steps back and forth"},
      // A progressive FIRST takes SECOND's.
      {"progressive-bff", {progressive, bff}, "progressive-bff.mp4", "bb", nullptr, true, ""},
      // Centred a row down, the top field lies on the frame's bottom rows. x264 codes no fields
      // 242 rows high: Matroska says them.
      {"tff-odd-row", {"--fit", "-s", "320x242", tff, tff}, "tff-odd-row.mkv", "bb", nullptr, false, ""},
      {"upside-down", {upsideDown, upsideDown}, "upside-down.mkv", "bb", nullptr, true, ""},
      // Scaled, the fields blend: the output is progressive, and says so.
      {"tff-scaled",
       {"--fit", "-s", "640x480", tff, tff},
       "tff-scaled.mkv",
       "progressive",
       nullptr,
       false,
       tff + ": its fields (top field first) are scaled into the frame, which blends them into each other (without "
             "--no-deinterlace they are made whole frames first)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.file(c.output);
    std::vector<std::string> args = {"--no-deinterlace"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out});
    const ProgramResult run = runRender(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.err);
    if (c.warning.empty())
      EXPECT_EQ(lines.size(), 1u) << run.err;
    else
      EXPECT_EQ(lines.front(), "duvo-render: warning: " + c.warning);
    const std::vector<ProbedStream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].fieldOrder, c.tagged ? c.tagged : c.fields);
    if (c.picturesSay) EXPECT_EQ(firstPictureFields(out), c.fields);
    if (std::string(c.fields) != "progressive") EXPECT_EQ(detectedOrder(out), c.fields);
  }
}

TEST(RenderPictures, OutputKeepsFirstsPixelShapeUnlessFitted) {
  TempDir dir("duvo-render-pictures");
  // HDV's shape: pixels a third wider than high.
  const std::string squeezed = dir.file("hdv.mp4");
  const std::string square = dir.file("square.mp4");
  ASSERT_TRUE(makeFootage(squeezed, 72, 54, 6, {"-vf", "setsar=4/3", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  ASSERT_TRUE(makeFootage(square, 72, 54, 6, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
  struct Case {
    std::vector<std::string> args;
    const char* output;
    const char* aspect;  // as ffprobe states it
  };
  const Case cases[] = {
      {{squeezed, square}, "dib.avi", "4:3"},
      {{"-c", "MJPG", squeezed, square}, "mjpg.avi", "4:3"},
      {{squeezed, square}, "h264.mp4", "4:3"},
      {{squeezed, square}, "h264.mkv", "4:3"},
      {{"-c", "apch", squeezed, square}, "prores.mov", "4:3"},
      // Fitted, the frame is of square pixels; so is a FIRST of square pixels.
      {{"--fit", squeezed, square}, "fit.mp4", "N/A"},
      {{square, squeezed}, "second.mp4", "N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = c.args;
    const std::string out = dir.file(c.output);
    args.insert(args.end(), {"--quiet", "-o", out});
    const ProgramResult run = runRender(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<ProbedStream> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].sampleAspect, c.aspect);
    EXPECT_EQ(streams[0].width, 72);
  }
}

}  // namespace duvo::test::render::render_pictures
