// The buttons' images are the five images of bitmap 128, with its black, dark grey, light grey
// and white replaced by the system's button colours.
#include <QApplication>
#include <QPalette>

#include "afx/resource_images.h"
#include "frame_fixture.h"
#include "res/resource.h"

namespace duvo::test::frame {
namespace button_images {

class ButtonImageTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    m_saved = QApplication::palette();
    // Button colours unlike any colour of the bitmap, so every replacement shows.
    QPalette palette = m_saved;
    palette.setColor(QPalette::ButtonText, QColor(10, 20, 30));
    palette.setColor(QPalette::Dark, QColor(40, 50, 60));
    palette.setColor(QPalette::Button, QColor(70, 80, 90));
    palette.setColor(QPalette::Light, QColor(100, 110, 120));
    QApplication::setPalette(palette);
  }
  void TearDown() override {
    FrameTest::TearDown();
    QApplication::setPalette(m_saved);
  }

 private:
  QPalette m_saved;
};

TEST_F(ButtonImageTest, ImagesComeFromTheBitmapWithTheSystemsButtonColours) {
  ASSERT_TRUE(startUp());
  const QImage bitmap = platform::afx::loadBitmap(IDR_MAINFRAME);
  ASSERT_EQ(bitmap.size(), QSize(80, 15));
  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), 5u);

  const std::map<QRgb, QRgb> replaced = {{qRgb(0, 0, 0), qRgb(10, 20, 30)},
                                         {qRgb(128, 128, 128), qRgb(40, 50, 60)},
                                         {qRgb(192, 192, 192), qRgb(70, 80, 90)},
                                         {qRgb(255, 255, 255), qRgb(100, 110, 120)}};
  std::map<QRgb, int> seen;
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    const QImage image = shown[i]->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(16, 15));
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb original = bitmap.pixel(static_cast<int>(i) * 16 + x, y) | 0xFF000000u;
        const auto it = replaced.find(original);
        const QRgb expected = it == replaced.end() ? original : it->second;
        ASSERT_EQ(image.pixel(x, y) | 0xFF000000u, expected) << "at " << x << "," << y;
        ++seen[original];
      }
  }
  // The fixture exercises every replacement and keeps the other colours (yellow, olive, blues).
  for (const auto& [from, to] : replaced) EXPECT_GT(seen[from], 0) << std::hex << from;
  EXPECT_GT(seen.size(), replaced.size());
  // Light grey fills every image's background: the corners take the button face colour.
  for (QToolButton* b : shown)
    EXPECT_EQ(b->icon().pixmap(QSize(16, 15)).toImage().pixel(0, 14) | 0xFF000000u, qRgb(70, 80, 90));
}

}  // namespace button_images
}  // namespace duvo::test::frame
