// The tool's resources as the framework loads them: keys, toolbar and its bitmap, dialogs,
// strings, icons and the version block.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "afx/resource_images.h"
#include "res/resource.h"
#include "shell_fixture.h"

namespace duvo::test::app {
namespace resources {

// Gives a marker for an id that has no string, so a missing entry shows up as a readable mismatch
// and stays distinct from an entry that is present but empty.
std::string str(UINT id) {
  const std::string* s = AfxFindString(id);
  return s ? *s : "<missing>";
}

TEST(ResourceTest, ToolbarHasFiveButtonsAGapAndAn80By15SixteenColourBitmap) {
  const AfxToolBarTemplate* toolbar = AfxFindToolBar(IDR_MAINFRAME);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->version, 1);
  EXPECT_EQ(toolbar->width, 16);
  EXPECT_EQ(toolbar->height, 15);
  // Six entries for five buttons: the 0 is the gap before the properties button.
  EXPECT_EQ(toolbar->items, (std::vector<WORD>{ID_FILE_NEW, ID_FILE_LOAD_FIRST, ID_FILE_LOAD_SECOND, ID_FILE_RECORD_AVI,
                                               0, ID_SETTINGS_PROPERTY}));
  const std::vector<BYTE>* dib = AfxFindBitmap(IDR_MAINFRAME);
  ASSERT_NE(dib, nullptr);
  BITMAPINFOHEADER h;
  // Copied out, not read through a cast pointer, because a byte vector is not an object of the
  // header's type.
  std::memcpy(&h, dib->data(), sizeof h);
  EXPECT_EQ(h.biWidth, 80);
  EXPECT_EQ(h.biHeight, 15) << "stored bottom-up";
  EXPECT_EQ(h.biBitCount, 4);
  EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
  // At 4 bits a pixel, a row of 80 takes 40 bytes, already a multiple of four, so it needs no
  // padding. Header, palette and rows come to 40 + 64 + 600 = 704 bytes.
  EXPECT_EQ(dib->size(), sizeof h + 16 * 4 + 40u * 15);
  const BYTE* palette = dib->data() + sizeof h;
  // A palette entry is stored as blue, green, red and a reserved byte, so 0, 255, 255, 0 at entry
  // 11 is yellow. Entry 7 starts 28 bytes into the palette.
  EXPECT_EQ(std::vector<BYTE>(palette + 7 * 4, palette + 8 * 4), (std::vector<BYTE>{192, 192, 192, 0}));
  EXPECT_EQ(std::vector<BYTE>(palette + 11 * 4, palette + 12 * 4), (std::vector<BYTE>{0, 255, 255, 0}))
      << "entry 11 is yellow";

  // Five images on light grey, each with a drawing of its own.
  const QImage image = platform::afx::loadBitmap(IDR_MAINFRAME);
  // Stops here on a wrong size, since the cells below are cut at fixed places: five of 16 pixels
  // fill the 80 exactly.
  ASSERT_EQ(image.size(), QSize(80, 15));
  std::vector<QImage> cells;
  for (int i = 0; i < 5; ++i) {
    const QImage cell = image.copy(i * 16, 0, 16, 15);
    EXPECT_EQ(cell.pixel(0, 0), qRgb(192, 192, 192)) << "background of image " << i;
    // Counts the pixels that differ from the background, out of 240 in a cell, so a blank or
    // nearly blank picture fails.
    int drawn = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) drawn += cell.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_GT(drawn, 40) << "image " << i;
    // Each cell is compared with all those before it, so by the end every pair has been checked.
    for (const QImage& earlier : cells) EXPECT_NE(cell, earlier) << "image " << i;
    cells.push_back(cell);
  }
  // Pixels are addressed as cell start plus offset: x = 19 lies in the second cell, and x = 69
  // below in the fifth.
  EXPECT_EQ(image.pixel(16 + 3, 6), qRgb(255, 255, 0)) << "the first folder is yellow";
  EXPECT_EQ(image.pixel(64 + 5, 2), qRgb(0, 0, 255)) << "the dialog's title bar is bright blue";
}

