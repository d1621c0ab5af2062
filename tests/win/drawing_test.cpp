// Drawing round trips through window surfaces and DIB sections, text, and failure results.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <limits>
#include <vector>

#include "test_window.h"
#include "testing/platform_testing.h"

using namespace duvo::test::win;

namespace duvo::test::win::drawing {

// Header and pixels kept together, so both can be passed to GDI. At 24 bits there is no palette,
// so BITMAPINFO needs no extra colour entries.
struct Dib {
  BITMAPINFO info{};
  std::vector<uint8_t> bits;
  DWORD rowBytes = 0;
};

// A 24-bit image whose every pixel is distinct, stored bottom-up (height > 0) or top-down.
Dib patternDib(int width, int height) {
  Dib dib;
  dib.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  dib.info.bmiHeader.biWidth = width;
  dib.info.bmiHeader.biHeight = height;
  dib.info.bmiHeader.biPlanes = 1;
  dib.info.bmiHeader.biBitCount = 24;
  dib.rowBytes = DibRowBytes(width, 24);
  const int rows = std::abs(height);
  // The sign of the height gives only the row order, so the buffer is sized from its absolute
  // value.
  dib.bits.assign(size_t(dib.rowBytes) * rows, 0);
  for (int r = 0; r < rows; ++r)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &dib.bits[size_t(r) * dib.rowBytes + x * 3];
      // Values wrap at 256. At x = 10, r = 3 the bytes are 73, 9 and 9.
      p[0] = uint8_t(x * 7 + r);
      p[1] = uint8_t(r * 3);
      p[2] = uint8_t(x ^ r);
    }
  return dib;
}

// The pixel at (x, y) counted from the top, whatever the row order.
const uint8_t* pixelAt(const uint8_t* bits, DWORD rowBytes, int height, int x, int y) {
  // With height 241, y = 0 is stored row 240; with height -241 it is row 0.
  const int row = height > 0 ? height - 1 - y : y;
  return bits + size_t(row) * rowBytes + x * 3;
}

// Sends a frame through the window surface into a DIB section and compares the colour bytes, so
// any scaling, colour conversion or row mix-up on the way fails the test.
TEST(Drawing, FrameThroughWindowIntoDibSectionIsByteExact) {
  struct Case {
    int width, height, windowWidth, windowHeight;
  };
  // Width 321 needs row padding: 963 bytes become 964. The last two windows are smaller than their
  // frames, yet the whole frame is expected back, so the surface must keep pixels beyond the
  // visible area.
  for (const Case c :
       {Case{321, 241, 400, 300}, Case{321, -241, 400, 300}, Case{321, 241, 100, 50}, Case{64, -48, 20, 10}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.windowWidth));
    TestWindow window(c.windowWidth, c.windowHeight);
    ShowWindow(window.hwnd(), SW_SHOW);
    const Dib frame = patternDib(c.width, c.height);
    const int rows = std::abs(c.height);

    HDC windowDC = GetDC(window.hwnd());
    ASSERT_NE(windowDC, nullptr);
    // The return value is the number of scan lines set, hence the comparison with rows.
    EXPECT_EQ(
        SetDIBitsToDevice(windowDC, 0, 0, c.width, rows, 0, 0, 0, rows, frame.bits.data(), &frame.info, DIB_RGB_COLORS),
        rows);

    // The canvas: the other orientation from the frame's, to prove rows are placed by position.
    BITMAPINFO canvasInfo = frame.info;
    // Only the sign changes, so the row size stays the same and frame.rowBytes also serves for the
    // canvas below.
    canvasInfo.bmiHeader.biHeight = -c.height;
    void* canvasBits = nullptr;
    HDC memDC = CreateCompatibleDC(windowDC);
    HBITMAP canvas = CreateDIBSection(memDC, &canvasInfo, DIB_RGB_COLORS, &canvasBits, nullptr, 0);
    ASSERT_NE(canvas, nullptr);
    HGDIOBJ old = SelectObject(memDC, canvas);
    EXPECT_TRUE(BitBlt(memDC, 0, 0, c.width, rows, windowDC, 0, 0, SRCCOPY));
    EXPECT_EQ(ReleaseDC(window.hwnd(), windowDC), 1);

    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* want = pixelAt(frame.bits.data(), frame.rowBytes, c.height, x, y);
        const uint8_t* got = pixelAt(static_cast<uint8_t*>(canvasBits), frame.rowBytes, -c.height, x, y);
        // ASSERT stops at the first mismatch; a broken copy could otherwise report up to 77,361
        // pixels.
        ASSERT_EQ(std::memcmp(want, got, 3), 0) << "pixel " << x << "," << y;
      }
    // SelectObject returns the bitmap it replaces. The canvas has to leave the DC before it is
    // deleted, because a selected bitmap must not be deleted.
    EXPECT_EQ(SelectObject(memDC, old), canvas);
    EXPECT_TRUE(DeleteObject(canvas));
    EXPECT_TRUE(DeleteDC(memDC));
  }
}

