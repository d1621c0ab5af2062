// Writing: a round trip per compressor of the catalogue, checked by ffprobe and ffmpeg and read
// back by the service; odd sizes, top-down input, release orders, gaps and failures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "movie_writer.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "testing/media_objects.h"
#include "testing/platform_testing.h"
#include "vfw/vfw.h"

using namespace duvo::test;

namespace duvo::test::vfw::avi_write {

struct CompressorCase {
  const char* code;
  const char* storedTag;  // what ffprobe shows as the codec tag
  const char* codecName;
  double minimumPsnr;  // 0: byte-exact
};

std::string caseName(const ::testing::TestParamInfo<CompressorCase>& info) {
  std::string name;
  for (const char* c = info.param.code; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

DWORD code(const char* text) { return mmioFOURCC(text[0], text[1], text[2], text[3]); }

// Reads every frame of path through the service.
std::vector<DibImage> readWithService(const std::string& path) {
  std::vector<DibImage> frames;
  PAVISTREAM stream = nullptr;
  if (AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != AVIERR_OK) return frames;
  BITMAPINFOHEADER header{};
  LONG size = sizeof header;
  AVIStreamReadFormat(stream, 0, &header, &size);
  for (LONG f = AVIStreamStart(stream); f < AVIStreamStart(stream) + AVIStreamLength(stream); ++f) {
    DibImage image = makeDibImage(header.biWidth, header.biHeight);
    if (AVIStreamRead(stream, f, 1, image.bytes.data(), static_cast<LONG>(image.bytes.size()), nullptr, nullptr) !=
        AVIERR_OK)
      break;
    frames.push_back(std::move(image));
  }
  AVIStreamRelease(stream);
  return frames;
}

void expectImages(const std::vector<DibImage>& got, const std::vector<DibImage>& want, double minimumPsnr) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (minimumPsnr == 0) {
      EXPECT_TRUE(samePixels(got[i], want[i])) << "frame " << i;
    } else {
      EXPECT_GE(psnr(got[i], want[i]), minimumPsnr) << "frame " << i;
    }
  }
}

class WriteTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
    EXPECT_EQ(platform::testing::openAviFileCount(), 0u);
    EXPECT_EQ(platform::testing::unfinishedMovieWriterCount(), 0u);
    EXPECT_EQ(platform::testing::aviFileInitCount(), 0);
  }
  TempDir m_dir{"duvo-vfw-write"};
};

class CatalogueRoundTrip : public WriteTest, public ::testing::WithParamInterface<CompressorCase> {};

TEST_P(CatalogueRoundTrip, FfmpegReadsWhatWasWritten) {
  const CompressorCase& c = GetParam();
  const std::string path = m_dir.file("out.avi");
  // Lossless compressors get every bit of detail; lossy ones smooth pictures that change far
  // more from one frame to the next than the compressor loses, so a shifted frame is caught.
  const int frames = c.minimumPsnr == 0 ? 20 : 12;
  const std::vector<DibImage> images =
      c.minimumPsnr == 0 ? patternImages(64, 48, frames) : smoothImages(64, 48, frames);
  MovieOptions options;
  options.handler = code(c.code);
  ASSERT_TRUE(writeMovie(path, images, options));

  const std::vector<ProbedStream> streams = probeStreams(path);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].codecType, "video");
  EXPECT_EQ(streams[0].codecName, c.codecName);
  EXPECT_EQ(streams[0].codecTag, c.storedTag);
  EXPECT_EQ(streams[0].frameRate, "30/1");
  EXPECT_EQ(streams[0].title, "VIDEO");
  EXPECT_EQ(streams[0].frames, frames);
  EXPECT_EQ(streams[0].width, 64);
  EXPECT_EQ(streams[0].height, 48);

  const std::vector<DibImage> decoded = decodeWithFfmpeg(path);
  expectImages(decoded, images, c.minimumPsnr);
  // The service reads its own output as ffmpeg does.
  expectImages(readWithService(path), decoded, c.minimumPsnr == 0 ? 0 : 45);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueRoundTrip,
    ::testing::Values(CompressorCase{"DIB ", "[0][0][0][0]", "rawvideo", 0},
                      CompressorCase{"MJPG", "MJPG", "mjpeg", 40}, CompressorCase{"FFV1", "FFV1", "ffv1", 0},
                      CompressorCase{"HFYU", "HFYU", "huffyuv", 0}, CompressorCase{"ULRG", "ULRG", "utvideo", 0},
                      CompressorCase{"FMP4", "FMP4", "mpeg4", 35}, CompressorCase{"H264", "H264", "h264", 35},
                      CompressorCase{"cvid", "cvid", "cinepak", 32}, CompressorCase{"MSVC", "MSVC", "msvideo1", 28}),
    caseName);

