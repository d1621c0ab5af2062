// The View menu's two items show and hide the bars with their check marks; nothing about the
// bars outlives the run.
#include "frame_fixture.h"
#include "res/resource.h"

namespace duvo::test::frame {
namespace view_toggles {

using ViewToggleTest = FrameTest;

TEST_F(ViewToggleTest, EachItemHidesAndShowsItsBarWithItsCheckMark) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  struct Row {
    UINT command;
    QWidget* bar;
    QWidget* other;
  };
  // The widgets are looked up once, before any toggling, so the checks below also require that
  // hiding a bar keeps the same widget.
  const Row rows[] = {{ID_VIEW_TOOLBAR, toolBarWidget(), statusBarWidget()},
                      {ID_VIEW_STATUS_BAR, statusBarWidget(), toolBarWidget()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    QAction* item = menuItem(row.command);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());

    // Taken while the bar is still shown, to compare with where it returns.
    const QRect where = row.bar->geometry();
    item->trigger();
    EXPECT_FALSE(row.bar->isVisible());
    // Holds in the second round only because the first one has shown its bar again.
    EXPECT_TRUE(row.other->isVisible());
    EXPECT_FALSE(menuItem(row.command)->isChecked());

    menuItem(row.command)->trigger();
    EXPECT_TRUE(row.bar->isVisible());
    EXPECT_TRUE(menuItem(row.command)->isChecked());
    EXPECT_EQ(row.bar->geometry(), where);
  }
}

TEST_F(ViewToggleTest, HiddenToolbarComesBackOnTheEdgeItWasDockedTo) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  frame()->DockControlBar(toolBar(), AFX_IDW_DOCKBAR_LEFT);
  QToolBar* bar = toolBarWidget();
  ASSERT_EQ(mainWindow()->toolBarArea(bar), Qt::LeftToolBarArea);
  // The first trigger hides the bar and the second shows it; the edge must survive both.
  menuItem(ID_VIEW_TOOLBAR)->trigger();
  menuItem(ID_VIEW_TOOLBAR)->trigger();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(mainWindow()->toolBarArea(bar), Qt::LeftToolBarArea);
  // Docked on the left, the buttons stand in one column.
  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), 5u);
  for (QToolButton* b : shown) EXPECT_EQ(b->x(), shown[0]->x());
  // The last button stands apart from the fourth by more than a 23-pixel step: with the fourth at
  // y 66, the fifth must be at 90 or lower.
  EXPECT_GT(shown[4]->y(), shown[3]->y() + 23);
}

// Leaves the first run with the toolbar docked at the bottom and both bars hidden, then starts
// again in the same process to see that none of it carries over.
TEST_F(ViewToggleTest, EveryStartBeginsWithBothBarsShownAndTheToolbarAtTheTop) {
  ASSERT_TRUE(startUp());
  frame()->DockControlBar(toolBar(), AFX_IDW_DOCKBAR_BOTTOM);
  menuItem(ID_VIEW_STATUS_BAR)->trigger();
  menuItem(ID_VIEW_TOOLBAR)->trigger();
  // Ends the first run inside the test; its widgets must not be used after this, which is why the
  // checks below fetch everything again.
  platform::testing::tearDownApplication();

  ASSERT_TRUE(startUp());
  EXPECT_EQ(mainWindow()->toolBarArea(toolBarWidget()), Qt::TopToolBarArea);
  // IsVisible() gives a BOOL, so it is compared with FALSE and any nonzero value counts as shown.
  EXPECT_FALSE(toolBar()->IsVisible() == FALSE);
  EXPECT_FALSE(statusBar()->IsVisible() == FALSE);
  EXPECT_TRUE(menuItem(ID_VIEW_TOOLBAR)->isChecked());
  EXPECT_TRUE(menuItem(ID_VIEW_STATUS_BAR)->isChecked());
}

}  // namespace view_toggles
}  // namespace duvo::test::frame