TEST(Drawing, PaletteAndSixteenBitImagesDrawTheirColours) {
  TestWindow window(20, 20);
  // BITMAPINFO declares room for one colour only, so this struct lays out a header followed
  // directly by two palette entries.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } pal8{};
  // The 2 near the end is biClrUsed; zero there would mean a full table of 256 colours. The image
  // size is 4 because the two one-byte pixels are padded to a four-byte row.
  pal8.h = {40, 2, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
  // RGBQUAD stores blue first, so {10, 20, 30} reads back as RGB(30, 20, 10).
  pal8.colors[0] = {10, 20, 30, 0};
  pal8.colors[1] = {200, 100, 50, 0};
  // The left pixel uses entry 1 and the right one entry 0, so ignoring the indices or swapping
  // them shows.
  const uint8_t indices[4] = {1, 0, 0, 0};
  HDC dc = GetDC(window.hwnd());
  SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, indices, reinterpret_cast<BITMAPINFO*>(&pal8), DIB_RGB_COLORS);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(50, 100, 200));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(30, 20, 10));

  BITMAPINFO info16{};
  info16.bmiHeader = {40, 1, 1, 1, 16, BI_RGB, 4, 0, 0, 0, 0};
  // Uncompressed 16-bit pixels hold five bits per channel with red in bits 10 to 14. 0x7C00 sets
  // all five, and 31 must expand to a full 255. The second element pads the row.
  const uint16_t red555[2] = {0x7C00, 0};
  SetDIBitsToDevice(dc, 5, 5, 1, 1, 0, 0, 0, 1, red555, &info16, DIB_RGB_COLORS);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  ReleaseDC(window.hwnd(), dc);
}

// Compares the text with an equal number of replacement characters: if the bytes were misread or
// the font fell back to them, both renderings would match.
TEST(Drawing, JapaneseTextRendersRealGlyphs) {
  auto render = [](const char* text) {
    TestWindow window(200, 40);
    HDC dc = GetDC(window.hwnd());
    RECT all{0, 0, 200, 40};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    // TextOutA takes a length in bytes, which strlen gives, not a count of characters.
    EXPECT_TRUE(TextOutA(dc, 10, 10, text, static_cast<int>(std::strlen(text))));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window.hwnd(), dc);
    return pixels;
  };
  const auto japanese = render("交互に表示");
  const auto replacement = render("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  const auto dark = [](const std::vector<COLORREF>& p) {
    return std::count_if(p.begin(), p.end(), [](COLORREF c) { return GetRValue(c) < 128; });
  };
  // More than 40 of the 8,000 pixels must be dark, so an empty rendering fails.
  EXPECT_GT(dark(japanese), 40);
  EXPECT_NE(japanese, replacement);
  // Black text on the default opaque white background, starting at the given corner.
  EXPECT_EQ(render("")[0], RGB(255, 255, 255));
}

TEST(Drawing, PaintContextIsClippedToTheInvalidRegion) {
  int painted = 0;
  TestWindow window(100, 100, [&](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    // The handler paints the whole client area on purpose; only the clipping set up by BeginPaint
    // can keep the black inside the invalid part.
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
    ++painted;
    return 0;
  });
  HDC dc = GetDC(window.hwnd());
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  // Drops whatever invalid region is left from creation, so that the next call alone decides what
  // gets painted.
  ValidateRect(window.hwnd(), nullptr);
  RECT part{10, 10, 20, 20};
  InvalidateRect(window.hwnd(), &part, FALSE);
  // Delivers WM_PAINT before returning, so the counter and pixels can be checked at once.
  UpdateWindow(window.hwnd());
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 0, 0));
  // (25, 25) lies outside the 10 to 20 square and keeps the white of the earlier fill.
  EXPECT_EQ(GetPixel(dc, 25, 25), RGB(255, 255, 255));
  ReleaseDC(window.hwnd(), dc);
}

TEST(Drawing, FailureResults) {
  struct Case {
    LONG width, height;
    WORD bits;
  };
  // Covers zero and negative widths, a zero height, an unsupported depth for this call, and sizes
  // too large to allocate: 100000 x 100000 at 32 bits is 40 billion bytes.
  for (const Case c :
       {Case{0, 10, 24}, Case{-5, 10, 24}, Case{10, 0, 24}, Case{10, 10, 8},
        Case{std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max(), 24}, Case{100000, -100000, 32}}) {
    BITMAPINFO info{};
    info.bmiHeader = {40, c.width, c.height, 1, c.bits, BI_RGB, 0, 0, 0, 0, 0};
    // Starts as a non-null dummy, so the later check proves that the failed call itself cleared
    // the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
        << c.width << "x" << c.height;
    EXPECT_EQ(bits, nullptr);
  }
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, std::numeric_limits<SIZE_T>::max() - 16), nullptr);
  void* block = HeapAlloc(GetProcessHeap(), 0, 16);
  EXPECT_NE(block, nullptr);
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, block));

  // Seams for the calls that cannot be made to fail for real.
  platform::testing::failNext(platform::testing::fault::kGetDC);
  EXPECT_EQ(GetDC(nullptr), nullptr);
  // The injected fault covers one call only, so this second request succeeds.
  HDC screen = GetDC(nullptr);
  EXPECT_NE(screen, nullptr);
  platform::testing::failNext(platform::testing::fault::kReleaseDC);
  EXPECT_NE(ReleaseDC(nullptr, screen), 1);
  // The failed release left the DC held, so it can still be released here.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace duvo::test::win::drawing
