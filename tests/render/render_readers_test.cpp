// Outputs read by a second reader beside ffmpeg: GStreamer, with its own demuxers and, where it
// has one, a decoder that is not FFmpeg's. For every container, one render of two movies of an
// awkward size, FIRST's pixels 4:3 and its sound silent until a tone starts at half a second:
// both readers open it, count its frames and its length, find its size, pixel shape and colour
// in the container, place the sound with the picture, and decode the same frames. MKVToolNix
// reads the Matroska files' tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "render_fixture.h"
#include "support/colour_check.h"
#include "support/gstreamer_reader.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_readers {

const int kWidth = 322, kHeight = 242, kFrames = 30;
const double kFrameSeconds = 1.0 / 30;
const double kToneAt = 0.5;  // on FIRST's time; the output starts with its frame 1

struct ReaderCase {
  const char* name;
  const char* codec;
  const char* file;
  GstreamerPipeline gstreamer;
  const char* ffmpegFormat;  // the same pictures as ffmpeg hands them out, in its raw format
  ColourTags tags;           // as ffprobe names them
  const char* colorimetry;   // as GStreamer's demuxer states it; "" where the container has no place
  // 0: every decoded frame equals ffmpeg's. Else the least PSNR: jpegdec rounds its transform
  // otherwise, and openh264 its B-frames (ffmpeg's own H.264 files' too; it is exact without
  // them), some 40 dB; a frame out of place or from the other source is far under 30.
  double minimumPsnr;
  int soundFrameSamples;  // the sound's coding frame: how far a reader may start or end it
};
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
std::string readerCaseName(const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; }

class RenderReaders : public ::testing::TestWithParam<ReaderCase> {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir("duvo-render-readers");
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string seconds = std::to_string(kFrames * kFrameSeconds);
    ASSERT_TRUE(runFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=30:duration=" + seconds, "-f", "lavfi", "-i",
         "aevalsrc=if(gte(t\\," + std::to_string(kToneAt) + ")\\,0.5*sin(2*PI*440*t)\\,0):s=48000:d=" + seconds, "-vf",
         "setsar=4/3", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", s_dir->file("first.mov")}));
    ASSERT_TRUE(
        runFfmpeg({"-f", "lavfi", "-i", "mandelbrot=size=" + size + ":rate=30", "-frames:v", std::to_string(kFrames),
                   "-c:v", "libx264", "-pix_fmt", "yuv420p", s_dir->file("second.mp4")}));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  static TempDir* s_dir;
};
TempDir* RenderReaders::s_dir = nullptr;

// The frames ffmpeg decodes, packed in its raw format.
std::vector<std::string> ffmpegFrames(const std::string& path, const std::string& pixelFormat) {
  const ProgramResult r = runProgram(
      {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:v", "-f", "rawvideo", "-pix_fmt", pixelFormat, "-"});
  const size_t chroma = size_t(kWidth + 1) / 2 * ((kHeight + 1) / 2);
  const size_t frameBytes =
      pixelFormat == "bgr24" ? size_t(kWidth) * kHeight * 3 : size_t(kWidth) * kHeight + 2 * chroma;
  std::vector<std::string> frames;
  for (size_t at = 0; r.exitCode == 0 && at + frameBytes <= r.out.size(); at += frameBytes)
    frames.push_back(r.out.substr(at, frameBytes));
  return frames;
}

double psnr(const std::string& a, const std::string& b) {
  double error = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    error += d * d;
  }
  return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.size() / error);
}

// The first sample louder than a tenth of full scale, in seconds from the first sample; -1 when
// none is.
double toneStarts(const std::vector<int16_t>& samples, int channels, int rate) {
  for (size_t i = 0; i < samples.size(); i += channels)
    if (std::abs(samples[i]) > 3277) return double(i / channels) / rate;
  return -1;
}

// ffmpeg's decoding of the sound placed on the file's timeline: sample 0 is time 0 (not the
// file's earliest time, which the ffmpeg program takes for 0 unless told to keep the times).
std::vector<int16_t> ffmpegSound(const std::string& path) {
  const ProgramResult r = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-copyts", "-i", path, "-map", "0:a", "-af",
                                      "aresample=async=1:first_pts=0", "-ac", "1", "-f", "s16le", "-"});
  std::vector<int16_t> samples(r.exitCode == 0 ? r.out.size() / 2 : 0);
  std::memcpy(samples.data(), r.out.data(), samples.size() * 2);
  return samples;
}

