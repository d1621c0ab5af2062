// Resources by number: the order of the tables, strings, bitmaps with the system's button
// colours, and icons.
#include "afx/resource_images.h"
#include "framework_fixture.h"

namespace duvo::test::afx {
namespace resource_lookup {

// The same string number is looked up before, during and after a second table is registered, which
// shows that the newer table wins and that removing it brings the framework's own text back.
TEST(ResourceLookupTest, LaterTablesComeFirstAndTheFrameworksStringsLast) {
  char buffer[64];
  // The returned length leaves out the terminator: "Untitled" gives 8.
  EXPECT_EQ(LoadStringA(nullptr, AFX_IDS_UNTITLED, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Untitled");
  AfxResourceTable override;
  override.strings[AFX_IDS_UNTITLED] = "名称未設定";
  AfxRegisterResources(&override);
  CString text;
  EXPECT_TRUE(text.LoadString(AFX_IDS_UNTITLED));
  EXPECT_EQ(text, "名称未設定");
  // The table is a local variable registered by address, so it is taken out before the test ends
  // and cannot affect later lookups.
  AfxUnregisterResources(&override);
  EXPECT_TRUE(text.LoadString(AFX_IDS_UNTITLED));
  EXPECT_EQ(text, "Untitled");
  // A failed load also empties the string, which still held "Untitled" from the call before.
  EXPECT_FALSE(text.LoadString(12345));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(ResourceLookupTest, LoadStringCopiesWhatFitsWithItsTerminator) {
  char buffer[5] = {'#', '#', '#', '#', '#'};
  // Five bytes take four characters and the terminator, so "AfxTest" is cut to "AfxT" and the
  // result is 4, the number copied.
  EXPECT_EQ(LoadStringA(nullptr, AFX_IDS_APP_TITLE, buffer, 5), 4);
  EXPECT_STREQ(buffer, "AfxT");
  EXPECT_EQ(LoadStringA(nullptr, 12345, buffer, 5), 0);
}

TEST(ResourceLookupTest, ToolbarBitmapsTakeTheSystemButtonColours) {
  const QImage plain = platform::afx::loadBitmap(IDB_TEST);
  ASSERT_EQ(plain.size(), QSize(4, 2));
  // Stored bottom-up: the first stored row is the lower one.
  EXPECT_EQ(plain.pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(plain.pixel(3, 1), qRgb(255, 255, 0));
  EXPECT_EQ(plain.pixel(2, 0), qRgb(192, 192, 192));

  const QImage replaced = platform::afx::loadSysColorBitmap(IDB_TEST);
  auto sys = [](int index) {
    const COLORREF c = GetSysColor(index);
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken
    // apart and joined again.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  // The top row holds the four colours that are replaced: black, dark grey, light grey and white
  // become the button's text, shadow, face and highlight. The bottom row holds none of them and
  // must come through unchanged.
  EXPECT_EQ(replaced.pixel(0, 0), sys(COLOR_BTNTEXT));
  EXPECT_EQ(replaced.pixel(1, 0), sys(COLOR_BTNSHADOW));
  EXPECT_EQ(replaced.pixel(2, 0), sys(COLOR_BTNFACE));
  EXPECT_EQ(replaced.pixel(3, 0), sys(COLOR_BTNHIGHLIGHT));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(replaced.pixel(x, 1), plain.pixel(x, 1)) << "other colours stay";
}

TEST(ResourceLookupTest, IconGroupsKeepAlphaAndThePalette) {
  // The second argument selects an image of the group by size: 2 finds the 2 x 2 image and 1 the
  // single pixel.
  const QImage big = platform::afx::loadIconImage(IDI_TEST, 2);
  ASSERT_EQ(big.size(), QSize(2, 2));
  EXPECT_EQ(qAlpha(big.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(big.pixel(0, 1)), 0x80);
  EXPECT_EQ(big.pixel(0, 0), 0xFF00FF00u);
  const QImage small = platform::afx::loadIconImage(IDI_TEST, 1);
  ASSERT_EQ(small.size(), QSize(1, 1));
  EXPECT_EQ(small.pixel(0, 0), 0xFF0000FFu) << "palette entry 12 is blue";
  EXPECT_EQ(platform::afx::loadIcon(IDI_TEST).availableSizes().size(), 2);
  EXPECT_TRUE(platform::afx::loadIcon(4242).isNull());
}

}  // namespace resource_lookup
}  // namespace duvo::test::afx
