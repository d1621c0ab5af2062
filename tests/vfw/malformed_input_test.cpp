// Damaged and absurd source files through the reading calls. Each one is refused, or opens with
// a start, a length and an image size that the file can hold and a caller can allocate, and then
// reads a frame whole or fails writing nothing; none crashes, hangs or over-allocates.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/file_permissions_apply.h"
#include "support/guarded_buffer.h"
#include "support/malformed_sources.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "testing/media_objects.h"
#include "vfw/vfw.h"

using namespace duvo::test;

namespace duvo::test::vfw::malformed_input {

// The largest image the reader hands out: 16384 x 16384.
constexpr int64_t kMaxImagePixels = int64_t{16384} * 16384;
constexpr uint8_t kFill = 0xCD;

const std::vector<MalformedSource>& corpus() {
  static TempDir dir("duvo-malformed");
  static const std::vector<MalformedSource> files = makeMalformedSources(dir.path().string());
  return files;
}

std::string goodFile() { return (std::filesystem::path(corpus().front().path).parent_path() / "good.avi").string(); }

bool untouched(GuardedBuffer& buffer) {
  const uint8_t* p = buffer.data();
  return std::all_of(p, p + buffer.size(), [](uint8_t b) { return b == kFill; });
}

struct Outcome {
  HRESULT open = AVIERR_OK;
  LONG start = 0, length = 0;
  int width = 0, height = 0;
};

// Opens path, checks what it reports and reads the last, first, middle and out-of-range frames
// into a buffer of exactly the reported size.
Outcome exercise(const std::string& path) {
  Outcome outcome;
  PAVISTREAM stream = reinterpret_cast<PAVISTREAM>(&outcome);  // must be overwritten
  outcome.open = AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr);
  if (outcome.open != AVIERR_OK) {
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
    return outcome;
  }
  const LONG start = outcome.start = AVIStreamStart(stream);
  const LONG length = outcome.length = AVIStreamLength(stream);
  EXPECT_GE(length, 0);
  // Frame numbers are LONGs to the end; every frame, a dropped one too, takes 8 bytes of file.
  EXPECT_LE(int64_t{start} + length, INT32_MAX);
  EXPECT_LE(length, static_cast<int64_t>(std::filesystem::file_size(path) / 8));

  BITMAPINFOHEADER header{};
  LONG formatSize = sizeof(header);
  EXPECT_EQ(AVIStreamReadFormat(stream, start, &header, &formatSize), AVIERR_OK);
  EXPECT_EQ(formatSize, LONG{sizeof(header)});
  outcome.width = header.biWidth;
  outcome.height = header.biHeight;
  EXPECT_GT(header.biWidth, 0);
  EXPECT_GT(header.biHeight, 0);
  EXPECT_LE(int64_t{header.biWidth} * header.biHeight, kMaxImagePixels);
  EXPECT_EQ(header.biBitCount, 24);
  // Counted here by hand, not with DibRowBytes: the layer's own count is what is checked.
  const DWORD rowBytes = ((static_cast<DWORD>(header.biWidth) * 3 + 3) / 4) * 4;
  EXPECT_EQ(header.biSizeImage, rowBytes * static_cast<DWORD>(header.biHeight));
  LONG needed = 0;
  EXPECT_EQ(AVIStreamRead(stream, start, 1, nullptr, 0, &needed, nullptr), AVIERR_OK);
  EXPECT_EQ(static_cast<DWORD>(needed), header.biSizeImage);

  if (needed > 0 && static_cast<DWORD>(needed) == header.biSizeImage) {
    const int64_t last = int64_t{start} + length - 1;
    for (const int64_t frame :
         {last, int64_t{start}, start + int64_t{length} / 2, int64_t{start} - 1, last + 1, int64_t{INT32_MAX}}) {
      if (frame < INT32_MIN || frame > INT32_MAX) continue;
      SCOPED_TRACE("frame " + std::to_string(frame));
      GuardedBuffer image(static_cast<size_t>(needed), kFill);
      LONG bytes = -1, samples = -1;
      const HRESULT read = AVIStreamRead(stream, static_cast<LONG>(frame), 1, image.data(), needed, &bytes, &samples);
      if (read == AVIERR_OK) {
        EXPECT_TRUE(frame >= start && frame <= last);
        EXPECT_EQ(bytes, needed);
        EXPECT_EQ(samples, 1);
      } else {
        EXPECT_EQ(bytes, 0);
        EXPECT_EQ(samples, 0);
        EXPECT_TRUE(untouched(image)) << "a failed read wrote into the buffer";
      }
    }
  }
  EXPECT_EQ(AVIStreamRelease(stream), 0u);
  EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
  return outcome;
}

TEST(MalformedSource, EveryFileIsRefusedOrReadSanely) {
  std::map<std::string, int> opened, refused;
  for (const MalformedSource& source : corpus()) {
    SCOPED_TRACE(source.name + " (" + source.path + ")");
    HangWatch watch(source.name);
    const Outcome outcome = exercise(source.path);
    ++(outcome.open == AVIERR_OK ? opened : refused)[source.group];
  }
  // The corpus takes both ways in each group: damage that is refused, and damage that opens.
  for (const char* group : {"cut", "header", "format"}) EXPECT_GT(refused[group], 0) << group;
  for (const char* group : {"cut", "header", "index", "format"}) EXPECT_GT(opened[group], 0) << group;
}

