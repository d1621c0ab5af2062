/*
 * Makes AVI files on demand and pairs each with the frames a reader should return. Builders lay a
 * file out in memory from frames known beforehand; the other recipes run ffmpeg and take its own
 * decode as the expected frames. sourceFixture looks a recipe up by name, makes the file in a
 * shared temporary folder on first request and keeps the result. copyWithDamagedFrame needs no
 * recipe and works on a file already on disk.
 */
#include "source_fixtures.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "support/avi_builder.h"
#include "support/temp_dir.h"

namespace duvo::test {

constexpr int kFrames = 24;

TempDir& folder() {
  static TempDir dir("duvo-vfw-sources");
  return dir;
}

std::vector<uint8_t> dibBytes(const DibImage& image) { return image.bytes; }

// A layout ffmpeg cannot make: built byte by byte, with known frames.
struct Built {
  AviLayout layout;
  std::vector<DibImage> expected;
};

Built rawFrames(int width, int height, int count) {
  Built b;
  b.layout.width = width;
  b.layout.height = height;
  const DibImage probe = makeDibImage(width, height);
  b.layout.format = bitmapFormat(width, height, 24, 0, static_cast<uint32_t>(probe.bytes.size()));
  for (int i = 0; i < count; ++i) {
    b.expected.push_back(patternImage(width, height, i));
    b.layout.frames.push_back({dibBytes(b.expected.back()), true});
  }
  return b;
}

Built startingAtFive() {
  Built b = rawFrames(64, 48, 12);
  // Only the numbering moves: the twelve frames become 5 to 16, and expected[0] belongs to frame
  // 5.
  b.layout.start = 5;
  return b;
}

// Frames 3, 4 and 9 are stored as empty chunks: they show the frame before them.
Built withDroppedFrames() {
  Built b = rawFrames(64, 48, 12);
  for (int dropped : {3, 4, 9}) {
    b.layout.frames[dropped].data.clear();
    // Ascending order matters for neighbouring drops: expected[3] becomes frame 2 first, so
    // expected[4], copied from it, is frame 2 as well.
    b.expected[dropped] = b.expected[dropped - 1];
  }
  return b;
}

Built vistaLayout() {
  Built b = rawFrames(64, 48, 10);
  b.layout.vistaLayout = true;
  return b;
}

Built withoutIndex() {
  Built b = rawFrames(64, 48, 16);
  b.layout.index = false;
  return b;
}

Built rle8() {
  const int width = 64, height = 48;
  std::vector<uint8_t> palette;
  for (int i = 0; i < 256; ++i) {
    palette.push_back(static_cast<uint8_t>(i));               // blue
    palette.push_back(static_cast<uint8_t>(255 - i));         // green
    palette.push_back(static_cast<uint8_t>((i * 7) & 0xFF));  // red
    palette.push_back(0);
  }
  Built b;
  b.layout.handler = 0;
  b.layout.width = width;
  b.layout.height = height;
  b.layout.format = bitmapFormat(width, height, 8, 1 /* BI_RLE8 */, 0, palette);
  for (int f = 0; f < kFrames; ++f) {
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    DibImage image = makeDibImage(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The cast wraps at 256, the palette size: x 63, y 47, f 23 gives 63 + 217 + 115 = 395,
        // stored as index 139.
        const uint8_t index = static_cast<uint8_t>((x / 8) * 9 + (y / 6) * 31 + f * 5);
        indices[static_cast<size_t>(y) * width + x] = index;
        // Palette entries are four bytes, blue, green and red first as in the image's pixels, so
        // the fourth is left out.
        std::copy_n(&palette[index * 4], 3, image.pixel(x, y));
      }
    }
    b.layout.frames.push_back({encodeRle8(indices, width, height), true});
    b.expected.push_back(std::move(image));
  }
  return b;
}

// makeFixture takes the first way that is set, in the order build, make, encode.
struct Recipe {
  int width = 64;
  int height = 48;
  bool lossless = true;
  std::vector<std::string> encode;               // ffmpeg's output options for a test picture
  std::function<bool(const std::string&)> make;  // or a maker of its own
  std::function<Built()> build;                  // or a file built byte by byte
};

