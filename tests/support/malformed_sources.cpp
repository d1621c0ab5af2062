/*
 * Builds broken AVI files by damaging good ones in memory, and separately provides a watchdog for
 * cases that hang. makeMalformedSources makes one good uncompressed file and hands its bytes to
 * the add functions; these cut or overwrite copies, or build further layouts, and pass the results
 * to Corpus, which writes and lists them. Field positions are found by Fields in intact bytes and
 * stay right in a copy because the edits overwrite without moving anything. HangWatch shares
 * nothing with the corpus: its thread aborts the process unless the object is destroyed in time.
 */
#include "support/malformed_sources.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "support/avi_builder.h"
#include "support/ffmpeg_peer.h"
#include "support/test_images.h"

namespace duvo::test {

namespace {

using Bytes = std::string;

// A row is 16 * 3 = 48 bytes, already a multiple of 4, so a frame is 48 * 8 = 384 bytes with no
// padding. addIndexDamage changes index entries up to number 5, so it needs at least six frames.
constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr int kFrames = 6;

Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Lowest byte first: 0x63643130 is stored as 30 31 64 63, which reads "01dc". at() throws when a
// position lies outside the bytes, so a wrong offset stops the run instead of writing elsewhere.
void putLe32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}
void putLe16(Bytes& bytes, size_t at, uint16_t value) {
  bytes.at(at) = static_cast<char>(value & 0xFF);
  bytes.at(at + 1) = static_cast<char>(value >> 8);
}
uint32_t le32(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  // The step through uint8_t matters where char is signed: a byte of 0xF0 would otherwise widen to
  // 0xFFFFFFF0 and set all the higher bits.
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes.at(at + i))) << (8 * i);
  return value;
}

// Where a chunk's data begins: 8 bytes past its id.
size_t dataOf(const Bytes& bytes, const char* id) {
  // The first match counts, so the id must not turn up earlier in the file, for instance inside
  // picture data that precedes idx1.
  const size_t at = bytes.find(id);
  if (at == Bytes::npos) throw std::runtime_error(std::string("no ") + id + " chunk");
  return at + 8;
}

// Where the chunks of the uncompressed fixture are in its bytes. Fields used from there: avih:
// total frames at 16, width 32, height 36. strh: handler 4, scale 20, rate 24, start 28, length
// 32, sample size 44, frame rectangle 48. strf: size 0, width 4, height 8, bit count 14,
// compression 16, image size 20, colours used 32.
struct Fields {
  // A list has its id and size in front of its type, so "LIST" is 8 bytes before "movi", and movi
  // + 12 is the first byte after the tag, where the list's contents start.
  size_t avih, strh, strf, movi, idx1;  // the data of each chunk; for movi, its "LIST"
  explicit Fields(const Bytes& b)
      : avih(dataOf(b, "avih")),
        strh(dataOf(b, "strh")),
        strf(dataOf(b, "strf")),
        movi(b.find("movi") - 8),
        idx1(dataOf(b, "idx1")) {}
};

AviLayout goodLayout(int frames = kFrames) {
  AviLayout layout;
  layout.width = kWidth;
  layout.height = kHeight;
  const DibImage first = patternImage(kWidth, kHeight, 0);
  // The image size comes from a picture made apart from the frame list, so a layout of 0 frames
  // gets the same format as one of six.
  layout.format = bitmapFormat(kWidth, kHeight, 24, 0, static_cast<uint32_t>(first.bytes.size()));
  for (int f = 0; f < frames; ++f) layout.frames.push_back({patternImage(kWidth, kHeight, f).bytes, true});
  return layout;
}