// MP4 and QuickTime: whether the index (moov) comes before the frames (mdat), as a browser
// needs to play a file while it arrives.
bool indexComesFirst(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  for (uint64_t at = 0;;) {
    unsigned char head[16];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(head), 8)) return false;
    uint64_t size = uint64_t{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3];
    const std::string type(reinterpret_cast<char*>(head) + 4, 4);
    if (size == 1 && in.read(reinterpret_cast<char*>(head) + 8, 8)) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | head[i];
    }
    if (type == "moov") return true;
    if (type == "mdat" || size < 8) return false;
    at += size;
  }
}

// MKVToolNix's account of the video track: its size, and for a DIB's header the height it states.
struct MatroskaVideo {
  std::string dimensions;
  long headerHeight = 0;  // 0: no DIB header
};
MatroskaVideo mkvmergeVideo(const std::string& path) {
  const ProgramResult r = runProgram({"mkvmerge", "-J", path});
  MatroskaVideo video;
  const size_t track = r.out.find("\"type\": \"video\"");
  const size_t props = r.out.rfind("\"properties\"", track);
  if (r.exitCode != 0 || track == std::string::npos || props == std::string::npos) return video;
  const std::string p = r.out.substr(props, track - props);
  auto field = [&](const std::string& key) {
    const size_t at = p.find("\"" + key + "\": \"");
    return at == std::string::npos
               ? std::string()
               : p.substr(at + key.size() + 5, p.find('"', at + key.size() + 5) - (at + key.size() + 5));
  };
  video.dimensions = field("pixel_dimensions");
  const std::string priv = field("codec_private_data");
  if (r.out.find("\"codec_id\": \"V_MS/VFW/FOURCC\"") != std::string::npos && priv.size() >= 24) {
    uint32_t height = 0;
    for (int i = 3; i >= 0; --i) height = height << 8 | std::stoul(priv.substr(16 + 2 * i, 2), nullptr, 16);
    video.headerHeight = static_cast<int32_t>(height);
  }
  return video;
}

TEST_P(RenderReaders, ReadAsFfmpegReadsThem) {
  const ReaderCase& c = GetParam();
  const std::string out = s_dir->file(c.file);
  const ProgramResult rendered = runRender(
      {"-y", "-c", c.codec, "--audio", "first", s_dir->file("first.mov"), s_dir->file("second.mp4"), "-o", out});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  const int frames = kFrames - 1;
  const double pictureEnds = frames * kFrameSeconds;
  const double toneAt = kToneAt - kFrameSeconds;  // the output starts at FIRST's frame 1
  const double soundFrame = c.soundFrameSamples / 48000.0;

  // ffmpeg.
  ASSERT_EQ(countFrames(out), frames);
  const std::vector<ProbedStream> probed = probeStreams(out);
  ASSERT_FALSE(probed.empty());
  EXPECT_EQ(probed[0].width, kWidth);
  EXPECT_EQ(probed[0].height, kHeight);
  EXPECT_EQ(probed[0].sampleAspect, "4:3");
  EXPECT_EQ(probeColourTags(out), c.tags);
  const std::vector<int16_t> heard = ffmpegSound(out);
  EXPECT_NEAR(toneStarts(heard, 1, 48000), toneAt, 0.0015);
  // As long as the picture; ffmpeg decodes the last coding frame whole.
  EXPECT_GE(heard.size() / 48000.0, pictureEnds - 0.001);
  EXPECT_LE(heard.size() / 48000.0, pictureEnds + soundFrame);

  // GStreamer.
  const GstreamerReading read = readWithGstreamer(out, c.gstreamer);
  ASSERT_TRUE(read.opened) << read.errors;
  EXPECT_EQ(read.videoField("width"), std::to_string(kWidth));
  EXPECT_EQ(read.videoField("height"), std::to_string(kHeight));
  EXPECT_EQ(read.videoField("pixel-aspect-ratio"), "4/3");
  EXPECT_EQ(read.videoField("colorimetry"), c.colorimetry) << read.videoCaps;
  // Counted in the decoded pictures; the printed buffers give the first and last times.
  ASSERT_FALSE(read.frames.empty());
  EXPECT_NEAR(read.firstFrameAt(), 0, 0.001);
  EXPECT_NEAR(read.lastFrameEnds(), pictureEnds, 0.001);
  // The sound starts and ends with the picture, and its tone is where FIRST has it. GStreamer
  // leaves out the last AAC packet of every MP4 (ffmpeg's own files' too): up to a coding frame.
  ASSERT_GE(read.soundChannels, 1);
  EXPECT_GE(read.soundStarts(), -0.0005);
  EXPECT_LE(read.soundStarts(), soundFrame + 0.0005);
  EXPECT_GE(read.soundEnds(), pictureEnds - (c.soundFrameSamples == 1024 ? soundFrame : 0) - 0.001);
  EXPECT_LE(read.soundEnds(), pictureEnds + soundFrame);
  EXPECT_NEAR(read.soundStarts() + toneStarts(read.sound, read.soundChannels, read.soundRate), toneAt, 0.0015);

  // The same pictures.
  const std::vector<std::string> gstreamerFrames =
      unpaddedFrames(read.pictures, c.gstreamer.rawFormat, kWidth, kHeight);
  const std::vector<std::string> ffmpegs = ffmpegFrames(out, c.ffmpegFormat);
  ASSERT_EQ(gstreamerFrames.size(), static_cast<size_t>(frames));
  ASSERT_EQ(ffmpegs.size(), static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    if (c.minimumPsnr == 0) {
      EXPECT_TRUE(gstreamerFrames[f] == ffmpegs[f]) << "frame " << f;
    } else {
      EXPECT_GE(psnr(gstreamerFrames[f], ffmpegs[f]), c.minimumPsnr) << "frame " << f;
    }
  }

  const std::string file = c.file;
  if (file.ends_with(".mp4") || file.ends_with(".mov")) {
    EXPECT_TRUE(indexComesFirst(out));
  }
  if (file.ends_with(".mkv")) {
    const MatroskaVideo video = mkvmergeVideo(out);
    EXPECT_EQ(video.dimensions, std::to_string(kWidth) + "x" + std::to_string(kHeight));
    if (std::string(c.codec) == "DIB") {
      EXPECT_EQ(video.headerHeight, kHeight);
    }
  }
}

