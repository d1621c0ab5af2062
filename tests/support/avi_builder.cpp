/*
 * Builds a one-stream AVI file as a byte vector and saves it in a single write, and makes the
 * stream formats and RLE8 frames that go into it. Chunks are opened with a size of zero and
 * patched once their contents are in place, so nested ones must be closed innermost first. While
 * the frames are appended their places are noted, and the index is then written from those notes.
 */
#include "support/avi_builder.h"

#include <algorithm>
#include <fstream>

namespace duvo::test {

namespace {

// Appends little-endian values, whatever the byte order of the machine. open() hands out the
// offset of a size field, and the matching close() needs exactly that offset.
class ByteWriter {
 public:
  void u8(uint8_t v) { m_bytes.push_back(v); }
  void u16(uint16_t v) {
    u8(v & 0xFF);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Copies exactly four characters, so `t` must have at least that many.
  void tag(const char* t) { m_bytes.insert(m_bytes.end(), t, t + 4); }
  void bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
  size_t size() const { return m_bytes.size(); }
  // Starts a chunk or list; returns where its size goes.
  size_t open(const char* id) {
    tag(id);
    const size_t at = size();
    u32(0);
    return at;
  }
  void close(size_t sizeAt) {
    // The length leaves out the tag and the size field itself: with sizeAt 4 and 5 data bytes,
    // size() is 13 and the length 5. The pad byte added below is not in this length, but an
    // enclosing chunk closed later counts it.
    const uint32_t length = static_cast<uint32_t>(size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i) m_bytes[sizeAt + i] = (length >> (8 * i)) & 0xFF;
    if (length & 1) u8(0);
  }
  const std::vector<uint8_t>& data() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace

bool writeAvi(const std::string& path, const AviLayout& layout) {
  ByteWriter w;
  size_t largest = 0;
  for (const AviChunk& f : layout.frames) largest = std::max(largest, f.data.size());

  const size_t riff = w.open("RIFF");
  w.tag("AVI ");
  const size_t hdrl = w.open("LIST");
  w.tag("hdrl");
  const size_t avih = w.open("avih");
  w.u32(33333);  // microseconds per frame
  w.u32(0);
  w.u32(0);
  w.u32(layout.index ? 0x10 : 0);  // has an index
  w.u32(static_cast<uint32_t>(layout.frames.size()));
  w.u32(0);
  w.u32(1);  // streams
  w.u32(static_cast<uint32_t>(largest));
  w.u32(layout.width);
  w.u32(layout.height);
  for (int i = 0; i < 4; ++i) w.u32(0);
  w.close(avih);
  const size_t strl = w.open("LIST");
  w.tag("strl");
  const size_t strh = w.open("strh");
  w.tag("vids");
  w.u32(layout.handler);
  w.u32(0);  // flags
  w.u16(0);
  w.u16(0);
  w.u32(0);   // initial frames
  w.u32(1);   // scale
  // 30 / 1 frames per second, in step with the 33333 microseconds above.
  w.u32(30);  // rate
  w.u32(layout.start);
  w.u32(static_cast<uint32_t>(layout.frames.size()));  // length
  w.u32(static_cast<uint32_t>(largest));
  w.u32(0xFFFFFFFF);  // quality
  w.u32(0);           // sample size
  w.u16(0);
  w.u16(0);
  w.u16(static_cast<uint16_t>(layout.width));
  w.u16(static_cast<uint16_t>(layout.height));
  w.close(strh);
  const size_t strf = w.open("strf");
  w.bytes(layout.format);
  w.close(strf);
  w.close(strl);
  w.close(hdrl);

  if (layout.vistaLayout) {
    w.tag("JUNK");
    w.u32(0);
    const size_t garbage = w.open("LIST");
    w.tag("movi");
    // With the tag this makes 305 bytes, an odd length, so close() pads the list and the real one
    // starts on an even offset.
    for (int i = 0; i < 301; ++i) w.u8(static_cast<uint8_t>(i * 53 + 7));
    w.close(garbage);
  }
  const size_t movi = w.open("LIST");
  // Index offsets count from the "movi" tag, not from the start of the file. The first frame is at
  // 4; if it holds 5 bytes, the second is at 4 + 8 + 5 + 1 = 18.
  const size_t moviTag = w.size();
  w.tag("movi");
  struct Entry {
    uint32_t offset, size;
    bool key;
  };
  std::vector<Entry> entries;
  for (const AviChunk& f : layout.frames) {
    entries.push_back({static_cast<uint32_t>(w.size() - moviTag), static_cast<uint32_t>(f.data.size()), f.key});
    const size_t chunk = w.open("00dc");
    w.bytes(f.data);
    w.close(chunk);
  }
  w.close(movi);
  if (layout.index) {
    const size_t idx1 = w.open("idx1");
    for (const Entry& e : entries) {
      w.tag("00dc");
      w.u32(e.key ? 0x10 : 0);
      w.u32(e.offset);
      w.u32(e.size);
    }
    w.close(idx1);
  }
  w.close(riff);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(w.data().data()), static_cast<std::streamsize>(w.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> bitmapFormat(int width, int height, int bitCount, uint32_t compression, uint32_t imageSize,
                                  const std::vector<uint8_t>& palette) {
  ByteWriter w;
  w.u32(40);
  w.u32(static_cast<uint32_t>(width));
  w.u32(static_cast<uint32_t>(height));
  w.u16(1);
  w.u16(static_cast<uint16_t>(bitCount));
  w.u32(compression);
  w.u32(imageSize);
  w.u32(0);
  w.u32(0);
  // Four bytes per colour: a palette of 1024 bytes gives 256 colours, an empty one 0.
  w.u32(static_cast<uint32_t>(palette.size() / 4));
  w.u32(0);
  w.bytes(palette);
  return w.data();
}

std::vector<uint8_t> encodeRle8(const std::vector<uint8_t>& topDownIndices, int width, int height) {
  std::vector<uint8_t> out;
  for (int y = height - 1; y >= 0; --y) {  // stored bottom row first
    const uint8_t* row = &topDownIndices[static_cast<size_t>(y) * width];
    for (int x = 0; x < width;) {
      // A run starts at 1 and stops at 255, the most a count byte holds, so 300 equal pixels
      // become runs of 255 and 45. The count is never 0, which in RLE8 introduces an escape.
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(row[x]);
      x += run;
    }
    out.push_back(0);
    out.push_back(y == 0 ? 1 : 0);  // end of line, or end of bitmap after the top row
  }
  return out;
}

}  // namespace duvo::test
