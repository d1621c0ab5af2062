// --hdr=keep: HDR sources stay HDR in FIRST's transfer, tagged BT.2020 with their mastering
// display and light levels; SDR pictures are carried in as BT.2408 says (white at 203 cd/m²)
// and come back through zscale's inverse as they were; outputs that cannot hold HDR refuse it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "render_fixture.h"
#include "support/gstreamer_reader.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_hdr_kept {

const int kWidth = 98, kHeight = 66, kFrames = 10;

// A phone's HDR clip: HEVC Main 10, BT.2020, PQ with HDR10's mastering display and light
// levels, or HLG, which states none.
bool makeHdrSource(const std::string& path, bool pq) {
  const std::string transfer = pq ? "smpte2084" : "arib-std-b67";
  std::string params = "log-level=none:colorprim=bt2020:colormatrix=bt2020nc:transfer=" + transfer;
  if (pq)
    params += ":master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50):max-cll=1000,400";
  return runFfmpeg({"-f", "lavfi", "-i",
                    "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=30", "-frames:v",
                    std::to_string(kFrames), "-pix_fmt", "yuv420p10le", "-c:v", "libx265", "-x265-params", params,
                    "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc", path});
}

struct Sources {
  TempDir dir{"duvo-render-hdr"};
  std::string pq = dir.file("pq.mp4"), hlg = dir.file("hlg.mp4"), sdr = dir.file("sdr.mp4");
  Sources() {
    EXPECT_TRUE(makeHdrSource(pq, true));
    EXPECT_TRUE(makeHdrSource(hlg, false));
    EXPECT_TRUE(makeSources({{sdr, 1, kWidth, kHeight, kFrames}}, kH264));
  }
};