// Quality, key frames and data rate as chosen in the chooser reach the encoder.
TEST_F(WriteTest, ChosenSettingsReachTheEncoder) {
  const std::vector<DibImage> detailed = patternImages(160, 120, 12);
  // Grey, so that what is lost to colour subsampling does not hide what the quality changes.
  std::vector<DibImage> grey = detailed;
  for (DibImage& image : grey)
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = p[2] = p[1];
      }
  // A small square moving over a still background: no frame looks like a new scene.
  std::vector<DibImage> calm;
  for (int i = 0; i < 12; ++i) {
    calm.push_back(smoothImage(160, 120, 0));
    for (int y = 40; y < 56; ++y)
      for (int x = 10 + 4 * i; x < 26 + 4 * i; ++x) std::fill_n(calm.back().pixel(x, y), 3, 250);
  }
  auto write = [&](const char* name, const std::vector<DibImage>& images, MovieOptions options) {
    const std::string path = m_dir.file(name);
    EXPECT_TRUE(writeMovie(path, images, options)) << name;
    return path;
  };
  // A key frame at least every `every` frames: the encoder may add more (on a change of scene).
  auto keyFrameEvery = [](const std::vector<bool>& flags, size_t every) {
    if (flags.size() != 12) return false;
    for (size_t i = 0; i < flags.size(); i += every)
      if (!flags[i]) return false;
    return true;
  };

  for (const char* c : {"MJPG", "FMP4", "H264"}) {
    SCOPED_TRACE(c);
    EXPECT_GT(storedBytes(write("fine.avi", detailed, MovieOptions{code(c), 9500})),
              3 * storedBytes(write("coarse.avi", detailed, MovieOptions{code(c), 500})) / 2);
    const std::vector<DibImage> fine = decodeWithFfmpeg(write("fine.avi", grey, MovieOptions{code(c), 9500}));
    const std::vector<DibImage> coarse = decodeWithFfmpeg(write("coarse.avi", grey, MovieOptions{code(c), 500}));
    ASSERT_EQ(fine.size(), 12u);
    ASSERT_EQ(coarse.size(), 12u);
    EXPECT_GT(psnr(fine[6], grey[6]), psnr(coarse[6], grey[6]) + 3);
  }
  for (const char* c : {"FMP4", "H264"}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(keyFrameEvery(keyFrameFlags(write("keys.avi", calm, MovieOptions{code(c), -1, 4})), 4));
    EXPECT_TRUE(keyFrameEvery(keyFrameFlags(write("keys.avi", calm, MovieOptions{code(c), -1, 5})), 5));
    // Left to the encoder, key frames are rarer.
    EXPECT_FALSE(keyFrameEvery(keyFrameFlags(write("keys.avi", calm, MovieOptions{code(c)})), 4));
    EXPECT_GT(storedBytes(write("fast.avi", detailed, MovieOptions{code(c), -1, 0, 2000})),
              2 * storedBytes(write("slow.avi", detailed, MovieOptions{code(c), -1, 0, 4})));
  }
  // What is asked is exact: no key frame of the encoder's own where the picture changes whole, as
  // it does at each switch of an alternation. Microsoft Video 1 codes such a frame whole, a key
  // frame of its own: it is held to the rate on calm pictures.
  std::vector<DibImage> cuts;
  for (size_t i = 0; i < 12; ++i) cuts.push_back((i / 3) % 2 ? detailed[i] : calm[i]);
  std::vector<bool> every4(12);
  for (size_t i = 0; i < every4.size(); ++i) every4[i] = i % 4 == 0;
  for (const char* c : {"FMP4", "H264"})
    EXPECT_EQ(keyFrameFlags(write("cuts.avi", cuts, MovieOptions{code(c), -1, 4})), every4) << c;
  EXPECT_EQ(keyFrameFlags(write("msvc.avi", calm, MovieOptions{code("MSVC"), -1, 4})), every4);
  // Motion JPEG keeps every frame a key frame whatever is asked.
  EXPECT_EQ(keyFrameFlags(write("mjpg.avi", calm, MovieOptions{code("MJPG"), -1, 4})), std::vector<bool>(12, true));
}