const ColourTags kBt601{"tv", "smpte170m", "bt709", "bt709"};
const ColourTags kJpeg{"pc", "bt470bg", "unknown", "unknown"};  // the JPEG decoder's, in AVI
const ColourTags kRgb{"unknown", "unknown", "unknown", "unknown"};
// GStreamer's colorimetry: range (2: 16-235), matrix (4: BT.601), transfer (5: BT.709),
// primaries (1: BT.709).
const char* const kBt601Colorimetry = "2:4:5:1";

const GstreamerPipeline kH264InMatroska{"matroskademux", "h264parse ! openh264dec", "I420", "opusdec", true};
// FFmpeg's AAC decoder inside GStreamer (avdec_aac), behind GStreamer's demuxer and its edit
// lists: faad, GStreamer's own, times every file's sound a frame early and leaves out its last
// frame, ffmpeg's own files included.
const GstreamerPipeline kH264InIso{"qtdemux", "h264parse ! openh264dec", "I420", "aacparse ! avdec_aac", true};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outputs, RenderReaders,
    ::testing::Values(
        ReaderCase{"DibAvi", "DIB", "dib.avi", {"avidemux", "", "BGR", "", true}, "bgr24", kRgb, "", 0, 1},
        ReaderCase{"DibMkv", "DIB", "dib.mkv", {"matroskademux", "", "BGR", "opusdec", true}, "bgr24", kRgb, "", 0, 960},
        ReaderCase{"MjpegAvi", "MJPG", "mjpeg.avi", {"avidemux", "jpegdec", "I420", "", true}, "yuvj420p", kJpeg, "", 40, 1},
        ReaderCase{"H264Mkv", "H264", "h264.mkv", kH264InMatroska, "yuv420p", kBt601, kBt601Colorimetry, 36, 960},
        ReaderCase{"H264Mp4", "H264", "h264.mp4", kH264InIso, "yuv420p", kBt601, kBt601Colorimetry, 36, 1024},
        ReaderCase{"H264Mov", "H264", "h264.mov", kH264InIso, "yuv420p", kBt601, kBt601Colorimetry, 36, 1024},
        ReaderCase{"HevcMp4", "HEVC", "hevc.mp4", {"qtdemux", "h265parse ! libde265dec", "I420", "aacparse ! avdec_aac", true},
                   "yuv420p", kBt601, kBt601Colorimetry, 0, 1024}),
    readerCaseName);
// clang-format on

}  // namespace duvo::test::render::render_readers
