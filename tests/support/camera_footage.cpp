#include "support/camera_footage.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "support/ffmpeg_peer.h"

namespace duvo::test {

bool makeFootage(const std::string& path, int width, int height, int frames,
                 const std::vector<std::string>& encodeArgs) {
  std::vector<std::string> args = {
      "-f",        "lavfi",
      "-i",        "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=30",
      "-frames:v", std::to_string(frames)};
  args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
  args.push_back(path);
  return runFfmpeg(args);
}

bool makeRotatedCopy(const std::string& from, const std::string& to, int degrees) {
  return runFfmpeg({"-i", from, "-c", "copy", "-metadata:s:v", "rotate=" + std::to_string(degrees), to});
}

bool setEditList(const std::string& path, unsigned showTicks, int mediaTime) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t at = bytes.find("elst");
  // Version 0: version and flags, an entry count, then 32-bit duration and media time.
  if (at == std::string::npos || at + 20 > bytes.size() || bytes[at + 4] != 0) return false;
  auto putBe32 = [&](size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
  };
  putBe32(at + 12, showTicks);
  putBe32(at + 16, static_cast<uint32_t>(mediaTime));
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace duvo::test
