// Writing behind: a write of a compressing stream returns once the image is copied, the images
// reach the file whole and in order whatever the caller then draws into its buffer, a failure
// met behind the last write is reported by the file's end, a file ended early takes what was
// written before its end, and the writing thread ends with its stream.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "movie_writer.h"
#include "process_threads.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"
#include "testing/media_objects.h"
#include "vfw/vfw.h"

namespace duvo::test::vfw::encode_behind {

using namespace duvo::test;

struct Codec {
  const char* code;
  double minimumPsnr;  // 0: byte-exact
};
void PrintTo(const Codec& codec, std::ostream* os) { *os << codec.code; }

DWORD fourcc(const char* text) { return mmioFOURCC(text[0], text[1], text[2], text[3]); }

class BehindTest : public ::testing::Test {
 protected:
  void SetUp() override { AVIFileInit(); }
  void TearDown() override {
    AVIFileExit();
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
  }
  TempDir m_dir{"duvo-vfw-behind"};
};

class WriteBehind : public BehindTest, public ::testing::WithParamInterface<Codec> {};

// The canvas is drawn over as soon as the write returns, as the window draws the next frame.
// H.264 holds frames back until the stream is released, so its last ones go out at the end.
TEST_P(WriteBehind, ImagesAreTakenWholeBeforeTheWriteReturns) {
  const int frames = 30;
  // As the catalogue's round trip: every bit of detail for lossless compressors, pictures that
  // change far more from frame to frame than the compressor loses for the others.
  const std::vector<DibImage> images =
      GetParam().minimumPsnr == 0 ? patternImages(64, 48, frames) : smoothImages(64, 48, frames);
  const std::string path = m_dir.file("behind.avi");
  const size_t before = threadCount();
  MovieHandles handles;
  ASSERT_EQ(openMovie(path, 64, 48, MovieOptions{fourcc(GetParam().code)}, handles), AVIERR_OK);
  std::vector<uint8_t> canvas(images[0].bytes.size());
  for (LONG i = 0; i < frames; ++i) {
    std::memcpy(canvas.data(), images[i].bytes.data(), canvas.size());
    ASSERT_EQ(AVIStreamWrite(handles.compressed, i, 1, canvas.data(), static_cast<LONG>(canvas.size()), AVIIF_KEYFRAME,
                             nullptr, nullptr),
              AVIERR_OK);
    std::fill(canvas.begin(), canvas.end(), 0x5A);
  }
  releaseMovie(handles);
  EXPECT_TRUE(threadsBackTo(before)) << "the writing thread ends with the stream";

  const std::vector<DibImage> decoded = decodeWithFfmpeg(path);
  ASSERT_EQ(decoded.size(), images.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    if (GetParam().minimumPsnr == 0)
      EXPECT_TRUE(samePixels(decoded[i], images[i])) << "frame " << i;
    else
      EXPECT_GE(psnr(decoded[i], images[i]), GetParam().minimumPsnr) << "frame " << i;
  }
}

// A file ended while its streams are open holds what was written before its end, however far
// the writing behind had got; what comes after is refused, and releasing the streams (with the
// frames an encoder held back) harms nothing.
TEST_P(WriteBehind, FileEndedBeforeItsStreamsHoldsWhatCameBefore) {
  const std::vector<DibImage> images = smoothImages(64, 48, 8);
  const std::string path = m_dir.file("ended.avi");
  MovieHandles handles;
  ASSERT_EQ(openMovie(path, 64, 48, MovieOptions{fourcc(GetParam().code)}, handles), AVIERR_OK);
  for (LONG i = 0; i < 5; ++i) ASSERT_EQ(appendImage(handles, i, images[i]), AVIERR_OK);
  EXPECT_EQ(AVIFileEndWrite(handles.file), AVIERR_OK);
  // Encoders that work on several frames at once hold the last ones back until the stream is
  // released: those come after the end.
  const bool holdsFramesBack = std::string(GetParam().code) == "H264" || std::string(GetParam().code) == "MJPG";
  // The third image after the end hears of the first one's refusal, whatever the timing.
  HRESULT later = AVIERR_OK;
  for (LONG i = 5; i < 8; ++i) later = appendImage(handles, i, images[i]);
  if (!holdsFramesBack) {
    EXPECT_NE(later, AVIERR_OK);
  }
  releaseMovie(handles);

  const std::vector<ProbedStream> streams = probeStreams(path);
  ASSERT_EQ(streams.size(), 1u);
  if (holdsFramesBack) {
    EXPECT_LE(streams[0].frames, 5);
  } else {
    EXPECT_EQ(streams[0].frames, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, WriteBehind,
                         ::testing::Values(Codec{"DIB ", 0}, Codec{"FFV1", 0}, Codec{"MJPG", 40}, Codec{"H264", 35}),
                         [](const ::testing::TestParamInfo<Codec>& info) {
                           std::string name = info.param.code;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

// The file's size limit lets seven compressed frames in and not the eighth. The eighth write
// returns before its frame meets the limit: when it is the last, only the file's end can tell,
// and it does; else the second write after it tells at the latest (two images outstanding).
TEST_F(BehindTest, FailureBehindAWriteIsReportedLater) {
  const int frames = 10;
  const std::vector<DibImage> images = patternImages(64, 48, frames);
  // Every write's result; the streams go before the file's end, so everything written reaches
  // the file first.
  auto writeAll = [&](const std::string& path, int count, MovieHandles& handles) {
    std::vector<HRESULT> results;
    if (openMovie(path, 64, 48, MovieOptions{fourcc("FFV1")}, handles) != AVIERR_OK) return results;
    for (LONG i = 0; i < count; ++i) results.push_back(appendImage(handles, i, images[i]));
    AVIStreamRelease(handles.compressed);
    AVIStreamRelease(handles.stream);
    handles.compressed = handles.stream = nullptr;
    return results;
  };
  const std::vector<HRESULT> allWell(7, AVIERR_OK);

  // How far seven frames take the file, without a limit.
  MovieHandles seven;
  ASSERT_EQ(writeAll(m_dir.file("seven.avi"), 7, seven), allWell);
  const auto sevenBytes = std::filesystem::file_size(m_dir.file("seven.avi"));
  EXPECT_EQ(AVIFileEndWrite(seven.file), AVIERR_OK);
  AVIFileRelease(seven.file);

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = sevenBytes + 1;
  setrlimit(RLIMIT_FSIZE, &limited);
  MovieHandles eight, ten;
  const std::vector<HRESULT> eightResults = writeAll(m_dir.file("eight.avi"), 8, eight);
  const std::vector<HRESULT> tenResults = writeAll(m_dir.file("ten.avi"), 10, ten);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(eightResults, std::vector<HRESULT>(8, AVIERR_OK));
  EXPECT_NE(AVIFileEndWrite(eight.file), AVIERR_OK);
  AVIFileRelease(eight.file);
  ASSERT_EQ(tenResults.size(), 10u);
  EXPECT_EQ(std::vector<HRESULT>(tenResults.begin(), tenResults.begin() + 8), std::vector<HRESULT>(8, AVIERR_OK));
  EXPECT_NE(tenResults[9], AVIERR_OK);
  EXPECT_NE(AVIFileEndWrite(ten.file), AVIERR_OK);
  AVIFileRelease(ten.file);
}

}  // namespace duvo::test::vfw::encode_behind
