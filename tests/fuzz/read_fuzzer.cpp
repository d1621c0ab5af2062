// libFuzzer target over the reading path. The input is a movie file, read from memory: it is
// opened as a stream of the AVIFile service and as the render's MovieSource, and a few frames
// picked by the input's last bytes are read, in the order picked, into buffers of exactly the
// size reported. A crash, a hang, a read past a buffer or an allocation past the memory limit is
// a fault. One input in kFileEvery is also written out and opened by its path through the
// service's own call, which must find what the bytes in memory gave.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "media/movie/movie_source.h"
#include "media/reading/frame_reader.h"
#include "vfw/avi_result.h"
#include "vfw/avifile.h"
#include "vfw/read_stream.h"
#include "win/types.h"

namespace {

// Images beyond this are opened and measured but not read: the reader rightly hands out images
// up to 768 MiB, which a run under the fuzzer's memory limit cannot hold several times over.
constexpr size_t kReadBudget = size_t{64} << 20;
constexpr int kMaxReads = 5;
// Writing a file for every input would take most of the time an input takes.
constexpr uint32_t kFileEvery = 32;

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

// Which inputs go through a file as well: picked by their content, so that an input does the
// same thing every time it is run.
bool throughAFile(std::span<const uint8_t> movie) {
  uint32_t hash = 2166136261u;
  for (uint8_t byte : movie) hash = (hash ^ byte) * 16777619u;
  return hash % kFileEvery == 0;
}

// The service's own open of the file holding the same bytes finds the same stream, or fails
// alike.
void openTheFileAlike(std::span<const uint8_t> movie, HRESULT opened, PAVISTREAM fromMemory) {
  if (!writeInput(movie.data(), movie.size())) std::abort();
  PAVISTREAM stream = nullptr;
  const HRESULT result = AVIStreamOpenFromFileA(&stream, g_path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr);
  FUZZ_REQUIRE(result == opened);
  if (result != AVIERR_OK) {
    FUZZ_REQUIRE(stream == nullptr);
    return;
  }
  FUZZ_REQUIRE(AVIStreamStart(stream) == AVIStreamStart(fromMemory));
  FUZZ_REQUIRE(AVIStreamLength(stream) == AVIStreamLength(fromMemory));
  FUZZ_REQUIRE(AVIStreamRelease(stream) == 0);
}

void readThroughTheService(FuzzedDataProvider& picks, std::span<const uint8_t> movie, size_t frameBytes) {
  // Opened as AVIStreamOpenFromFileA opens a file, from the bytes in memory.
  std::unique_ptr<media::FrameReader> reader;
  const HRESULT opened =
      platform::vfw::aviResult(media::FrameReader::open(media::MovieInput::inMemory(movie), 0, reader));
  PAVISTREAM stream = opened == AVIERR_OK ? new platform::vfw::ReadStream(std::move(reader)) : nullptr;
  if (throughAFile(movie)) openTheFileAlike(movie, opened, stream);
  if (opened != AVIERR_OK) {
    FUZZ_REQUIRE(reader == nullptr);
    return;
  }
  const size_t fileBytes = movie.size();
  const LONG start = AVIStreamStart(stream);
  const LONG length = AVIStreamLength(stream);
  FUZZ_REQUIRE(length >= 0);
  // Every frame, a dropped one too, takes a chunk of the file, however short.
  FUZZ_REQUIRE(static_cast<size_t>(length) <= fileBytes / frameBytes);
  FUZZ_REQUIRE(static_cast<int64_t>(start) + length <= INT32_MAX);

  LONG formatSize = 0;
  FUZZ_REQUIRE(AVIStreamReadFormat(stream, start, nullptr, &formatSize) == AVIERR_OK);
  FUZZ_REQUIRE(formatSize == sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header{};
  FUZZ_REQUIRE(AVIStreamReadFormat(stream, start, &header, &formatSize) == AVIERR_OK);
  FUZZ_REQUIRE(header.biWidth > 0 && header.biHeight > 0 && header.biBitCount == 24);
  LONG needed = 0;
  FUZZ_REQUIRE(AVIStreamRead(stream, start, 1, nullptr, 0, &needed, nullptr) == AVIERR_OK);
  FUZZ_REQUIRE(needed > 0 && static_cast<DWORD>(needed) == header.biSizeImage);

  if (static_cast<size_t>(needed) <= kReadBudget) {
    std::vector<uint8_t> image(static_cast<size_t>(needed));
    for (long frame : framesToRead(picks, start, length)) {
      LONG bytes = -1, samples = -1;
      const HRESULT result = AVIStreamRead(stream, frame, 1, image.data(), needed, &bytes, &samples);
      FUZZ_REQUIRE(result == AVIERR_OK ? bytes == needed && samples == 1 : bytes == 0 && samples == 0);
      if (frame < start || frame >= start + length) FUZZ_REQUIRE(result != AVIERR_OK);
    }
  }
  FUZZ_REQUIRE(AVIStreamRelease(stream) == 0);
}

void readAsARenderSource(FuzzedDataProvider& picks, std::span<const uint8_t> movie) {
  std::string reason;
  std::unique_ptr<media::MovieSource> source = media::MovieSource::openInMemory(movie, reason);
  if (!source) {
    FUZZ_REQUIRE(!reason.empty());
    return;
  }
  FUZZ_REQUIRE(source->width() > 0 && source->height() > 0 && source->length() >= 0);
  const size_t bytes = source->imageBytes();
  FUZZ_REQUIRE(bytes > 0);
  if (bytes > kReadBudget) return;
  std::vector<uint8_t> image(bytes);
  for (long frame : framesToRead(picks, source->start(), source->length())) source->read(frame, image.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/duvo-read-fuzzer-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  // No extension: a file is probed by its content alone, as bytes in memory are.
  g_path = std::string(pattern) + "/input";
  std::atexit(removeInputFolder);
  duvo::fuzz::prepareEngine();
  AVIFileInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> movie(data, size);
  FuzzedDataProvider picks(data, size);
  readThroughTheService(picks, movie, leastFrameBytes(data, size));
  readAsARenderSource(picks, movie);
  return 0;
}
