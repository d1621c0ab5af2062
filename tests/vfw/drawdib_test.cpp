// DrawDib: DIBs of every depth drawn at 1:1 into a memory device context, and images that
// would make it read past the caller's data refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testing/media_objects.h"
#include "vfw/vfw.h"
#include "win/windows.h"

namespace duvo::test::vfw::drawdib {

// A 32 x 16 canvas of 24 bits, filled grey, selected into a memory DC.
class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(m_dc, nullptr);
    BITMAPINFO info{};
    // Positive height makes the canvas bottom-up, and 24 bits let GetPixel give back the drawn
    // colours without rounding.
    info.bmiHeader = BITMAPINFOHEADER{40, 32, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(m_bitmap, nullptr);
    // Each row takes 32 * 3 = 96 bytes, so 1536 bytes of 0x80 make every pixel the grey that
    // untouched() looks for.
    std::memset(bits, 0x80, DibRowBytes(32, 24) * 16);
    m_old = SelectObject(m_dc, m_bitmap);
    m_draw = DrawDibOpen();
    ASSERT_NE(m_draw, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(DrawDibClose(m_draw));
    EXPECT_EQ(platform::testing::openDrawDibCount(), 0u);
    // The bitmap has to leave the device context before it is deleted: GDI does not delete one
    // that is still selected.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  // No channel that colour() or expected() yields is 0x80, so a drawn pixel can't pass for an
  // untouched one.
  bool untouched(int x, int y) { return GetPixel(m_dc, x, y) == RGB(0x80, 0x80, 0x80); }

  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  HDRAWDIB m_draw = nullptr;
};

// A 3 x 2 DIB (header, colour table, bits) whose pixel (x, y) from the top-left is colour(x, y).
struct SmallDib {
  std::vector<uint8_t> info;  // header and colour table
  std::vector<uint8_t> bits;
  // Points into info, so edits through it change the DIB itself; resizing info would invalidate
  // it.
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
};

// The six pixels all differ and no pixel has two equal channels, so a mirrored image or swapped
// red and blue shows: (0, 0) is 40, 60, 200 and (2, 1) is 200, 160, 100.
COLORREF colour(int x, int y) { return RGB(40 + 80 * x, 60 + 100 * y, 200 - 50 * x); }

SmallDib makeDib(int bitCount, bool topDown) {
  const int width = 3, height = 2;
  SmallDib dib;
  BITMAPINFOHEADER h{40, width, topDown ? -height : height, 1, static_cast<WORD>(bitCount), BI_RGB, 0, 0, 0, 0, 0};
  // Rows are padded to four bytes: three pixels take 4 bytes at 8 bits, 8 at 16 bits, and 12 at
  // both 24 and 32 bits.
  const DWORD row = DibRowBytes(width, static_cast<WORD>(bitCount));
  h.biSizeImage = row * height;
  std::vector<RGBQUAD> palette;
  dib.bits.assign(h.biSizeImage, 0);
  for (int y = 0; y < height; ++y) {
    // A bottom-up DIB stores its last row first, so y = 0 goes to row 1 here.
    uint8_t* out = &dib.bits[(topDown ? y : height - 1 - y) * row];
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      const uint8_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      switch (bitCount) {
        case 8:
          // Each pixel gets its own palette entry, so the indices run from 0 to 5 in reading
          // order.
          palette.push_back(RGBQUAD{b, g, r, 0});
          out[x] = static_cast<uint8_t>(palette.size() - 1);
          break;
        case 16: {  // 5-5-5: only colours whose low 3 bits are 0 survive exactly
          // For pixel (0, 0), 40, 60, 200 become 5, 7, 25, packed as 0x14F9 and stored low byte
          // first.
          const uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          out[2 * x] = v & 0xFF;
          out[2 * x + 1] = v >> 8;
          break;
        }
        default:
          out[x * (bitCount / 8)] = b;
          out[x * (bitCount / 8) + 1] = g;
          out[x * (bitCount / 8) + 2] = r;
      }
    }
  }
  // Six for 8 bits, 0 for the other depths, which have no table. Set before the header is copied
  // into info.
  h.biClrUsed = static_cast<DWORD>(palette.size());
  dib.info.resize(sizeof h + palette.size() * sizeof(RGBQUAD));
  std::memcpy(dib.info.data(), &h, sizeof h);
  if (!palette.empty()) std::memcpy(dib.info.data() + sizeof h, palette.data(), palette.size() * sizeof(RGBQUAD));
  return dib;
}

// At 16 bits a channel loses its low three bits and is stretched back to 0..255, rounding down: 60
// becomes 7, then 7 * 255 / 31 = 57.
COLORREF expected(int x, int y, int bitCount) {
  const COLORREF c = colour(x, y);
  if (bitCount != 16) return c;
  auto five = [](int v) { return static_cast<BYTE>(((v >> 3) * 255) / 31); };
  return RGB(five(GetRValue(c)), five(GetGValue(c)), five(GetBValue(c)));
}

TEST_F(Canvas, EveryDepthDrawsAtOneToOne) {
  for (int bitCount : {8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits" << (topDown ? " top-down" : ""));
      SmallDib dib = makeDib(bitCount, topDown);
      // The -1 sizes stand for the image's own, so the DIB covers x 5 to 7 and y 4 to 5.
      ASSERT_TRUE(DrawDibDraw(m_draw, m_dc, 5, 4, -1, -1, dib.header(), dib.bits.data(), 0, 0, -1, -1, 0));
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(m_dc, 5 + x, 4 + y), expected(x, y, bitCount)) << x << "," << y;
      // One pixel just outside each edge: left, right, above, below.
      EXPECT_TRUE(untouched(4, 4));
      EXPECT_TRUE(untouched(8, 4));
      EXPECT_TRUE(untouched(5, 3));
      EXPECT_TRUE(untouched(5, 6));
    }
  }
}