Bytes layoutBytes(const std::string& dir, const AviLayout& layout) {
  // writeAvi produces a file, so the bytes take a detour over the disk. The scratch file is
  // removed again and its name reused by the next call.
  const std::string scratch = dir + "/scratch.avi";
  if (!writeAvi(scratch, layout)) throw std::runtime_error("cannot write " + scratch);
  Bytes bytes = readBytes(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

// The width and height in all three headers.
void setSize(Bytes& b, uint32_t width, uint32_t height) {
  const Fields f(b);
  putLe32(b, f.avih + 32, width);
  putLe32(b, f.avih + 36, height);
  // The rectangle's right and bottom edges have only 16 bits, so large sizes lose their upper part
  // here: 100000 becomes 34464, while the other two headers hold the full value. The image size in
  // strf is not touched.
  putLe16(b, f.strh + 52, static_cast<uint16_t>(width));
  putLe16(b, f.strh + 54, static_cast<uint16_t>(height));
  putLe32(b, f.strf + 4, width);
  putLe32(b, f.strf + 8, height);
}

void setLength(Bytes& b, uint32_t frames) {
  // Both headers get the same count, so comparing one with the other does not reveal the false
  // length.
  const Fields f(b);
  putLe32(b, f.avih + 16, frames);
  putLe32(b, f.strh + 32, frames);
}

class Corpus {
 public:
  explicit Corpus(std::string dir) : m_dir(std::move(dir)) {}

  void add(const std::string& group, const std::string& name, const Bytes& bytes) {
    // The number counts the files of all groups together, which keeps paths unique. The
    // descriptive name stays out of the path, as it may hold spaces and other awkward characters.
    const std::string path = m_dir + "/" + group + "_" + std::to_string(m_files.size()) + ".avi";
    writeBytes(path, bytes);
    m_files.push_back({group, name, path});
  }
  void addPath(const std::string& group, const std::string& name, const std::string& path) {
    m_files.push_back({group, name, path});
  }
  std::string path(const std::string& name) const { return m_dir + "/" + name; }
  // Moves the list out and so uses up the corpus; the && makes a caller say so with std::move.
  std::vector<MalformedSource> files() && { return std::move(m_files); }

 private:
  std::string m_dir;
  std::vector<MalformedSource> m_files;
};

void addCuts(Corpus& corpus, const std::string& what, const Bytes& good, size_t headerEnd, size_t step) {
  // A set, because the two series meet: with a step of 37, position 111 is in both. Position 0
  // gives an empty file, and the full length is not among the cuts.
  std::set<size_t> cuts;
  for (size_t at = 0; at < good.size(); at += step) cuts.insert(at);
  // Inside the headers every few bytes: fields cut in half, chunks without their ends.
  for (size_t at = 0; at < headerEnd && at < good.size(); at += 3) cuts.insert(at);
  for (size_t at : cuts) corpus.add("cut", what + " cut to " + std::to_string(at) + " bytes", good.substr(0, at));
}

void addHeaderFlips(Corpus& corpus, const Bytes& good) {
  const size_t end = Fields(good).movi + 12;
  for (size_t at = 0; at < end; ++at) {
    Bytes b = good;
    // Inverting all eight bits guarantees a changed byte whatever it held: 0 becomes 255.
    b[at] = static_cast<char>(b[at] ^ 0xFF);
    corpus.add("header", "header byte " + std::to_string(at) + " flipped", b);
  }
}

void addIndexDamage(Corpus& corpus, const Bytes& good) {
  const Fields f(good);
  // Starts 8 bytes before the data to include the chunk's own id and size, and treats everything
  // from there to the end of the file as index.
  for (size_t at = f.idx1 - 8; at < good.size(); ++at) {
    Bytes b = good;
    b[at] = static_cast<char>(b[at] ^ 0xFF);
    // For the first 8 bytes at - f.idx1 wraps below zero, and adding 8 brings it back, so the
    // numbering starts at 0 with the chunk's id.
    corpus.add("index", "index byte " + std::to_string(at - f.idx1 + 8) + " flipped", b);
  }
  // Entries are 16 bytes: id, flags, offset from the "movi" tag, size.
  auto entry = [&](int n) { return f.idx1 + 16 * static_cast<size_t>(n); };
  // entry counts from 0 and field is a byte offset within it: 0, 4, 8 or 12. Entry 2 with field 8
  // is thus at f.idx1 + 40.
  struct Change {
    const char* name;
    int entry;
    size_t field;
    uint32_t value;
  };
  const uint32_t fileSize = static_cast<uint32_t>(good.size());
  // Offsets near 2^32 mean different places depending on the reader's arithmetic: 0xFFFFFF00 is
  // far past the end in 64 bits, but 256 bytes before the tag where a 32-bit sum wraps.
  const Change changes[] = {
      {"entry points past the end of the file", 2, 8, 0xFFFFFFF0u},
      {"entry points just past the end of the file", 5, 8, fileSize},
      {"entry points back at the headers", 3, 8, 0xFFFFFF00u},
      {"entry points back at the first frame", 4, 8, le32(good, entry(0) + 8)},
      {"entry points at the movi tag", 1, 8, 0},
      {"entry of 2^31-1 bytes", 1, 12, 0x7FFFFFFFu},
      {"entry of 2^32-1 bytes", 4, 12, 0xFFFFFFFFu},
      {"entry of 0 bytes", 2, 12, 0},
      {"entry of another stream", 2, 0, 0x63643130u /* "01dc" */},
  };
  for (const Change& c : changes) {
    Bytes b = good;
    putLe32(b, entry(c.entry) + c.field, c.value);
    corpus.add("index", c.name, b);
  }
  Bytes noKeys = good;
  // Zeroes the whole flags word of each entry, which holds the key frame bit.
  for (int n = 0; n < kFrames; ++n) putLe32(noKeys, entry(n) + 4, 0);
  corpus.add("index", "no key frame in the index", noKeys);
  Bytes backwards = good;
  // Reads from good, not from the copy being changed; otherwise the second half would pick up
  // offsets already replaced. Entry 0 gets the offset of entry 5, and so on.
  for (int n = 0; n < kFrames; ++n) putLe32(backwards, entry(n) + 8, le32(good, entry(kFrames - 1 - n) + 8));
  corpus.add("index", "index in reverse order", backwards);
  Bytes tooLong = good;
  // The chunk's size field is the 4 bytes right before its data.
  putLe32(tooLong, f.idx1 - 4, 0x7FFFFFF0u);
  corpus.add("index", "index longer than the file", tooLong);
  Bytes odd = good;
  // One whole entry of 16 bytes and a single byte of the next.
  putLe32(odd, f.idx1 - 4, 17);
  corpus.add("index", "index of 17 bytes", odd);
}

void addFormats(Corpus& corpus, const std::string& dir) {
  const Bytes good = layoutBytes(dir, goodLayout());
  const Bytes none = layoutBytes(dir, goodLayout(0));
  const Fields f(good);

  struct Size {
    const char* name;
    uint32_t width, height;
    bool frames;
  };
  // At 3 bytes a pixel, 40000 x 17000 needs 2040000000 bytes, just below 2^31, whereas 100000 x
  // 100000 needs 30000000000 and overflows 32 bits. 16385 x 16384 is just over 2^28 pixels.
  const Size sizes[] = {
      {"100000 x 100000", 100000, 100000, true},
      {"100000 x 100000, no frames", 100000, 100000, false},
      // 2 GB: within a 32-bit image size, far beyond any video.
      {"40000 x 17000, no frames", 40000, 17000, false},
      {"16385 x 16384, no frames", 16385, 16384, false},
      {"0 x 0", 0, 0, true},
      {"0 x 0, no frames", 0, 0, false},
      {"width 0", 0, kHeight, true},
      {"height 0", kWidth, 0, true},
      {"height -8 (top-down)", kWidth, static_cast<uint32_t>(-8), true},
      {"height -8, no frames", kWidth, static_cast<uint32_t>(-8), false},
      {"height -2^31", kWidth, 0x80000000u, true},
      {"width -16", static_cast<uint32_t>(-16), kHeight, true},
  };
  for (const Size& s : sizes) {
    Bytes b = s.frames ? good : none;
    setSize(b, s.width, s.height);
    corpus.add("format", s.name, b);
  }
  // A decoder that takes its size from the frames opens whatever size the header gives.
  Bytes mjpeg = none;
  setSize(mjpeg, 40000, 17000);
  // f was measured in the file with frames; using it here relies on both files having the same
  // header layout. The stream's handler and the format's compression are changed together so that
  // they agree.
  std::memcpy(&mjpeg[f.strh + 4], "MJPG", 4);
  std::memcpy(&mjpeg[f.strf + 16], "MJPG", 4);
  corpus.add("format", "40000 x 17000 MJPEG, no frames", mjpeg);

  struct Word {
    const char* name;
    size_t at;  // in the file with frames
    uint32_t value;
    // The bit count has 2 bytes; writing 4 at strf + 14 would also overwrite the start of the
    // compression at strf + 16.
    int bytes = 4;
  };
  const Word words[] = {
      {"first frame 2^31-16", f.strh + 28, 0x7FFFFFF0u},
      {"first frame 2^31-1", f.strh + 28, 0x7FFFFFFFu},
      {"first frame 2^32-1", f.strh + 28, 0xFFFFFFFFu},
      {"rate 0", f.strh + 24, 0},
      {"scale 0", f.strh + 20, 0},
      {"rate 2^32-1", f.strh + 24, 0xFFFFFFFFu},
      {"sample size 1", f.strh + 44, 1},
      {"sample size 2^32-1", f.strh + 44, 0xFFFFFFFFu},
      {"format size 2^32-1", f.strf, 0xFFFFFFFFu},
      {"format size 12", f.strf, 12},
      {"bit count 0", f.strf + 14, 0, 2},
      {"bit count 7", f.strf + 14, 7, 2},
      {"unknown compression", f.strf + 16, 0x58585858u},
      {"image size 2^32-1", f.strf + 20, 0xFFFFFFFFu},
      {"2^32-1 colours", f.strf + 32, 0xFFFFFFFFu},
  };
  for (const Word& w : words) {
    Bytes b = good;
    if (w.bytes == 2)
      putLe16(b, w.at, static_cast<uint16_t>(w.value));
    else
      putLe32(b, w.at, w.value);
    corpus.add("format", w.name, b);
  }
  Bytes palette = good;
  // 8 bits a pixel calls for a palette, so here the colour count matters in a way it need not at
  // 24 bits. Four bytes for each of 2^32-1 colours no longer fit in 32 bits.
  putLe16(palette, f.strf + 14, 8);
  putLe32(palette, f.strf + 32, 0xFFFFFFFFu);
  corpus.add("format", "8 bits a pixel, 2^32-1 colours", palette);

  // As signed 32-bit numbers these are the largest value, -1 and the smallest value.
  for (uint32_t frames : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) {
    Bytes b = good;
    setLength(b, frames);
    corpus.add("format", "frame count " + std::to_string(frames) + " for 6 frames", b);
  }
  {
    // Large frames: a length believed up to what the file's size could hold would be close to a
    // million frames, some 200 GB of output.
    AviLayout large;
    // A frame is 320 * 3 * 240 = 230400 bytes, so 30 make about 6.9 MB. Divided by the 8 bytes of
    // an empty chunk that allows 864000 frames, and as many full pictures come to 199 GB.
    large.width = 320;
    large.height = 240;
    const DibImage first = patternImage(320, 240, 0);
    large.format = bitmapFormat(320, 240, 24, 0, static_cast<uint32_t>(first.bytes.size()));
    for (int f = 0; f < 30; ++f) large.frames.push_back({patternImage(320, 240, f).bytes, true});
    Bytes b = layoutBytes(dir, large);
    setLength(b, 0x7FFFFFFFu);
    corpus.add("format", "frame count 2147483647 for 30 frames of 320 x 240", b);
  }
  Bytes countedNone = none;
  setLength(countedNone, 0x7FFFFFFFu);
  corpus.add("format", "frame count 2147483647, no frames", countedNone);
  Bytes lateStart = good;
  // Start and length add up to 4294967279, which fits an unsigned 32-bit number but not a signed
  // one.
  putLe32(lateStart, f.strh + 28, 0x7FFFFFF0u);
  setLength(lateStart, 0x7FFFFFFFu);
  corpus.add("format", "first frame 2^31-16, frame count 2^31-1", lateStart);

  corpus.add("format", "no frames", none);

  AviLayout empty = goodLayout();
  // The chunks themselves remain, so there are still six frames, each with no data.
  for (AviChunk& chunk : empty.frames) chunk.data.clear();
  corpus.add("format", "every frame empty", layoutBytes(dir, empty));

  AviLayout shortFrames = goodLayout();
  for (AviChunk& chunk : shortFrames.frames) chunk.data.resize(10);
  corpus.add("format", "frames shorter than the image", layoutBytes(dir, shortFrames));

  AviLayout longFrames = goodLayout();
  // The original 384 bytes stay in front and filler brings each frame to 1152.
  for (AviChunk& chunk : longFrames.frames) chunk.data.resize(chunk.data.size() * 3, 0x55);
  corpus.add("format", "frames longer than the image", layoutBytes(dir, longFrames));

  AviLayout shortFormat = goodLayout();
  // Here the chunk really is short: size, width and height survive, while bit count and
  // compression are gone. The "format size 12" case above changes only the number in the field.
  shortFormat.format.resize(12);
  corpus.add("format", "format shorter than its header", layoutBytes(dir, shortFormat));
  AviLayout noFormat = goodLayout();
  noFormat.format.clear();
  corpus.add("format", "empty format", layoutBytes(dir, noFormat));

  AviLayout noKeys = goodLayout();
  noKeys.index = false;
  for (AviChunk& chunk : noKeys.frames) chunk.key = false;
  corpus.add("format", "no index", layoutBytes(dir, noKeys));
}

void addMjpeg(Corpus& corpus, const std::string& dir) {
  const std::string path = dir + "/good_mjpeg.avi";
  // Without the muxer's room for a large index the file is much shorter, and so are its cuts.
  if (!makeTestVideo(path, 32, 24, kFrames, {"-c:v", "mjpeg", "-reserve_index_space", "24"}))
    throw std::runtime_error("ffmpeg could not make " + path);
  const Bytes good = readBytes(path);
  // A header end of 0 turns off the fine cuts, leaving one every 61 bytes.
  addCuts(corpus, "MJPEG", good, 0, 61);

  // The first frame's start of frame says 65535 x 65535, or 0 x 0.
  const size_t sof = good.find("\xFF\xC0", good.find("movi"));
  if (sof == Bytes::npos) throw std::runtime_error("no start of frame in " + path);
  for (const uint16_t side : {uint16_t{0xFFFF}, uint16_t{0}}) {
    Bytes b = good;
    // The marker's 2 bytes, a 2-byte length and 1 byte of precision come before the height, hence
    // sof + 5. The width follows 2 bytes later.
    for (size_t at : {sof + 5, sof + 7}) {  // height, then width, big-endian
      b[at] = static_cast<char>(side >> 8);
      b[at + 1] = static_cast<char>(side & 0xFF);
    }
    corpus.add("format", "MJPEG frame of " + std::to_string(side) + " x " + std::to_string(side), b);
  }
}

void addFiles(Corpus& corpus, const Bytes& good) {
  corpus.add("file", "empty file", "");
  corpus.add("file", "RIFF header alone", good.substr(0, 12));
  corpus.add("file", "text", "This is not a movie.\n");
  Bytes noVideo = good;
  // The stream header begins with the stream's type; the format and the frames behind it still
  // describe video.
  std::memcpy(&noVideo[Fields(good).strh], "auds", 4);
  corpus.add("file", "stream marked as audio", noVideo);

  const std::string png = corpus.path("picture.avi");
  // "-f image2" is needed because the name ends in .avi, from which ffmpeg would otherwise choose
  // the AVI format.
  if (!runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=16x8", "-frames:v", "1", "-c:v", "png", "-f", "image2", png}))
    throw std::runtime_error("ffmpeg could not make " + png);
  corpus.addPath("file", "a PNG picture", png);
  const std::string audio = corpus.path("audio.avi");
  if (!runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.2:sample_rate=8000", "-c:a", "pcm_u8", audio}))
    throw std::runtime_error("ffmpeg could not make " + audio);
  corpus.addPath("file", "audio only", audio);

  const std::string folder = corpus.path("folder.avi");
  std::filesystem::create_directory(folder);
  corpus.addPath("file", "a folder", folder);
  const std::string fifo = corpus.path("fifo.avi");
  // Opening a FIFO to read normally blocks until someone opens it to write. mkfifo and
  // create_symlink fail if the name exists, so dir must not hold an earlier corpus.
  if (mkfifo(fifo.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed for " + fifo);
  corpus.addPath("file", "a FIFO", fifo);
  const std::string zero = corpus.path("zero.avi");
  // Reading this yields zeros without end, so a reader that waits for the end of the file does not
  // finish.
  std::filesystem::create_symlink("/dev/zero", zero);
  corpus.addPath("file", "a link to /dev/zero", zero);
  const std::string loop = corpus.path("loop.avi");
  // The target is relative to the link's own folder, so it resolves to the link itself.
  std::filesystem::create_symlink("loop.avi", loop);
  corpus.addPath("file", "a link to itself", loop);
}

}  // namespace

std::vector<MalformedSource> makeMalformedSources(const std::string& dir) {
  Corpus corpus(dir);
  const Bytes good = layoutBytes(dir, goodLayout());
  // Written beside the corpus but not added to it, so it does not appear in the returned list.
  writeBytes(dir + "/good.avi", good);
  addCuts(corpus, "uncompressed", good, Fields(good).movi + 12, 37);
  addHeaderFlips(corpus, good);
  addIndexDamage(corpus, good);
  addFormats(corpus, dir);
  addMjpeg(corpus, dir);
  addFiles(corpus, good);
  return std::move(corpus).files();
}

std::vector<MalformedSource> sampleMalformedSources(const std::vector<MalformedSource>& all, int n) {
  std::vector<MalformedSource> sample;
  std::map<std::string, int> seen;
  for (const MalformedSource& source : all) {
    const bool large = source.group == "cut" || source.group == "header" || source.group == "index";
    // Each large group has its own counter, starting at 0: with n = 3 members 0, 3 and 6 stay. n
    // must not be 0, as it is a divisor.
    if (!large || seen[source.group]++ % n == 0) sample.push_back(source);
  }
  return sample;
}

HangWatch::HangWatch(std::string what) : m_what(std::move(what)) {
  // Started in the body, when the mutex, the condition and the flag are already constructed, since
  // the thread uses them at once.
  m_thread = std::thread([this] {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is checked before sleeping and after each wake-up, so an early finish is
    // noticed and a spurious wake-up does no harm.
    if (!m_done.wait_for(lock, std::chrono::seconds(60), [this] { return m_finished; })) {
      std::fprintf(stderr, "hung on: %s\n", m_what.c_str());
      std::abort();
    }
  });
}

HangWatch::~HangWatch() {
  {
    // Setting the flag under the lock keeps it from falling between the thread's check and its
    // sleep, where the notification would be lost and join would last until the timeout. The lock
    // must be released before join, because the thread needs it to leave the wait.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
  }
  m_done.notify_all();
  m_thread.join();
}

}  // namespace duvo::test
