// A toolbar button sends its command to the frame, which routes it as it routes a menu item's.
#include <QCloseEvent>
#include <QTest>

#include "frame_fixture.h"
#include "res/resource.h"

namespace duvo::test::frame {
namespace toolbar_commands {

using ToolbarCommandTest = FrameTest;

TEST_F(ToolbarCommandTest, ClickingTheLastButtonOpensTheIntervalDialog) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  platform::testing::queueModal(platform::testing::typeIntoDialog({}, IDCANCEL));
  QToolButton* properties = buttons().back();
  ASSERT_EQ(commandOf(properties), static_cast<UINT>(ID_SETTINGS_PROPERTY));
  QTest::mouseClick(properties, Qt::LeftButton);
  const auto& log = platform::testing::modalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, platform::testing::ModalKind::Dialog);
  EXPECT_EQ(log[0].title, "プロパティ設定");
}

// Closing the bar's window (as a floating bar's close box would) hides the bar; it is not lost.
TEST_F(ToolbarCommandTest, ClosingTheBarsWindowHidesTheBar) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  QToolBar* bar = toolBarWidget();
  QCloseEvent close;
  QApplication::sendEvent(bar, &close);
  EXPECT_FALSE(bar->isVisible());
  ASSERT_NE(toolBar(), nullptr);
  QAction* item = menuItem(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(bar->isVisible());
}

}  // namespace toolbar_commands
}  // namespace duvo::test::frame