// "DIB " keeps the canvas as it is: uncompressed, positive height (bottom-up), rows padded.
TEST_F(WriteTest, UncompressedIsStoredBottomUp) {
  const std::string path = m_dir.file("dib.avi");
  ASSERT_TRUE(writeMovie(path, patternImages(321, 241, 3), MovieOptions{}));
  StoredFormat format;
  ASSERT_TRUE(readStoredFormat(path, format));
  EXPECT_EQ(format.compression, 0u);
  EXPECT_EQ(format.height, 241);
  EXPECT_EQ(format.bitCount, 24);
}

TEST_F(WriteTest, OddSizesAndTopDownInputComeOutUpright) {
  struct Case {
    const char* code;
    int width, height;
    bool topDown;
    double minimumPsnr;
  } cases[] = {{"DIB ", 321, 241, false, 0}, {"FFV1", 321, 241, false, 0}, {"ULRG", 321, 241, false, 0},
               {"DIB ", 65, 33, true, 0},    {"HFYU", 64, 48, true, 0},    {"MJPG", 64, 48, true, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.width << "x" << c.height << (c.topDown ? " top-down" : ""));
    const std::string path = m_dir.file("odd.avi");
    const std::vector<DibImage> images =
        c.minimumPsnr == 0 ? patternImages(c.width, c.height, 4) : smoothImages(c.width, c.height, 4);
    MovieOptions options;
    options.handler = code(c.code);
    options.topDown = c.topDown;
    ASSERT_TRUE(writeMovie(path, images, options));
    expectImages(decodeWithFfmpeg(path), images, c.minimumPsnr);
  }
}

// The file is finished when the last of its handles goes, whichever that is.
TEST_F(WriteTest, FinishedWhenTheLastHandleIsReleased) {
  enum Handle { File, Stream, Compressed };
  const std::vector<std::vector<Handle>> orders = {
      {Compressed, Stream, File}, {File, Stream, Compressed}, {Stream, File, Compressed}, {File, Compressed, Stream}};
  const std::vector<DibImage> images = patternImages(32, 16, 5);
  for (const auto& order : orders) {
    const std::string path = m_dir.file("order.avi");
    MovieHandles handles;
    ASSERT_EQ(openMovie(path, 32, 16, MovieOptions{code("MJPG")}, handles), AVIERR_OK);
    for (LONG i = 0; i < 5; ++i) ASSERT_EQ(appendImage(handles, i, images[i]), AVIERR_OK);
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(platform::testing::unfinishedMovieWriterCount(), 1u) << "before release " << i;
      switch (order[i]) {
        case File: AVIFileRelease(handles.file); break;
        case Stream: AVIStreamRelease(handles.stream); break;
        case Compressed: AVIStreamRelease(handles.compressed); break;
      }
    }
    EXPECT_EQ(platform::testing::unfinishedMovieWriterCount(), 0u);
    const std::vector<ProbedStream> streams = probeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].frames, 5);
  }
}

// A skipped sample is stored empty and reads as the frame before it; samples only go forward.
TEST_F(WriteTest, SkippedSampleRepeatsThePreviousFrame) {
  const std::string path = m_dir.file("gap.avi");
  const std::vector<DibImage> images = patternImages(16, 8, 4);
  MovieHandles handles;
  ASSERT_EQ(openMovie(path, 16, 8, MovieOptions{}, handles), AVIERR_OK);
  EXPECT_EQ(appendImage(handles, 0, images[0]), AVIERR_OK);
  EXPECT_EQ(appendImage(handles, 1, images[1]), AVIERR_OK);
  EXPECT_EQ(appendImage(handles, 3, images[3]), AVIERR_OK);
  EXPECT_NE(appendImage(handles, 2, images[2]), AVIERR_OK);
  EXPECT_NE(appendImage(handles, 3, images[2]), AVIERR_OK);
  releaseMovie(handles);
  expectImages(readWithService(path), {images[0], images[1], images[1], images[3]}, 0);
}

