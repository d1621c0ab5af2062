// The tool's pictures as the framework loads them: the toolbar's bitmap and the icons. Where
// the other resources show (keys, dialogs, texts, the version) is tested where they show.
#include "afx/resource_images.h"
#include "res/resource.h"
#include "shell_fixture.h"

namespace duvo::test::app {
namespace resource_images {

// The buttons as shown (count, gap, command, size) are the frame's tests; here are their pictures.
TEST(ResourceTest, ToolbarBitmapHoldsFiveDistinctPicturesOnLightGrey) {
  const QImage image = platform::afx::loadBitmap(IDR_MAINFRAME);
  ASSERT_EQ(image.size(), QSize(80, 15));
  std::vector<QImage> cells;
  for (int i = 0; i < 5; ++i) {
    const QImage cell = image.copy(i * 16, 0, 16, 15);
    EXPECT_EQ(cell.pixel(0, 0), qRgb(192, 192, 192)) << "background of image " << i;
    int drawn = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) drawn += cell.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_GT(drawn, 40) << "image " << i;
    for (const QImage& earlier : cells) EXPECT_NE(cell, earlier) << "image " << i;
    cells.push_back(cell);
  }
  EXPECT_EQ(image.pixel(16 + 3, 6), qRgb(255, 255, 0)) << "the first folder is yellow";
  EXPECT_EQ(image.pixel(64 + 5, 2), qRgb(0, 0, 255)) << "the dialog's title bar is bright blue";
}

TEST(ResourceTest, IconsComeInTheirSizesOnTransparentBackgrounds) {
  const std::vector<AfxIconImage>* app = AfxFindIconGroup(IDR_MAINFRAME);
  const std::vector<AfxIconImage>* document = AfxFindIconGroup(IDI_DOCUMENT);
  ASSERT_TRUE(app && document);
  ASSERT_EQ(app->size(), 4u);
  const int appSizes[] = {48, 32, 24, 16};
  for (size_t i = 0; i < 4; ++i) {
    const AfxIconImage& image = (*app)[i];
    EXPECT_EQ(image.nImageId, i + 1);
    EXPECT_EQ(image.width, appSizes[i]);
    EXPECT_EQ(image.bitCount, 32);
    const QImage shown = platform::afx::loadIconImage(IDR_MAINFRAME, appSizes[i]);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "transparent corner at " << appSizes[i];
    // The letter's stem, left of the middle: opaque and green.
    const QRgb stem = shown.pixel(appSizes[i] * 3 / 10, appSizes[i] / 2);
    EXPECT_EQ(qAlpha(stem), 255) << appSizes[i];
    EXPECT_GT(qGreen(stem), qRed(stem) + 40) << appSizes[i];
  }
  ASSERT_EQ(document->size(), 2u);
  EXPECT_EQ(std::make_tuple((*document)[0].nImageId, (*document)[0].width, (*document)[0].bitCount),
            std::make_tuple(5, 32, 4));
  EXPECT_EQ(std::make_tuple((*document)[1].nImageId, (*document)[1].width, (*document)[1].bitCount),
            std::make_tuple(6, 16, 4));
  const QImage page = platform::afx::loadIconImage(IDI_DOCUMENT, 32);
  EXPECT_EQ(qAlpha(page.pixel(31, 31)), 0) << "the curled corner is cut away";
  EXPECT_EQ(page.pixel(16, 12), qRgb(255, 255, 255) | 0xFF000000u) << "white page between the lines";
  bool red = false;
  for (int x = 0; x < 32; ++x) red = red || page.pixel(x, 5) == 0xFFFF0000u;
  EXPECT_TRUE(red) << "red letters at the top";
}

}  // namespace resource_images
}  // namespace duvo::test::app