// ffprobe shows the transfer, BT.2020 and 10 bits, FIRST's transfer where HLG meets PQ, and
// PQ's mastering display and light levels in the stream of Matroska and MP4, in HEVC's SEI and in
// AV1's metadata.
TEST(RenderHdrKept, TaggedInFirstsTransferWithItsMetadata) {
  Sources s;
  const char* kMetadata = "Content light level metadata;Mastering display metadata";
  struct Case {
    std::vector<std::string> args;
    const char* output;
    const char* stream;  // pix_fmt,color_space,color_transfer,color_primaries
    const char* sideData;
  } cases[] = {
      {{"-c", "hevc", s.pq, s.sdr}, "out-pq.mkv", "yuv420p10le,bt2020nc,smpte2084,bt2020", kMetadata},
      {{"-c", "hevc", s.pq, s.hlg}, "out-pq.mp4", "yuv420p10le,bt2020nc,smpte2084,bt2020", kMetadata},
      {{"-c", "av1", s.pq, s.sdr}, "out-av1.mp4", "yuv420p10le,bt2020nc,smpte2084,bt2020", kMetadata},
      {{"-c", "aom", s.pq, s.sdr}, "out-aom.webm", "yuv420p10le,bt2020nc,smpte2084,bt2020", kMetadata},
      {{"-c", "vp9", s.hlg, s.pq}, "out-hlg.webm", "yuv420p10le,bt2020nc,arib-std-b67,bt2020", ""},
      {{"-c", "prores", s.sdr, s.hlg}, "out-hlg.mov", "yuv422p10le,bt2020nc,arib-std-b67,bt2020", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string out = s.dir.file(c.output);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--hdr=keep");
    args.insert(args.end(), {"-o", out});
    const ProgramResult result = runRender(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probedEntries(out, "stream=pix_fmt,color_space,color_transfer,color_primaries"), c.stream);
    // In whichever order the container keeps them.
    std::vector<std::string> kinds;
    std::istringstream listed(probedEntries(out, "stream_side_data=side_data_type"));
    for (std::string kind; std::getline(listed, kind, ';');) kinds.push_back(kind);
    std::sort(kinds.begin(), kinds.end());
    std::string sorted;
    for (const std::string& kind : kinds) sorted += (sorted.empty() ? "" : ";") + kind;
    EXPECT_EQ(sorted, c.sideData);
    EXPECT_EQ(countFrames(out), kFrames - 1);
  }
  // x265, SVT-AV1 and libaom state them in the bitstream too: in HEVC's SEI and AV1's metadata,
  // which a bare stream keeps without its container.
  const std::vector<std::string> firstFrame = {"-read_intervals", "%+#1"};
  for (const auto& [output, bare, format] :
       {std::tuple{"out-pq.mp4", "out.hevc", "hevc"}, std::tuple{"out-av1.mp4", "out.obu", "obu"},
        std::tuple{"out-aom.webm", "out-aom.obu", "obu"}}) {
    SCOPED_TRACE(bare);
    ASSERT_TRUE(runFfmpeg({"-i", s.dir.file(output), "-c", "copy", "-f", format, s.dir.file(bare)}));
    const std::string stated =
        probedEntries(s.dir.file(bare), "frame_side_data=side_data_type,max_content", firstFrame);
    EXPECT_NE(stated.find("Mastering display metadata"), std::string::npos) << stated;
    EXPECT_NE(stated.find("Content light level metadata,1000"), std::string::npos) << stated;
  }
}

// The OBUs of each temporal unit of an AV1 stream as FFmpeg's own parser traces them, the
// container's delimiters left out: "key 1 5.1 5.2 6" is a key frame's sequence header, its
// light levels (metadata type 1), its mastering display (type 2) and its frame.
std::vector<std::string> av1TemporalUnits(const std::string& path) {
  const ProgramResult traced = runProgram({"ffmpeg", "-nostdin", "-nostats", "-i", path, "-map", "0:v", "-c", "copy",
                                           "-bsf:v", "trace_headers", "-f", "null", "-"});
  const auto value = [](const std::string& line, const char* field) -> std::string {
    if (line.find(std::string(" ") + field + " ") == std::string::npos) return {};
    return line.substr(line.rfind("= ") + 2);
  };
  std::vector<std::string> units;
  for (const std::string& line : linesOf(traced.err)) {
    if (line.find("] Packet: ") != std::string::npos) {
      units.push_back(line.find("key frame") != std::string::npos ? "key" : "");
    } else if (units.empty()) {
      continue;  // the stream's own header
    } else if (const std::string type = value(line, "obu_type"); !type.empty()) {
      units.back() += " " + type;
    } else if (const std::string kind = value(line, "metadata_type"); !kind.empty()) {
      units.back() += "." + kind;
    }
  }
  return units;
}

// libaom writes none of them itself: they go into every temporal unit of a key frame, after its
// sequence header and before its frame, and into no other. The stream decodes as before, without
// a word from ffmpeg's libdav1d, and GStreamer's libaom decoder gives the same frames bit for bit.
TEST(RenderHdrKept, LibaomStatesThemInEveryKeyFrame) {
  Sources s;
  const std::string out = s.dir.file("aom.mkv");
  const ProgramResult result = runRender({"--hdr=keep", "-c", "libaom-av1", "-k", "3", s.pq, s.sdr, "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> units = av1TemporalUnits(out);
  ASSERT_EQ(units.size(), static_cast<size_t>(kFrames - 1));
  for (size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + ":" + units[i]);
    if (i % 3 == 0) {
      EXPECT_TRUE(units[i].starts_with("key 1 5.1 5.2 6"));
    } else {
      EXPECT_FALSE(units[i].starts_with("key"));
      EXPECT_EQ(units[i].find(" 5"), std::string::npos);
    }
  }

  const ProgramResult decoded =
      runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", out, "-f", "rawvideo", "-pix_fmt", "yuv420p10le", "-"});
  EXPECT_EQ(decoded.err, "");
  const size_t frameBytes = (kWidth * kHeight + 2 * (kWidth / 2) * (kHeight / 2)) * 2;
  ASSERT_EQ(decoded.out.size(), frameBytes * (kFrames - 1));
  const GstreamerReading read =
      readWithGstreamer(out, {.demuxer = "matroskademux", .video = "av1parse ! av1dec", .rawFormat = "I420_10LE"});
  ASSERT_TRUE(read.opened) << read.errors;
  const std::vector<std::string> frames = unpaddedFrames(read.pictures, "I420_10LE", kWidth, kHeight);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames - 1));
  for (size_t f = 0; f < frames.size(); ++f)
    EXPECT_TRUE(frames[f] == decoded.out.substr(f * frameBytes, frameBytes)) << "frame " << f;
}

