/*
 * Test movies are made here in two ways. The makers assemble an argument list for the ffmpeg
 * program and return whether its run succeeded. The patchers read a finished file whole into a
 * string, search for a four-letter tag, overwrite fixed-width fields at set distances from it and
 * write the string back. They check the tag and the bounds before changing a byte, and the length
 * stays the same, so the sizes and offsets stored elsewhere in the file still hold.
 */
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
  // ffmpeg applies options to the next file named, so these must stand after the input and before
  // the path to count for the output.
  args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
  args.push_back(path);
  return runFfmpeg(args);
}

bool makeHdrCopy(const std::string& from, const std::string& path, const std::string& transfer,
                 const std::vector<std::string>& encodeArgs) {
  // Linear light with SDR white at 1.0, carried as 203 cd/m² in the HDR signal.
  std::vector<std::string> args = {
      "-i",
      from,
      "-vf",
      "zscale=tin=709:pin=709:min=709:rin=limited:t=linear:p=709:npl=203:agamma=0,format=gbrpf32le,"
      "zscale=p=2020:agamma=0:t=" +
          transfer + ":m=2020_ncl:r=limited:npl=203,format=yuv420p10le",
      "-color_primaries",
      "bt2020",
      "-color_trc",
      transfer,
      "-colorspace",
      "bt2020nc",
      "-color_range",
      "tv"};
  // The caller's arguments replace this whole set, codec included; the 10-bit pixel format comes
  // from the filter chain either way.
  if (encodeArgs.empty())
    args.insert(args.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-crf", "4", "-x265-params", "log-level=error",
                             "-tag:v", "hvc1"});
  else
    args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
  args.push_back(path);
  return runFfmpeg(args);
}

bool makeInterlacedFootage(const std::string& path, int width, int height, int frames, bool topFieldFirst,
                           const std::vector<std::string>& encodeArgs) {
  const std::string order = topFieldFirst ? "top" : "bottom";
  // Weaving takes two pictures per frame, so 60 a second become 30, and `frames` = 10 uses up 20
  // pictures. The weave, the field order and -top all follow the one flag, so that the stored
  // fields and their labelling agree.
  std::vector<std::string> args = {
      "-f",        "lavfi",
      "-i",        "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=60",
      "-vf",       "tinterlace=interleave_" + order + ",fieldorder=" + (topFieldFirst ? "tff" : "bff"),
      "-frames:v", std::to_string(frames),
      "-flags",    "+ilme+ildct",
      "-top",      topFieldFirst ? "1" : "0"};
  args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
  args.push_back(path);
  return runFfmpeg(args);
}

bool makeRotatedCopy(const std::string& from, const std::string& to, int degrees) {
  return runFfmpeg({"-i", from, "-c", "copy", "-metadata:s:v", "rotate=" + std::to_string(degrees), to});
}

namespace {

// A file that did not open gives an empty string, in which the callers find no tag and return
// false.
std::string fileContents(std::fstream& file) {
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Most significant byte first, as MP4 stores numbers: 0x00010000 becomes 00 01 00 00. The caller
// has checked that offset + 4 lies within bytes.
void putBe32(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Reading left the position at the end, so without the seek the bytes would be appended.
bool writeBack(std::fstream& file, const std::string& bytes) {
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

bool setDisplayMatrix(const std::string& path, int a, int b, int c, int d, int tx, int ty) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes = fileContents(file);
  const size_t at = bytes.find("tkhd");
  // Version 0: the matrix follows 40 bytes of times, numbers, layer and volume; its entries are
  // 16.16 fixed point but for the third column's, which are 2.30.
  if (at == std::string::npos || at + 80 > bytes.size() || bytes[at + 4] != 0) return false;
  const uint32_t one = 1u << 16;
  // A quarter turn clockwise of a 64 x 48 picture is a = 0, b = 1, c = -1, d = 0, tx = 48, ty = 0.
  // The -1 is stored as 0xFFFF0000. tx and ty must lie within -32768 to 32767, or the product
  // overflows.
  const int32_t matrix[9] = {a * int32_t(one),  b * int32_t(one),  0,      c * int32_t(one), d * int32_t(one), 0,
                             tx * int32_t(one), ty * int32_t(one), 1 << 30};
  for (int i = 0; i < 9; ++i) putBe32(bytes, at + 44 + 4 * i, static_cast<uint32_t>(matrix[i]));
  return writeBack(file, bytes);
}

bool setEditList(const std::string& path, unsigned showTicks, int mediaTime) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes = fileContents(file);
  const size_t at = bytes.find("elst");
  // Version 0: version and flags, an entry count, then 32-bit duration and media time.
  if (at == std::string::npos || at + 20 > bytes.size() || bytes[at + 4] != 0) return false;
  // The entry count at + 8 and the rate at + 20 stay as they were. Version 1 has 64-bit fields
  // here, which is why it is turned down above.
  putBe32(bytes, at + 12, showTicks);
  putBe32(bytes, at + 16, static_cast<uint32_t>(mediaTime));
  return writeBack(file, bytes);
}

bool setAviStart(const std::string& path, uint32_t start) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes = fileContents(file);
  const size_t at = bytes.find("strh");
  // The chunk's header, then type, handler, flags, priority and language, initial frames, scale
  // and rate: dwStart follows, little-endian.
  const size_t field = at + 8 + 28;
  if (at == std::string::npos || field + 4 > bytes.size()) return false;
  for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>((start >> (8 * i)) & 0xff);
  return writeBack(file, bytes);
}

}  // namespace duvo::test