// The two options belong together: vflip hands over the rows bottom first, and -flipped_raw_rgb
// has the AVI header declare them so. With one alone the picture would read upside down.
const std::vector<std::string> kBottomUp = {"-vf", "vflip", "-flipped_raw_rgb", "1", "-c:v", "rawvideo"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An empty {} leaves a std::function unset, which makeFixture tests for. The size given here must
// match the one a builder fixes for itself, because the fixture reports this one.
const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> table = {
      {"raw24_bottom_up", {64, 48, true, concat(kBottomUp, {"-pix_fmt", "bgr24"}), {}, {}}},
      {"raw24_top_down", {64, 48, true, {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, {}, {}}},
      {"raw32", {64, 48, true, concat(kBottomUp, {"-pix_fmt", "bgra"}), {}, {}}},
      {"raw16", {64, 48, true, {"-c:v", "rawvideo", "-pix_fmt", "rgb555le"}, {}, {}}},
      {"pal8", {64, 48, true, {"-c:v", "rawvideo", "-pix_fmt", "pal8"}, {}, {}}},
      {"rle8", {64, 48, true, {}, {}, rle8}},
      {"mjpeg", {64, 48, false, {"-c:v", "mjpeg", "-q:v", "3"}, {}, {}}},
      {"cinepak", {64, 48, false, {"-c:v", "cinepak"}, {}, {}}},
      {"msvideo1", {64, 48, false, {"-c:v", "msvideo1"}, {}, {}}},
      {"huffyuv", {64, 48, true, {"-c:v", "huffyuv", "-pix_fmt", "rgb24"}, {}, {}}},
      {"utvideo", {64, 48, true, {"-c:v", "utvideo", "-pix_fmt", "gbrp"}, {}, {}}},
      {"ffv1", {64, 48, true, {"-c:v", "ffv1", "-pix_fmt", "bgr0", "-g", "6"}, {}, {}}},
      {"mpeg4", {64, 48, false, {"-c:v", "mpeg4", "-g", "8", "-bf", "0", "-q:v", "4"}, {}, {}}},
      {"mpeg4_bframes", {64, 48, false, {"-c:v", "mpeg4", "-g", "8", "-bf", "2", "-q:v", "4"}, {}, {}}},
      {"h264", {64, 48, false, {"-c:v", "libx264", "-preset", "veryfast", "-g", "8", "-bf", "2"}, {}, {}}},
      {"odd_raw24", {321, 241, true, concat(kBottomUp, {"-pix_fmt", "bgr24"}), {}, {}}},
      {"odd_ffv1", {321, 241, true, {"-c:v", "ffv1", "-pix_fmt", "bgr0"}, {}, {}}},
      {"odd_mjpeg", {321, 241, false, {"-c:v", "mjpeg", "-q:v", "3"}, {}, {}}},
      {"audio_first",
       {64,
        48,
        false,
        {},
        [](const std::string& path) {
          // Mapping the sound input first makes it stream 0 and the video stream 1. 0.8 seconds at
          // 30 frames a second gives 24 frames, as many as kFrames.
          return runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.8", "-f", "lavfi",
                            "-i", "testsrc2=size=64x48:rate=30:duration=0.8", "-map", "0:a", "-map", "1:v", "-c:a",
                            "pcm_s16le", "-c:v", "mjpeg", "-q:v", "3", path});
        },
        {}}},
      {"start5", {64, 48, true, {}, {}, startingAtFive}},
      {"dropped_frames", {64, 48, true, {}, {}, withDroppedFrames}},
      {"no_index", {64, 48, true, {}, {}, withoutIndex}},
      {"vista_layout", {64, 48, true, {}, {}, vistaLayout}},
  };
  return table;
}

SourceFixture makeFixture(const std::string& name, const Recipe& recipe) {
  SourceFixture f;
  f.name = name;
  f.width = recipe.width;
  f.height = recipe.height;
  f.lossless = recipe.lossless;
  const std::string path = folder().file(name + ".avi");
  if (recipe.build) {
    Built built = recipe.build();
    if (!writeAvi(path, built.layout)) return f;
    f.start = built.layout.start;
    f.length = static_cast<long>(built.layout.frames.size());
    f.expected = std::move(built.expected);
  } else {
    const bool made =
        recipe.make ? recipe.make(path) : makeTestVideo(path, recipe.width, recipe.height, kFrames, recipe.encode);
    if (!made) return f;
    f.expected = decodeWithFfmpeg(path);
    f.length = static_cast<long>(f.expected.size());
  }
  // Set last, so the early returns above leave the path empty.
  f.path = path;
  return f;
}

std::vector<std::string> sourceFixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : recipes()) names.push_back(entry.first);
  return names;
}

const SourceFixture& sourceFixture(const std::string& name) {
  static std::map<std::string, SourceFixture> made;
  auto found = made.find(name);
  // at() throws for a name without a recipe, before anything is stored. A failed fixture is stored
  // too and not tried again. References returned earlier stay valid, since std::map insertion does
  // not move elements.
  if (found == made.end()) found = made.emplace(name, makeFixture(name, recipes().at(name))).first;
  return found->second;
}

std::string fixtureFolder() { return folder().path().string(); }

bool copyWithDamagedFrame(const std::string& from, const std::string& to, int frameNumber) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return false;
  std::fstream file(to, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t at = bytes.find("movi");
  // frameNumber 0 takes one step, from "movi" to the first "00dc" after it. Searching from at + 4
  // passes the tag just found, and a missing tag ends the loop.
  for (int i = 0; i <= frameNumber && at != std::string::npos; ++i) at = bytes.find("00dc", at + 4);
  if (at == std::string::npos || at + 8 > bytes.size()) return false;
  uint32_t size = 0;
  std::memcpy(&size, bytes.data() + at + 4, 4);
  // The check above keeps at + 8 within the file, so this subtraction cannot wrap. A chunk that
  // claims to run past the end is refused.
  if (size > bytes.size() - at - 8) return false;
  // Only the data changes, to 11, 48, 85 and so on; tag, size and file length stay, so later
  // chunks keep their offsets.
  for (uint32_t i = 0; i < size; ++i) bytes[at + 8 + i] = static_cast<char>(i * 37 + 11);
  // A file stream must be repositioned between reading and writing; this also starts the write at
  // the first byte.
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace duvo::test
