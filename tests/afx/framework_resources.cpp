/*
 * Builds in memory the resources that a program would otherwise link in: strings, a menu,
 * accelerators, two dialogs, a bitmap and an icon group. The table is made on the first call and
 * the same object is returned after that, so its address can be registered for the whole run.
 * Tests compare against exact texts, key combinations and pixels from here, so a change to an
 * entry usually needs a matching change in a test.
 */
#include "framework_resources.h"

#include <cstring>

#include "framework_fixture.h"

namespace duvo::test::afx {

// A 4 x 2, 4-bit bitmap, bottom-up: the top row holds black, dark grey, light grey, white; the
// bottom row red, green, blue, yellow.
std::vector<BYTE> smallBitmap() {
  // The result is a packed DIB: header, then palette, then pixel rows, with no file header in
  // front. The sizes are 40 + 64 + 8 = 112 bytes.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 4;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 4;
  h.biCompression = BI_RGB;
  h.biClrUsed = 16;
  const BYTE palette[16][4] = {{0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
                               {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
                               {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
                               {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
  // Each byte holds two pixels, the left one in the high four bits: 0x9A is palette entry 9, then
  // entry 10. Four pixels fill two bytes, and the two zero bytes pad the row to the four-byte
  // multiple a DIB requires.
  const BYTE rows[2][4] = {{0x9A, 0xCB, 0, 0},   // bottom: red, green, blue, yellow
                           {0x08, 0x7F, 0, 0}};  // top: black, dark grey, light grey, white
  std::vector<BYTE> dib(sizeof h + sizeof palette + sizeof rows);
  std::memcpy(dib.data(), &h, sizeof h);
  std::memcpy(dib.data() + sizeof h, palette, sizeof palette);
  std::memcpy(dib.data() + sizeof h + sizeof palette, rows, sizeof rows);
  return dib;
}

const AfxResourceTable& testResources() {
  static const AfxResourceTable table = [] {
    AfxResourceTable t;
    t.strings[AFX_IDS_APP_TITLE] = "AfxTest";
    // The fields are separated by newlines and their position gives their meaning, so empty ones
    // must stay. The first is the window title that appears after the document's name.
    t.strings[IDR_TEST] = "Test Window\n\nTest\n\n\nTest.Document\nTest.Document";
    t.strings[ID_VIEW_AND_APP] = "Prompt of the first\nFirst";
    t.menus[IDR_TEST] = {
        {"&Commands",
         0,
         {
             {"&View and app", ID_VIEW_AND_APP, {}},
             {"&Document and frame", ID_DOC_AND_FRAME, {}},
             {},
             {"Frame &declines", ID_FRAME_DECLINES, {}},
             {"&Nobody", ID_NOBODY, {}},
             {"&Template and frame", ID_TEMPLATE_AND_FRAME, {}},
             {"View d&isables", ID_VIEW_DISABLES, {}},
         }},
        {"&Bars", 0, {{"&Toolbar", ID_VIEW_TOOLBAR, {}}}},
    };
    // ID_NOBODY has a key although nothing handles it, so a test can show that the key does
    // nothing. ID_TEMPLATE_AND_FRAME has none and is reached from the menu only.
    t.accelerators[IDR_TEST] = {
        {FVIRTKEY | FCONTROL, 'A', ID_VIEW_AND_APP},
        {FVIRTKEY | FCONTROL | FSHIFT, 'D', ID_DOC_AND_FRAME},
        {FVIRTKEY | FALT, VK_BACK, ID_NOBODY},
        {FVIRTKEY, VK_F6, ID_VIEW_DISABLES},
        {FVIRTKEY | FSHIFT, VK_INSERT, ID_FRAME_DECLINES},
    };

    // Controls out of screen order on purpose: the tab order is the template's.
    AfxDialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.caption = "テスト";
    dialog.fontName = "MS Shell Dlg";
    dialog.pointSize = 8;
    dialog.weight = 400;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The text "#800" on the SS_ICON control refers to IDI_TEST by its number, so the two must
    // change together.
    dialog.items = {
        {"BUTTON", "OK", IDOK, 140, 7, 50, 14, child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0},
        {"BUTTON", "&Cancel", IDCANCEL, 140, 24, 50, 14, child | WS_TABSTOP, 0, 0},
        {"STATIC", "Second", IDC_STATIC, 10, 50, 40, 10, child, 0, 0},
        {"EDIT", "", IDC_SECOND_EDIT, 60, 50, 40, 12, child | WS_BORDER | WS_TABSTOP, 0, 0},
        {"STATIC", "&First", IDC_STATIC, 10, 10, 40, 10, child, 0, 0},
        {"EDIT", "", IDC_FIRST_EDIT, 60, 10, 40, 12, child | WS_BORDER | WS_TABSTOP, 0, 0},
        {"STATIC", "#800", IDC_STATIC, 110, 50, 20, 20, child | SS_ICON, 0, 0},
    };
    t.dialogs[IDD_TEST] = dialog;
    // Copied after the dialog is complete, so the two templates differ in point size alone.
    AfxDialogTemplate bigger = dialog;
    bigger.pointSize = 16;
    t.dialogs[IDD_TEST_BIG_FONT] = bigger;

    t.bitmaps[IDB_TEST] = smallBitmap();
    AfxIconImage icon;
    icon.nImageId = 1;
    icon.width = icon.height = 2;
    icon.bitCount = 32;
    // Pixels are 0xAARRGGBB, top row first: the second is fully transparent and the third has
    // alpha 0x80.
    icon.pixels = {0xFF00FF00, 0x00000000, 0x80FF0000, 0xFF0000FF};
    AfxIconImage small;
    small.nImageId = 2;
    small.width = small.height = 1;
    small.bitCount = 4;
    // For this 4-bit image the value is a palette index, not a colour.
    small.pixels = {12};
    t.iconGroups[IDI_TEST] = {icon, small};
    return t;
  }();
  return table;
}

}  // namespace duvo::test::afx
