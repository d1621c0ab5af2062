// A movie opened from its bytes in memory reads as the same file opened by its path: the same
// numbering, frames, times and sound, through every pass that opens the movie again (the frame
// count, the frame times, the sound).
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "media/movie/movie_codecs.h"
#include "media/movie/movie_output.h"
#include "media/movie/movie_sound.h"
#include "media/movie/movie_source.h"
#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace duvo::test::render::movie_in_memory {

using media::MovieSource;

// What a source is made of; each takes a different way through the reader.
struct MemorySource {
  std::string name;
  std::vector<std::string> encoding;
  uint32_t aviStart = 0;   // an AVI file's first frame number (read from its header bytes)
  unsigned showTicks = 0;  // an edit list (the MP4 sample table)
};

const MemorySource kSources[] = {
    // Seeks by the index; numbered from its header's start.
    {"indexed.avi", {"-c:v", "mjpeg", "-q:v", "5", "-g", "1", "-c:a", "pcm_s16le"}, 3},
    // Reordered frames counted in a pass of their own (Matroska does not say how many).
    {"counted.mkv", {"-c:v", "libx264", "-bf", "2", "-g", "4", "-c:a", "aac"}},
    // An edit list that leaves the first frames out.
    {"edited.mp4", {"-c:v", "libx264", "-bf", "2", "-g", "4", "-c:a", "aac"}, 0, 10000},
    // Stream parameters found by reading its first packets.
    {"probed.ts", {"-c:v", "mpeg2video", "-g", "3", "-c:a", "mp2"}},
};

bool makeSource(const std::string& path, const MemorySource& source) {
  std::vector<std::string> args = {"-f",        "lavfi", "-i",       "testsrc=size=32x24:rate=25",
                                   "-f",        "lavfi", "-i",       "sine=duration=10:sample_rate=44100",
                                   "-frames:v", "14",    "-shortest"};
  args.insert(args.end(), source.encoding.begin(), source.encoding.end());
  args.push_back(path);
  return runFfmpeg(args) && (source.aviStart == 0 || setAviStart(path, source.aviStart)) &&
         (source.showTicks == 0 || setEditList(path, source.showTicks, 3 * 512));
}

std::vector<std::vector<uint8_t>> framesOf(MovieSource& source, bool backwards) {
  std::vector<std::vector<uint8_t>> frames(static_cast<size_t>(source.length()));
  for (long i = 0; i < source.length(); ++i) {
    const long k = backwards ? source.length() - 1 - i : i;
    frames[static_cast<size_t>(k)].resize(source.imageBytes());
    EXPECT_TRUE(source.read(source.start() + k, frames[static_cast<size_t>(k)].data())) << k;
  }
  return frames;
}

// The source's sound from its second frame on, as the frames after it carry it into an AVI file
// (DIB and PCM), decoded again by the ffmpeg program: the same samples whichever way the source
// was opened. (The file's bytes may differ: the sound's chunks are interleaved as encoding goes.)
std::string renderedSound(MovieSource& source, const std::string& out) {
  std::string reason;
  std::unique_ptr<media::MovieSound> sound = media::MovieSound::open(source, source.start() + 1, reason);
  EXPECT_TRUE(sound) << reason;
  media::MovieSettings settings;
  settings.codec = media::findMovieCodec("DIB");
  std::unique_ptr<media::MovieOutput> output =
      media::MovieOutput::create(out, source.width(), source.height(), settings, reason, std::move(sound));
  if (!output) return reason;
  std::vector<uint8_t> image(output->imageBytes());
  for (long frame = source.start() + 1; frame < source.start() + source.length(); ++frame)
    if (!source.read(frame, image.data()) || !output->append(image.data())) return "not appended";
  if (!output->finish(reason)) return reason;
  const ProgramResult decoded =
      runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", out, "-map", "0:a:0", "-f", "s16le", "-"});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_GT(decoded.out.size(), 1000u);
  return decoded.out;
}

TEST(MovieInMemory, ReadsAsTheSameFileByItsPath) {
  TempDir dir("duvo-movie-in-memory");
  for (const MemorySource& made : kSources) {
    SCOPED_TRACE(made.name);
    const std::string path = dir.file(made.name);
    ASSERT_TRUE(makeSource(path, made));
    const std::string stored = fileBytes(path);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    std::string reason;
    std::unique_ptr<MovieSource> fromFile = MovieSource::open(path, reason);
    ASSERT_TRUE(fromFile) << reason;
    std::unique_ptr<MovieSource> fromMemory = MovieSource::openInMemory(bytes, reason);
    ASSERT_TRUE(fromMemory) << reason;

    EXPECT_EQ(fromMemory->path(), "");
    EXPECT_EQ(fromMemory->start(), fromFile->start());
    ASSERT_EQ(fromMemory->length(), fromFile->length());
    EXPECT_GT(fromFile->length(), 5);
    EXPECT_EQ(fromMemory->width(), fromFile->width());
    EXPECT_EQ(fromMemory->height(), fromFile->height());
    EXPECT_EQ(fromMemory->frameRate().value(), fromFile->frameRate().value());
    // Backwards: every frame a seek, or a reading again from the start.
    EXPECT_TRUE(framesOf(*fromMemory, true) == framesOf(*fromFile, false));

    std::vector<long> memoryAt, fileAt;
    ASSERT_TRUE(fromMemory->framesAtRate({30, 1}, memoryAt, reason)) << reason;
    ASSERT_TRUE(fromFile->framesAtRate({30, 1}, fileAt, reason)) << reason;
    EXPECT_EQ(memoryAt, fileAt);
    for (long frame = 0; frame < fromFile->length(); ++frame) {
      double memorySeconds = -1, fileSeconds = -2;
      ASSERT_TRUE(fromMemory->frameSeconds(frame, memorySeconds));
      ASSERT_TRUE(fromFile->frameSeconds(frame, fileSeconds));
      EXPECT_EQ(memorySeconds, fileSeconds) << frame;
    }
    const std::string memorySound = renderedSound(*fromMemory, dir.file("memory.avi"));
    const std::string fileSound = renderedSound(*fromFile, dir.file("file.avi"));
    EXPECT_TRUE(memorySound == fileSound)
        << memorySound.size() << " bytes from memory, " << fileSound.size() << " from the file";
  }
}

// Bytes that are no movie are refused as such a file is, with the same reason.
TEST(MovieInMemory, RefusesWhatTheFileWouldBeRefusedFor) {
  TempDir dir("duvo-movie-in-memory-refused");
  const std::string silent = dir.file("silent.avi");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.2", "-c:a", "pcm_u8", silent}));
  const std::string sound = fileBytes(silent);
  const std::string cases[] = {"", "RIFF", "not a movie at all", sound, sound.substr(0, sound.size() / 3)};
  for (const std::string& stored : cases) {
    const std::string path = dir.file("case.avi");
    std::ofstream(path, std::ios::binary) << stored;
    std::string fileReason, memoryReason;
    EXPECT_FALSE(MovieSource::open(path, fileReason));
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    EXPECT_FALSE(MovieSource::openInMemory(bytes, memoryReason));
    EXPECT_EQ(memoryReason, fileReason) << stored.size();
  }
}

}  // namespace duvo::test::render::movie_in_memory
