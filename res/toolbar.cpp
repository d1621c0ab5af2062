// Toolbar 128 and its bitmap: five 16 x 15 button images side by side, 4 bits per pixel with
// the standard 16-colour palette, light grey behind every image.
#include <cstring>
#include <string>

#include "res/resource.h"
#include "res/resources.h"

namespace duvo::res {

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr int kImageCount = 5;

// Palette indices by letter: the standard 16 colours in their order.
int paletteIndex(char c) {
  switch (c) {
    case 'K': return 0;   // black
    case 'O': return 3;   // olive
    case 'N': return 4;   // dark blue
    case '.': return 7;   // light grey: the background
    case 'g': return 8;   // dark grey
    case 'Y': return 11;  // yellow
    case 'B': return 12;  // blue
    case 'W': return 15;  // white
    default: return 7;
  }
}

// The five images, top row first.
// One row of pixels a line, so that the images can be seen.
// clang-format off
const char* const kImages[kImageCount][kImageHeight] = {
    // 0: a blank sheet with a folded upper-right corner.
    {"................",
     "...KKKKKKK......",
     "...KWWWWWKK.....",
     "...KWWWWWKWK....",
     "...KWWWWWKKKK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KWWWWWWWWK...",
     "...KKKKKKKKKK...",
     "................"},
    // 1: an opening folder under a curved arrow, numeral 1 in the corner.
    {"........KKK.....",
     ".......K...K.K..",
     "............KK..",
     "...........KKK..",
     ".OOOO...........",
     "OYYYYOOOOOO.....",
     "OYWYYYYYYYO.....",
     "OYYYOOOOOOOOO...",
     "OYYOYYYYYYYYO...",
     "OYOYYYYYYYYKKKKK",
     "OOYYYYYYYYOKKWKK",
     "OOOOOOOOOO.KWWKK",
     "...........KKWKK",
     "...........KKWKK",
     "...........KWWWK"},
    // 2: the same folder, numeral 2.
    {"........KKK.....",
     ".......K...K.K..",
     "............KK..",
     "...........KKK..",
     ".OOOO...........",
     "OYYYYOOOOOO.....",
     "OYWYYYYYYYO.....",
     "OYYYOOOOOOOOO...",
     "OYYOYYYYYYYYO...",
     "OYOYYYYYYYYKKKKK",
     "OOYYYYYYYYOKWWWK",
     "OOOOOOOOOO.KKKWK",
     "...........KKWKK",
     "...........KWKKK",
     "...........KWWWK"},
    // 3: a floppy disk.
    {"................",
     ".KKKKKKKKKKKKKK.",
     ".KOKWWWWWWWWKOK.",
     ".KOKWWWWWWWWKOK.",
     ".KOKWWWWWWWWKOK.",
     ".KOKWWWWWWWWKOK.",
     ".KOOKKKKKKKKOOK.",
     ".KOOOOOOOOOOOOK.",
     ".KOOKKKKKKKKOOK.",
     ".KOOKggggKWKOOK.",
     ".KOOKggggKWKOOK.",
     ".KOOKggggKWKOOK.",
     ".KOOKggggKWKOOK.",
     "..KKKKKKKKKKKKK.",
     "................"},
    // 4: a small dialog window with two fields.
    {"................",
     ".NNNNNNNNNNNNNN.",
     ".NBBBBBBBBBBBBN.",
     ".NBBBBBBBBBBBBN.",
     ".NNNNNNNNNNNNNN.",
     ".N............N.",
     ".N.NNNNNNNNNN.N.",
     ".N.NWWWWWWWWN.N.",
     ".N.NNNNNNNNNN.N.",
     ".N............N.",
     ".N.NNNNNNNNNN.N.",
     ".N.NWWWWWWWWN.N.",
     ".N.NNNNNNNNNN.N.",
     ".NNNNNNNNNNNNNN.",
     "................"},
};
// clang-format on

// The standard palette as blue, green, red, reserved.
const BYTE kPalette[16][4] = {{0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
                              {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
                              {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
                              {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

// The packed DIB: header, palette, rows bottom-up.
std::vector<BYTE> toolbarBitmap() {
  const int width = kImageWidth * kImageCount;
  const DWORD rowBytes = DibRowBytes(width, 4);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = kImageHeight;
  header.biPlanes = 1;
  header.biBitCount = 4;
  header.biCompression = BI_RGB;
  header.biSizeImage = rowBytes * kImageHeight;
  header.biClrUsed = 16;
  std::vector<BYTE> dib(sizeof header + sizeof kPalette + header.biSizeImage, 0);
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, kPalette, sizeof kPalette);
  BYTE* bits = dib.data() + sizeof header + sizeof kPalette;
  for (int y = 0; y < kImageHeight; ++y) {
    BYTE* row = bits + rowBytes * (kImageHeight - 1 - y);
    for (int x = 0; x < width; ++x) {
      const char c = kImages[x / kImageWidth][y][x % kImageWidth];
      const BYTE index = static_cast<BYTE>(paletteIndex(c));
      row[x / 2] |= x % 2 ? index : static_cast<BYTE>(index << 4);
    }
  }
  return dib;
}

}  // namespace

void AddToolBars(AfxResourceTable& table) {
  AfxToolBarTemplate toolbar;
  toolbar.version = 1;
  toolbar.width = kImageWidth;
  toolbar.height = kImageHeight;
  toolbar.items = {ID_FILE_NEW, ID_FILE_LOAD_FIRST, ID_FILE_LOAD_SECOND, ID_FILE_RECORD_AVI, 0, ID_SETTINGS_PROPERTY};
  table.toolbars[IDR_MAINFRAME] = toolbar;
  table.bitmaps[IDR_MAINFRAME] = toolbarBitmap();
}

}  // namespace duvo::res