// An output frame's pixels, through zscale's inverse of the output's transfer and BT.2020, as the
// light an SDR screen shows of them: code = 255 * (L / 203 cd/m²) ^ (1 / 2.4).
std::vector<DibImage> backToSdr(const std::string& path) {
  const ProgramResult result =
      runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-vf",
                  "zscale=t=linear:p=bt709:m=gbr:r=pc:npl=1000:agamma=0,format=gbrpf32le", "-f", "rawvideo", "-"});
  const size_t plane = static_cast<size_t>(kWidth) * kHeight, frameBytes = plane * 3 * sizeof(float);
  std::vector<DibImage> frames;
  for (size_t at = 0; at + frameBytes <= result.out.size(); at += frameBytes) {
    DibImage image = makeDibImage(kWidth, kHeight);
    const auto sample = [&](int p, size_t i) {
      float light = 0;
      std::memcpy(&light, result.out.data() + at + (p * plane + i) * sizeof(float), sizeof(float));
      const double code = 255 * std::pow(std::max(0.0, light * 1000.0 / 203.0), 1 / 2.4);
      return static_cast<uint8_t>(std::lround(std::min(255.0, code)));
    };
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        uint8_t* bgr = image.pixel(x, y);
        bgr[0] = sample(1, i);  // planar RGB holds green, blue, red
        bgr[1] = sample(0, i);
        bgr[2] = sample(2, i);
      }
    frames.push_back(std::move(image));
  }
  return frames;
}

// SDR white lands on HDR reference white (58% PQ, 75% HLG), and SECOND's SDR frames come back,
// through zscale's inverse, within 40 dB of themselves (FFV1 keeps the carrying alone).
TEST(RenderHdrKept, SdrIsCarriedAsBt2408SaysAndComesBack) {
  Sources s;
  const std::string white = s.dir.file("white.mp4");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "color=c=white:size=98x66:rate=30", "-frames:v", "4", "-c:v", "libx264",
                         "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
                         "bt709", white}));
  const std::vector<DibImage> want = decodeWithFfmpeg(s.sdr);
  ASSERT_EQ(want.size(), static_cast<size_t>(kFrames));
  for (const auto& [first, transfer, whiteCode] : {std::tuple{s.pq, "PQ", 573}, std::tuple{s.hlg, "HLG", 721}}) {
    SCOPED_TRACE(transfer);
    const std::string out = s.dir.file("out.mkv");
    // 4:4:4, so that the fixture's fine colour keeps its detail.
    ProgramResult result =
        runRender({"-y", "--hdr=keep", "-c", "ffv1", "-pix_fmt", "yuv444p10le", "-n", "3", first, s.sdr, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find(s.sdr + ": SDR pictures are carried into "), std::string::npos) << result.err;
    const std::vector<DibImage> back = backToSdr(out);
    ASSERT_EQ(back.size(), static_cast<size_t>(kFrames - 1));
    for (size_t i = 0; i < back.size(); ++i)
      if ((i / 3) % 2 == 0) EXPECT_GE(psnr(back[i], want[i + 1]), 40) << "output frame " << i;

    result = runRender({"-y", "--hdr=keep", "-c", "ffv1", first, white, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ProgramResult luma = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", out, "-frames:v", "1", "-f",
                                           "rawvideo", "-pix_fmt", "yuv420p10le", "-"});
    ASSERT_GE(luma.out.size(), 2u);
    const int code = static_cast<unsigned char>(luma.out[0]) | static_cast<unsigned char>(luma.out[1]) << 8;
    EXPECT_NEAR(code, whiteCode, 1);
  }
}

// A full-range HDR picture comes out in the output's video range, as zscale converts it; at 10
// bits libswscale would have left its codes as they were.
TEST(RenderHdrKept, AFullRangePictureComesOutInVideoRange) {
  TempDir dir("duvo-render-hdr-range");
  const std::string full = dir.file("full.mkv"), out = dir.file("out.mkv");
  const std::string wantPath = dir.file("want.mkv");
  ASSERT_TRUE(
      runFfmpeg({"-f", "lavfi", "-i", "nullsrc=size=98x66:rate=30,format=yuv420p10le,geq=lum='X*10':cb=512:cr=512",
                 "-frames:v", "3", "-c:v", "ffv1", "-color_range", "pc", "-color_primaries", "bt2020", "-color_trc",
                 "smpte2084", "-colorspace", "bt2020nc", full}));
  ASSERT_TRUE(runFfmpeg({"-i", full, "-vf", "zscale=r=limited,format=yuv420p10le", "-c:v", "ffv1", wantPath}));
  const ProgramResult result = runRender({"-y", "--hdr=keep", "-c", "ffv1", "-n", "1", full, full, "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(probedEntries(out, "stream=color_range,color_transfer"), "tv,smpte2084");
  const auto firstLuma = [](const std::string& path) {
    const ProgramResult raw = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-frames:v", "1", "-f",
                                          "rawvideo", "-pix_fmt", "yuv420p10le", "-"});
    std::vector<int> codes;
    for (size_t i = 0; i + 1 < raw.out.size() && codes.size() < 98u * 66u; i += 2)
      codes.push_back(static_cast<unsigned char>(raw.out[i]) | static_cast<unsigned char>(raw.out[i + 1]) << 8);
    return codes;
  };
  const std::vector<int> got = firstLuma(out), want = firstLuma(wantPath);
  ASSERT_EQ(got.size(), 98u * 66u);
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < got.size(); i += 7) EXPECT_NEAR(got[i], want[i], 1) << "sample " << i;
}