TEST_F(WriteTest, UnwritablePathsFailAtOpen) {
  const std::string plainFile = m_dir.file("plain");
  std::ofstream(plainFile) << "x";
  const std::string paths[] = {m_dir.file("missing folder/out.avi"), plainFile + "/out.avi", "/proc/out.avi", ""};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    PAVIFILE file = reinterpret_cast<PAVIFILE>(&file);
    EXPECT_NE(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_SHARE_DENY_NONE | OF_CREATE, nullptr), AVIERR_OK);
    EXPECT_EQ(file, nullptr);
  }
  // Only new files are written.
  PAVIFILE file = nullptr;
  EXPECT_NE(AVIFileOpenA(&file, m_dir.file("x.avi").c_str(), OF_WRITE, nullptr), AVIERR_OK);
  EXPECT_EQ(file, nullptr);
}

TEST_F(WriteTest, OpeningForWritingEmptiesAnExistingFile) {
  const std::string path = m_dir.file("existing.avi");
  std::ofstream(path) << std::string(5000, 'x');
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_SHARE_DENY_NONE | OF_CREATE, nullptr), AVIERR_OK);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  AVIFileRelease(file);
}

// A write that the disk refuses fails; the frames written before it stay readable.
TEST_F(WriteTest, FailedWriteKeepsWhatWasWritten) {
  const std::string path = m_dir.file("full.avi");
  const std::vector<DibImage> images = patternImages(64, 48, 12);
  MovieHandles handles;
  ASSERT_EQ(openMovie(path, 64, 48, MovieOptions{}, handles), AVIERR_OK);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 64 * 1024;  // room for a few frames of 9 KB
  setrlimit(RLIMIT_FSIZE, &limited);
  LONG written = 0;
  HRESULT failure = AVIERR_OK;
  for (LONG i = 0; i < 12 && failure == AVIERR_OK; ++i) {
    failure = appendImage(handles, i, images[i]);
    if (failure == AVIERR_OK) ++written;
  }
  releaseMovie(handles);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_NE(failure, AVIERR_OK);
  ASSERT_GE(written, 2);
  const std::vector<DibImage> decoded = decodeWithFfmpeg(path);
  ASSERT_GE(decoded.size(), 2u);
  for (size_t i = 0; i < decoded.size(); ++i) EXPECT_TRUE(samePixels(decoded[i], images[i])) << i;
  const std::vector<DibImage> read = readWithService(path);
  ASSERT_GE(read.size(), 2u);
  for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(samePixels(read[i], images[i])) << i;
}

namespace {

uint32_t le32At(const std::vector<char>& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// What an AVI 1.0 reader finds: the main header's frame count, and the video frames that the
// idx1 at the end of the first RIFF list holds.
std::pair<uint32_t, uint32_t> firstRiffFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> head(56);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  const uint32_t stated = le32At(head, 48);  // RIFF, LIST hdrl, avih: dwTotalFrames
  const uint64_t riffEnd = 8 + uint64_t{le32At(head, 4)};
  uint64_t at = 12;
  uint32_t indexed = 0;
  while (at + 8 <= riffEnd) {
    std::vector<char> chunk(8);
    in.seekg(static_cast<std::streamoff>(at));
    in.read(chunk.data(), 8);
    const uint32_t size = le32At(chunk, 4);
    if (std::string(chunk.data(), 4) == "idx1") {
      std::vector<char> index(size);
      in.read(index.data(), size);
      for (size_t e = 0; e + 16 <= index.size(); e += 16) indexed += index[e] == '0' && index[e + 1] == '0';
    }
    at += 8 + size + (size & 1);
  }
  return {stated, indexed};
}

}  // namespace

