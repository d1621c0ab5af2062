// Reading: files that cannot be opened, and reads that must fail without writing past the
// caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "source_fixtures.h"
#include "support/avi_builder.h"
#include "support/image_compare.h"
#include "testing/media_objects.h"
#include "vfw/vfw.h"

using namespace duvo::test;

namespace duvo::test::vfw::avi_read_errors {

std::string copyTruncated(const std::string& from, const std::string& name, double keep) {
  const std::string to = fixtureFolder() + "/" + name;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(to, static_cast<uintmax_t>(std::filesystem::file_size(to) * keep));
  return to;
}

std::string writeText(const std::string& name, const std::string& text) {
  const std::string path = fixtureFolder() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

std::string audioOnly() {
  const std::string path = fixtureFolder() + "/audio_only.avi";
  runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "pcm_s16le", path});
  return path;
}

// A video stream whose codec libavcodec does not know.
std::string unknownCodec() {
  AviLayout layout;
  layout.handler = mmioFOURCC('Z', 'Z', 'Q', '9');
  layout.width = 16;
  layout.height = 16;
  layout.format = bitmapFormat(16, 16, 24, mmioFOURCC('Z', 'Z', 'Q', '9'), 768);
  layout.frames.assign(3, AviChunk{std::vector<uint8_t>(100, 7), true});
  const std::string path = fixtureFolder() + "/unknown_codec.avi";
  writeAvi(path, layout);
  return path;
}

struct OpenFailure {
  const char* name;
  std::function<std::string()> path;
  DWORD type = streamtypeVIDEO;
  LONG number = 0;
};