// A label burnt into HDR kept is as white as an SDR picture's white carried in (HDR reference
// white: PQ code 572 of 10 bits, HLG 720), not the signal's nominal peak (940): in the labelled
// render, the brightest luma sample that the label changed is there.
TEST(RenderHdrKept, LabelsAreAtReferenceWhite) {
  TempDir dir("duvo-render-hdr-label");
  const std::string source = dir.file("source.mkv"), plain = dir.file("plain.mkv"), labelled = dir.file("labelled.mkv");
  const int width = 320, height = 180;
  const auto firstLuma = [&](const std::string& path) {
    const ProgramResult raw = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-frames:v", "1", "-f",
                                          "rawvideo", "-pix_fmt", "yuv420p10le", "-"});
    std::vector<int> codes;
    for (size_t i = 0; i + 1 < raw.out.size() && codes.size() < static_cast<size_t>(width * height); i += 2)
      codes.push_back(static_cast<unsigned char>(raw.out[i]) | static_cast<unsigned char>(raw.out[i + 1]) << 8);
    return codes;
  };
  for (const auto& [transfer, white] : {std::pair{"smpte2084", 572}, std::pair{"arib-std-b67", 720}}) {
    SCOPED_TRACE(transfer);
    // A dark grey picture, so that the label's letters are its brightest samples.
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "color=c=0x202020:s=320x180:r=30", "-frames:v", "3", "-pix_fmt",
                           "yuv420p10le", "-c:v", "ffv1", "-color_range", "tv", "-color_primaries", "bt2020",
                           "-color_trc", transfer, "-colorspace", "bt2020nc", source}));
    for (const auto& [out, labels] : {std::pair{plain, false}, std::pair{labelled, true}}) {
      std::vector<std::string> args = {"-y", "--hdr=keep", "-c", "ffv1", source, source, "-o", out};
      if (labels) args.push_back("--labels");
      const ProgramResult result = runRender(args);
      ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    const std::vector<int> without = firstLuma(plain), with = firstLuma(labelled);
    ASSERT_EQ(with.size(), static_cast<size_t>(width * height));
    ASSERT_EQ(without.size(), with.size());
    int brightest = 0;
    for (size_t i = 0; i < with.size(); ++i)
      if (with[i] != without[i]) brightest = std::max(brightest, with[i]);
    EXPECT_NEAR(brightest, white, 2);
  }
}

// AVI, Motion JPEG and 8-bit codecs cannot hold it: refused before a file is made, naming what
// can; a word other than keep or sdr is a usage error.
TEST(RenderHdrKept, RefusedWhereItCannotBeHeld) {
  Sources s;
  struct Case {
    std::vector<std::string> args;
    const char* output;
    int exitCode;
    const char* says;
  } cases[] = {
      {{}, "out.avi", 1, "cannot hold HDR: AVI stores no colour tags (.mkv or .mp4 with HEVC can)"},
      {{"-c", "mjpeg"}, "out.mkv", 1, "cannot hold HDR: MJPG is yuvj420p here, of 8 bits (HEVC, VP9, AV1 or ProRes"},
      {{}, "out.mp4", 1, "cannot hold HDR: H264 is yuv420p here, of 8 bits"},
      {{"--hdr=bright"}, "out.mp4", 2, "invalid --hdr 'bright': expected keep or sdr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string out = s.dir.file(c.output);
    std::vector<std::string> args = {"--hdr=keep"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {s.pq, s.sdr, "-o", out});
    const ProgramResult result = runRender(args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace duvo::test::render::render_hdr_kept