// More than 1 GiB of uncompressed frames (six seconds of a 1080p recording): the file grows past
// its first RIFF list and stays whole (OpenDML indexes), and its main header counts the frames
// of that first list, as an AVI 1.0 reader finds them in its idx1 (FFmpeg's muxer says one more).
// The file lives in the page cache, so the test takes about a second.
TEST_F(WriteTest, OverOneGigabyteStaysReadable) {
  const int width = 1920, height = 1080, frames = 180;  // 6.2 MB a frame, 1.1 GB in all
  const std::string path = m_dir.file("large.avi");
  MovieHandles handles;
  ASSERT_EQ(openMovie(path, width, height, MovieOptions{}, handles), AVIERR_OK);
  DibImage image = makeDibImage(width, height);
  for (LONG i = 0; i < frames; ++i) {
    std::fill(image.bytes.begin(), image.bytes.end(), static_cast<uint8_t>(i));
    ASSERT_EQ(appendImage(handles, i, image), AVIERR_OK) << i;
  }
  releaseMovie(handles);
  EXPECT_GT(std::filesystem::file_size(path), 1ull << 30);
  EXPECT_EQ(storedPackets(path).size(), static_cast<size_t>(frames));
  const auto [stated, indexed] = firstRiffFrames(path);
  EXPECT_GT(indexed, 100u);
  EXPECT_LT(indexed, static_cast<uint32_t>(frames));
  EXPECT_EQ(stated, indexed);

  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
  EXPECT_GE(AVIStreamLength(stream), frames);
  for (LONG f : {frames - 1, 10, frames - 2}) {
    ASSERT_EQ(AVIStreamRead(stream, f, 1, image.bytes.data(), static_cast<LONG>(image.bytes.size()), nullptr, nullptr),
              AVIERR_OK);
    EXPECT_EQ(image.bytes[12345], static_cast<uint8_t>(f)) << f;
  }
  AVIStreamRelease(stream);
}

TEST_F(WriteTest, FormatsTheCompressorCannotTakeAreRefused) {
  MovieHandles handles;
  EXPECT_NE(openMovie(m_dir.file("a.avi"), 66, 50, MovieOptions{code("MSVC")}, handles), AVIERR_OK);
  releaseMovie(handles);
  ASSERT_EQ(openMovie(m_dir.file("b.avi"), 16, 16, MovieOptions{code("MJPG")}, handles), AVIERR_OK);
  BITMAPINFOHEADER eightBit{40, 16, 16, 1, 8, BI_RGB, 256, 0, 0, 0, 0};
  EXPECT_NE(AVIStreamSetFormat(handles.compressed, 0, &eightBit, sizeof eightBit), AVIERR_OK);
  releaseMovie(handles);
  PAVISTREAM compressed = reinterpret_cast<PAVISTREAM>(&compressed);
  AVICOMPRESSOPTIONS unknown{};
  unknown.fccType = streamtypeVIDEO;
  unknown.fccHandler = code("QQQQ");
  ASSERT_EQ(AVIFileOpenA(&handles.file, m_dir.file("c.avi").c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
  AVISTREAMINFOA info{};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 30;
  ASSERT_EQ(AVIFileCreateStreamA(handles.file, &handles.stream, &info), AVIERR_OK);
  EXPECT_NE(AVIMakeCompressedStream(&compressed, handles.stream, &unknown, nullptr), AVIERR_OK);
  EXPECT_EQ(compressed, nullptr);
  releaseMovie(handles);
}

// The recorder's tests make these two calls fail on purpose.
TEST_F(WriteTest, FaultSeamsFailOnceThenWork) {
  MovieHandles handles;
  platform::testing::failNext(platform::testing::fault::kAVIMakeCompressedStream);
  EXPECT_NE(openMovie(m_dir.file("seam.avi"), 16, 16, MovieOptions{}, handles), AVIERR_OK);
  EXPECT_EQ(handles.compressed, nullptr);
  releaseMovie(handles);
  platform::testing::failNext(platform::testing::fault::kAVIStreamSetFormat);
  EXPECT_NE(openMovie(m_dir.file("seam.avi"), 16, 16, MovieOptions{}, handles), AVIERR_OK);
  EXPECT_NE(handles.compressed, nullptr);
  releaseMovie(handles);
  EXPECT_EQ(openMovie(m_dir.file("seam.avi"), 16, 16, MovieOptions{}, handles), AVIERR_OK);
  releaseMovie(handles);
}

}  // namespace duvo::test::vfw::avi_write
