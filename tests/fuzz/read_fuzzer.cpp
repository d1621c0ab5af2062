// libFuzzer target over the reading path. The input is a movie file: it is opened through the
// AVIFile service and through the render's MovieSource, and a few frames picked by the input's
// last bytes are read, in the order picked, into buffers of exactly the size reported. A crash,
// a hang, a read past a buffer or an allocation past the memory limit is a fault.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/library_messages.h"
#include "media/movie/movie_source.h"
#include "vfw/avifile.h"
#include "win/types.h"

extern "C" {
#include <libavutil/cpu.h>
}

namespace {

// Images beyond this are opened and measured but not read: the reader rightly hands out images
// up to 768 MiB, which a run under the fuzzer's memory limit cannot hold several times over.
constexpr size_t kReadBudget = size_t{64} << 20;
constexpr int kMaxReads = 5;

// A fault that no sanitizer sees: the service contradicting itself.
#define REQUIRE(condition)                                          \
  do {                                                              \
    if (!(condition)) {                                             \
      std::fprintf(stderr, "read_fuzzer: %s failed\n", #condition); \
      std::abort();                                                 \
    }                                                               \
  } while (0)

std::string g_path;

void removeInputFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(g_path).parent_path(), ignored);
}

bool writeInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Frame numbers from start - 1 to start + length: the ends and one outside either end included.
std::vector<long> framesToRead(FuzzedDataProvider& picks, long start, long length) {
  std::vector<long> frames;
  const int count = picks.ConsumeIntegralInRange(1, kMaxReads);
  for (int i = 0; i < count; ++i) frames.push_back(start - 1 + picks.ConsumeIntegralInRange<long>(0, length + 1));
  return frames;
}

// The fewest bytes a frame takes in the file: an AVI file's chunk header is 8 bytes; other
// containers may lace many frames of a byte into one block (Matroska does).
size_t leastFrameBytes(const uint8_t* data, size_t size) {
  const bool avi = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "AVI ", 4) == 0;
  return avi ? 8 : 1;
}

void readThroughTheService(FuzzedDataProvider& picks, size_t fileBytes, size_t frameBytes) {
  PAVISTREAM stream = nullptr;
  if (AVIStreamOpenFromFileA(&stream, g_path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != AVIERR_OK) {
    REQUIRE(stream == nullptr);
    return;
  }
  const LONG start = AVIStreamStart(stream);
  const LONG length = AVIStreamLength(stream);
  REQUIRE(length >= 0);
  // Every frame, a dropped one too, takes a chunk of the file, however short.
  REQUIRE(static_cast<size_t>(length) <= fileBytes / frameBytes);
  REQUIRE(static_cast<int64_t>(start) + length <= INT32_MAX);

  LONG formatSize = 0;
  REQUIRE(AVIStreamReadFormat(stream, start, nullptr, &formatSize) == AVIERR_OK);
  REQUIRE(formatSize == sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header{};
  REQUIRE(AVIStreamReadFormat(stream, start, &header, &formatSize) == AVIERR_OK);
  REQUIRE(header.biWidth > 0 && header.biHeight > 0 && header.biBitCount == 24);
  LONG needed = 0;
  REQUIRE(AVIStreamRead(stream, start, 1, nullptr, 0, &needed, nullptr) == AVIERR_OK);
  REQUIRE(needed > 0 && static_cast<DWORD>(needed) == header.biSizeImage);

  if (static_cast<size_t>(needed) <= kReadBudget) {
    std::vector<uint8_t> image(static_cast<size_t>(needed));
    for (long frame : framesToRead(picks, start, length)) {
      LONG bytes = -1, samples = -1;
      const HRESULT result = AVIStreamRead(stream, frame, 1, image.data(), needed, &bytes, &samples);
      REQUIRE(result == AVIERR_OK ? bytes == needed && samples == 1 : bytes == 0 && samples == 0);
      if (frame < start || frame >= start + length) REQUIRE(result != AVIERR_OK);
    }
  }
  REQUIRE(AVIStreamRelease(stream) == 0);
}

void readAsARenderSource(FuzzedDataProvider& picks) {
  std::string reason;
  std::unique_ptr<media::MovieSource> source = media::MovieSource::open(g_path, reason);
  if (!source) {
    REQUIRE(!reason.empty());
    return;
  }
  REQUIRE(source->width() > 0 && source->height() > 0 && source->length() >= 0);
  const size_t bytes = source->imageBytes();
  REQUIRE(bytes > 0);
  if (bytes > kReadBudget) return;
  std::vector<uint8_t> image(bytes);
  for (long frame : framesToRead(picks, source->start(), source->length())) source->read(frame, image.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/duvo-read-fuzzer-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  g_path = std::string(pattern) + "/input.avi";
  std::atexit(removeInputFolder);
  media::quietLibraryMessages(media::LibraryMessages::None);
  // Decoders run on the calling thread alone: an input then does the same thing every time it
  // is run, and runs are several times faster than with a pool of threads made per open.
  av_cpu_force_count(1);
  AVIFileInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!writeInput(data, size)) std::abort();
  FuzzedDataProvider picks(data, size);
  readThroughTheService(picks, size, leastFrameBytes(data, size));
  readAsARenderSource(picks);
  return 0;
}