const MalformedSource& named(const std::string& name) {
  for (const MalformedSource& source : corpus())
    if (source.name == name) return source;
  throw std::runtime_error("no case named " + name);
}

// What must come of the cases whose right answer is known.
TEST(MalformedSource, KnownCasesGiveTheirAnswer) {
  struct Refusal {
    const char* name;
    HRESULT result;
  };
  const Refusal refusals[] = {
      {"a folder", AVIERR_FILEOPEN},
      {"a link to itself", AVIERR_FILEOPEN},
      {"a PNG picture", AVIERR_FILEOPEN},
      {"empty file", AVIERR_FILEOPEN},
      {"audio only", AVIERR_NODATA},
      {"stream marked as audio", AVIERR_NODATA},
      // An image beyond the largest is refused before anything is allocated for it, and never
      // handed to callers that allocate it: a stream without frames reports the header's size
      // (40000 x 17000 is 2 GB).
      {"40000 x 17000, no frames", AVIERR_BADFORMAT},
      {"40000 x 17000 MJPEG, no frames", AVIERR_BADFORMAT},
      {"16385 x 16384, no frames", AVIERR_BADFORMAT},
      {"100000 x 100000, no frames", AVIERR_BADFORMAT},
      {"100000 x 100000", AVIERR_BADFORMAT},
      {"0 x 0, no frames", AVIERR_BADFORMAT},
      // No frame, and no cursor past the start, has a LONG number: a player stepping from the
      // start would overflow.
      {"first frame 2^31-1", AVIERR_BADFORMAT},
      // Only regular files are opened: a FIFO would block until a writer came.
      {"a link to /dev/zero", AVIERR_FILEOPEN},
      {"a FIFO", AVIERR_FILEOPEN},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    HangWatch watch(r.name);
    PAVISTREAM stream = nullptr;
    EXPECT_EQ(AVIStreamOpenFromFileA(&stream, named(r.name).path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr),
              r.result);
    EXPECT_EQ(stream, nullptr);
  }

  // A header's frame count is believed only as far as the file holds frames, and frame numbers
  // end at the largest LONG.
  struct Opening {
    const char* name;
    LONG start;
    LONG length;
    int width = 16;
    int height = 8;
  };
  const Opening openings[] = {
      {"no frames", 0, 0},
      {"frame count 2147483647 for 6 frames", 0, 6},
      {"frame count 4294967295 for 6 frames", 0, 6},
      {"frame count 2147483647 for 30 frames of 320 x 240", 0, 30, 320, 240},
      {"first frame 2^31-16", 0x7FFFFFF0, 6},
      {"first frame 2^31-16, frame count 2^31-1", 0x7FFFFFF0, 6},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.name);
    const Outcome outcome = exercise(named(o.name).path);
    ASSERT_EQ(outcome.open, AVIERR_OK);
    EXPECT_EQ(outcome.start, o.start);
    EXPECT_EQ(outcome.length, o.length);
    EXPECT_EQ(outcome.width, o.width);
    EXPECT_EQ(outcome.height, o.height);
  }
}

// The frames a header's absurd frame count leaves in place read exactly.
TEST(MalformedSource, RealFramesReadPastAnAbsurdFrameCount) {
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIStreamOpenFromFileA(&stream, named("frame count 2147483647 for 6 frames").path.c_str(), streamtypeVIDEO,
                                   0, OF_READ, nullptr),
            AVIERR_OK);
  DibImage got = makeDibImage(16, 8);
  for (long frame : {5L, 0L, 3L}) {
    ASSERT_EQ(AVIStreamRead(stream, frame, 1, got.bytes.data(), static_cast<LONG>(got.bytes.size()), nullptr, nullptr),
              AVIERR_OK);
    EXPECT_EQ(got.bytes, patternImage(16, 8, static_cast<int>(frame)).bytes) << frame;
  }
  EXPECT_NE(AVIStreamRead(stream, 6, 1, got.bytes.data(), static_cast<LONG>(got.bytes.size()), nullptr, nullptr),
            AVIERR_OK);
  AVIStreamRelease(stream);
}

// A file its reader may not read is refused. Run as root, the test first gives up root's
// override of file permissions.
TEST(MalformedSource, UnreadableFileIsRefused) {
  const FilePermissionsApply permissions;
  ASSERT_TRUE(permissions.applied()) << permissions.why();
  TempDir dir("duvo-unreadable");
  const std::string readable = dir.file("readable.avi"), unreadable = dir.file("unreadable.avi");
  std::filesystem::copy_file(goodFile(), readable);
  std::filesystem::copy_file(goodFile(), unreadable);
  chmod(readable.c_str(), 0644);
  chmod(unreadable.c_str(), 0000);

  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIStreamOpenFromFileA(&stream, readable.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK)
      << "the readable copy did not open";
  AVIStreamRelease(stream);
  stream = nullptr;
  EXPECT_EQ(AVIStreamOpenFromFileA(&stream, unreadable.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(stream, nullptr);
}

}  // namespace duvo::test::vfw::malformed_input