TEST(AviOpen, FailuresGiveAnErrorAndNoStream) {
  const std::string mjpeg = sourceFixture("mjpeg").path;
  const OpenFailure cases[] = {
      {"missing file", [] { return fixtureFolder() + "/no such file.avi"; }},
      {"text file named .avi", [] { return writeText("notes.avi", "This is not a movie.\n"); }},
      {"empty file", [] { return writeText("empty.avi", ""); }},
      {"cut inside the header", [&] { return copyTruncated(mjpeg, "header_cut.avi", 0.01); }},
      {"no video stream", audioOnly},
      {"undecodable codec", unknownCodec},
      {"second video stream", [&] { return mjpeg; }, streamtypeVIDEO, 1},
      {"audio stream type", [&] { return mjpeg; }, mmioFOURCC('a', 'u', 'd', 's'), 0},
  };
  for (const OpenFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.path();
    PAVISTREAM stream = reinterpret_cast<PAVISTREAM>(&stream);  // must be overwritten
    EXPECT_NE(AVIStreamOpenFromFileA(&stream, path.c_str(), c.type, c.number, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
  }
}

class OpenStream : public ::testing::Test {
 protected:
  void open(const std::string& path) {
    ASSERT_EQ(AVIStreamOpenFromFileA(&m_stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
  }
  void TearDown() override {
    if (m_stream) AVIStreamRelease(m_stream);
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
  }
  PAVISTREAM m_stream = nullptr;
};

// Frames outside the stream and short buffers fail, and the caller's memory stays as it was,
// up to and past the size it gave.
TEST_F(OpenStream, BadReadsWriteNothing) {
  const SourceFixture& source = sourceFixture("start5");
  open(source.path);
  const LONG image = static_cast<LONG>(source.expected[0].bytes.size());
  std::vector<uint8_t> memory(image + 64, 0xAB);
  struct BadRead {
    long frame;
    LONG bufferSize;
  } cases[] = {{4, image},         {17, image},    {-1, image}, {INT32_MIN, image},
               {INT32_MAX, image}, {5, image - 1}, {5, 0},      {5, -1}};
  for (const BadRead& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", buffer " << c.bufferSize);
    LONG bytes = 99, samples = 99;
    EXPECT_NE(AVIStreamRead(m_stream, c.frame, 1, memory.data(), c.bufferSize, &bytes, &samples), AVIERR_OK);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(samples, 0);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0xAB), static_cast<long>(memory.size()));
  }
  // A NULL buffer asks for the size.
  LONG needed = 0;
  EXPECT_EQ(AVIStreamRead(m_stream, 5, 1, nullptr, 0, &needed, nullptr), AVIERR_OK);
  EXPECT_EQ(needed, image);
  // The format is copied only up to the size given.
  LONG formatSize = 16;
  EXPECT_EQ(AVIStreamReadFormat(m_stream, 5, memory.data(), &formatSize), AVIERR_OK);
  EXPECT_EQ(formatSize, 40);
  EXPECT_EQ(std::count(memory.begin() + 16, memory.end(), 0xAB), static_cast<long>(memory.size() - 16));
}

TEST_F(OpenStream, ReleasedHandleIsRefused) {
  open(sourceFixture("raw24_bottom_up").path);
  EXPECT_EQ(AVIStreamRelease(m_stream), 0u);
  PAVISTREAM released = m_stream;
  m_stream = nullptr;
  std::vector<uint8_t> buffer(64 * 48 * 3);
  EXPECT_EQ(AVIStreamStart(released), -1);
  EXPECT_EQ(AVIStreamLength(released), -1);
  EXPECT_EQ(AVIStreamRead(released, 0, 1, buffer.data(), static_cast<LONG>(buffer.size()), nullptr, nullptr),
            AVIERR_BADHANDLE);
  EXPECT_EQ(AVIStreamRelease(released), 0u);
  EXPECT_EQ(AVIStreamRelease(nullptr), 0u);
}

// A file cut short (its index lost with its end) is as long as the frames whose chunks it
// still holds whole, whatever its header declares; those read exactly, in any order.
TEST_F(OpenStream, TruncatedFileReadsWhatItHolds) {
  const SourceFixture& source = sourceFixture("raw24_bottom_up");
  const std::string cut = copyTruncated(source.path, "cut.avi", 0.5);
  open(cut);
  const uint64_t frameBytes = static_cast<uint64_t>(DibRowBytes(source.width, 24)) * source.height;
  // Each frame a chunk of its header and its bytes, after the file's headers.
  const LONG held = AVIStreamLength(m_stream);
  EXPECT_GT(held, 0);
  EXPECT_LT(held, source.length);
  EXPECT_LE(static_cast<uint64_t>(held) * (frameBytes + 8), std::filesystem::file_size(cut));
  DibImage got = makeDibImage(source.width, source.height);
  auto read = [&](long f) {
    return AVIStreamRead(m_stream, f, 1, got.bytes.data(), static_cast<LONG>(got.bytes.size()), nullptr, nullptr);
  };
  EXPECT_EQ(read(held), AVIERR_BADPARAM);
  for (long f : {long{held} - 1, 3L, 0L}) {
    ASSERT_EQ(read(f), AVIERR_OK) << f;
    EXPECT_TRUE(samePixels(got, source.expected[f])) << f;
  }
}

// A frame whose data does not decode is an error, not the frame before it.
TEST_F(OpenStream, DamagedFrameIsAnError) {
  const SourceFixture& source = sourceFixture("mjpeg");
  const std::string path = fixtureFolder() + "/damaged.avi";
  ASSERT_TRUE(copyWithDamagedFrame(source.path, path, 9));
  open(path);
  DibImage got = makeDibImage(source.width, source.height);
  auto read = [&](long f) {
    return AVIStreamRead(m_stream, f, 1, got.bytes.data(), static_cast<LONG>(got.bytes.size()), nullptr, nullptr) ==
           AVIERR_OK;
  };
  ASSERT_TRUE(read(8));
  EXPECT_FALSE(read(9));
  ASSERT_TRUE(read(10));
  EXPECT_GE(psnr(got, source.expected[10]), 40.0);
  EXPECT_FALSE(read(9));
}

// A file that begins with a dropped frame: there is nothing to show for it, and the frames
// after it keep their numbers.
TEST_F(OpenStream, LeadingDroppedFrameShiftsNothing) {
  AviLayout layout;
  layout.width = 16;
  layout.height = 8;
  std::vector<DibImage> images;
  for (int i = 0; i < 6; ++i) images.push_back(patternImage(16, 8, i));
  layout.format = bitmapFormat(16, 8, 24, 0, static_cast<uint32_t>(images[0].bytes.size()));
  layout.frames.push_back({});
  for (int i = 1; i < 6; ++i) layout.frames.push_back({images[i].bytes, true});
  const std::string path = fixtureFolder() + "/leading_drop.avi";
  ASSERT_TRUE(writeAvi(path, layout));
  open(path);
  EXPECT_EQ(AVIStreamStart(m_stream), 0);
  EXPECT_EQ(AVIStreamLength(m_stream), 6);
  DibImage got = makeDibImage(16, 8);
  for (long f : {3L, 1L, 5L, 0L, 2L}) {
    const HRESULT result =
        AVIStreamRead(m_stream, f, 1, got.bytes.data(), static_cast<LONG>(got.bytes.size()), nullptr, nullptr);
    if (f == 0) {
      EXPECT_NE(result, AVIERR_OK);
    } else {
      ASSERT_EQ(result, AVIERR_OK) << f;
      EXPECT_TRUE(samePixels(got, images[f])) << f;
    }
  }
}

}  // namespace duvo::test::vfw::avi_read_errors