TEST(ResourceTest, StringTableHoldsTheShellsTexts) {
  // The framework splits this document string at its newlines into seven parts, some of them
  // empty, so the number and order of the newlines matter as much as the words. The first part is
  // the name seen in window titles.
  EXPECT_EQ(str(IDR_MAINFRAME), "Telvo Duvo\n\nDuvo\n\n\nDuvo.Document\nDuvo.Document");
  EXPECT_EQ(str(AFX_IDS_APP_TITLE), "Duvo");
  EXPECT_EQ(str(AFX_IDS_IDLEMESSAGE), "レディ");
  EXPECT_EQ(str(ID_APP_EXIT), "アプリケーションを終了し、ファイルの保存を指示\\終了");
  EXPECT_EQ(str(ID_APP_EXIT).find('\n'), std::string::npos);
  // In a command's string the newline parts the status bar prompt from the tooltip.
  EXPECT_EQ(str(ID_SETTINGS_PROPERTY), "プロパティを設定する\nプロパティ設定");
  EXPECT_EQ(str(ID_VIEW_STATUS_BAR), "ステータス バーの 表示/非表示\nステータス バーの表示切り替え");
  EXPECT_EQ(str(ID_INDICATOR_CAPS), "CAP");
  EXPECT_EQ(str(ID_INDICATOR_SCRL), "SCRL");
  EXPECT_EQ(str(AFX_IDS_SCCLOSE), "作業中のウィンドウを閉じ、変更したファイルの保存を指示");
  // Sixteen ids, both ends included, share one text; the id is printed to tell which of them
  // failed.
  for (UINT id = 57616; id <= 57631; ++id) EXPECT_EQ(str(id), "指定のファイルを開く") << id;
  // The framework's own English texts that the tool's flows show.
  const std::vector<std::pair<UINT, const char*>> framework = {{61440, "Open"},
                                                               {61441, "Save As"},
                                                               {61442, "All Files (*.*)"},
                                                               {61443, "Untitled"},
                                                               {61457, "&Hide"},
                                                               {61700, "Failed to create empty document."},
                                                               {61712, "Please enter an integer."}};
  for (const auto& [id, text] : framework) EXPECT_EQ(str(id), text) << id;
  // Only the presence of these texts is checked, through the marker that str returns; their
  // wording is left open.
  for (UINT id : {61696u, 61697u, 61698u, 61728u, 61729u, 61730u, 61731u, 61732u, 61733u, 61734u})
    EXPECT_NE(str(id), "<missing>") << id;
}

TEST(ResourceTest, IconsComeInTheirSizesOnTransparentBackgrounds) {
  const std::vector<AfxIconImage>* app = AfxFindIconGroup(IDR_MAINFRAME);
  const std::vector<AfxIconImage>* document = AfxFindIconGroup(IDI_DOCUMENT);
  // Both pointers are dereferenced below, so the test stops here if either group is not found.
  ASSERT_TRUE(app && document);
  ASSERT_EQ(app->size(), 4u);
  const int appSizes[] = {48, 32, 24, 16};
  for (size_t i = 0; i < 4; ++i) {
    const AfxIconImage& image = (*app)[i];
    // Image ids run on across the two groups: 1 to 4 here, then 5 and 6 for the document icon.
    EXPECT_EQ(image.nImageId, i + 1);
    EXPECT_EQ(image.width, appSizes[i]);
    EXPECT_EQ(image.bitCount, 32);
    const QImage shown = platform::afx::loadIconImage(IDR_MAINFRAME, appSizes[i]);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "transparent corner at " << appSizes[i];
    // The letter's stem, left of the middle: opaque and green.
    const QRgb stem = shown.pixel(appSizes[i] * 3 / 10, appSizes[i] / 2);
    EXPECT_EQ(qAlpha(stem), 255) << appSizes[i];
    // A margin, not an exact colour, so the shade of green may differ between the sizes.
    EXPECT_GT(qGreen(stem), qRed(stem) + 40) << appSizes[i];
  }
  ASSERT_EQ(document->size(), 2u);
  // Compared as tuples, so that one check covers the image's id, width and colour depth together.
  EXPECT_EQ(std::make_tuple((*document)[0].nImageId, (*document)[0].width, (*document)[0].bitCount),
            std::make_tuple(5, 32, 4));
  EXPECT_EQ(std::make_tuple((*document)[1].nImageId, (*document)[1].width, (*document)[1].bitCount),
            std::make_tuple(6, 16, 4));
  const QImage page = platform::afx::loadIconImage(IDI_DOCUMENT, 32);
  EXPECT_EQ(qAlpha(page.pixel(31, 31)), 0) << "the curled corner is cut away";
  EXPECT_EQ(page.pixel(16, 12), qRgb(255, 255, 255) | 0xFF000000u) << "white page between the lines";
  bool red = false;
  // Searches the whole of row 5 for one opaque, pure red pixel, so the test does not depend on
  // where the letters stand in that row.
  for (int x = 0; x < 32; ++x) red = red || page.pixel(x, 5) == 0xFFFF0000u;
  EXPECT_TRUE(red) << "red letters at the top";
}

}  // namespace resources
}  // namespace duvo::test::app