TEST_F(Canvas, SourceRectangleCountsFromTheTop) {
  SmallDib dib = makeDib(24, false);
  // Takes the two right pixels of the lower row. Counted from the bottom, as the rows are stored,
  // y = 1 would give colour(1, 0) instead.
  ASSERT_TRUE(DrawDibDraw(m_draw, m_dc, 0, 0, -1, -1, dib.header(), dib.bits.data(), 1, 1, 2, 1, 0));
  EXPECT_EQ(GetPixel(m_dc, 0, 0), colour(1, 1));
  EXPECT_EQ(GetPixel(m_dc, 1, 0), colour(2, 1));
  EXPECT_TRUE(untouched(2, 0));
  EXPECT_TRUE(untouched(0, 1));
}

// Images whose data would be read beyond what the caller says it holds, or that are not
// uncompressed DIBs, draw nothing.
TEST_F(Canvas, RefusedImagesDrawNothing) {
  // Each case spoils one header field of a fresh, valid 24-bit DIB, so the refusal can only come
  // from that field. The full image size is 12 * 2 = 24 bytes; the first case claims 23.
  struct Case {
    const char* name;
    std::function<void(BITMAPINFOHEADER&)> spoil;
  } cases[] = {
      {"image size one byte short", [](BITMAPINFOHEADER& h) { h.biSizeImage -= 1; }},
      {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
      {"4 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 4; }},
      {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallDib dib = makeDib(24, false);
    c.spoil(*dib.header());
    EXPECT_FALSE(DrawDibDraw(m_draw, m_dc, 0, 0, -1, -1, dib.header(), dib.bits.data(), 0, 0, -1, -1, 0));
    EXPECT_TRUE(untouched(0, 0));
    EXPECT_TRUE(untouched(2, 1));
  }
  SmallDib dib = makeDib(24, false);
  EXPECT_FALSE(DrawDibDraw(m_draw, m_dc, 0, 0, -1, -1, dib.header(), nullptr, 0, 0, -1, -1, 0));
  EXPECT_FALSE(DrawDibDraw(nullptr, m_dc, 0, 0, -1, -1, dib.header(), dib.bits.data(), 0, 0, -1, -1, 0));
  // biSizeImage 0 means "as large as the image", as uncompressed formats leave it.
  dib.header()->biSizeImage = 0;
  // Also shows that the handle still draws after the refusals.
  EXPECT_TRUE(DrawDibDraw(m_draw, m_dc, 0, 0, -1, -1, dib.header(), dib.bits.data(), 0, 0, -1, -1, 0));
  EXPECT_EQ(GetPixel(m_dc, 0, 0), colour(0, 0));
}

TEST(DrawDibHandles, ClosedHandleIsRefused) {
  HDRAWDIB draw = DrawDibOpen();
  EXPECT_EQ(platform::testing::openDrawDibCount(), 1u);
  EXPECT_TRUE(DrawDibClose(draw));
  // The second close fails and leaves the count at 0.
  EXPECT_FALSE(DrawDibClose(draw));
  EXPECT_EQ(platform::testing::openDrawDibCount(), 0u);
}

}  // namespace duvo::test::vfw::drawdib
