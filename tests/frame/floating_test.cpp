// Dragging the toolbar by its gripper: off the frame into a floating window whose buttons wrap
// when it is resized, and back onto an edge of the frame.
#include <QApplication>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTest>

#include "frame_fixture.h"
#include "res/resource.h"

namespace duvo::test::frame {
namespace floating {

class FloatingTest : public FrameTest {
 protected:
  // Presses the gripper, drags it to the global point `to` in steps, and lets go there.
  void dragGripper(QToolBar* bar, QPoint to) const {
    // The gripper lies between the bar's leading edge and its first button.
    const QPoint first = buttons()[0]->mapTo(bar, QPoint(0, 0));
    const QPoint grip = bar->orientation() == Qt::Horizontal ? QPoint(first.x() / 2, bar->height() / 2)
                                                             : QPoint(bar->width() / 2, first.y() / 2);
    const QPoint from = bar->mapToGlobal(grip);
    send(bar, QEvent::MouseButtonPress, grip, from, Qt::LeftButton);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
      const QPoint global = from + (to - from) * i / steps;
      send(bar, QEvent::MouseMove, bar->mapFromGlobal(global), global, Qt::LeftButton);
    }
    send(bar, QEvent::MouseButtonRelease, bar->mapFromGlobal(to), to, Qt::NoButton);
    QCoreApplication::processEvents();
  }

  // Floats the toolbar off the frame, beside its right edge.
  void floatToolBar() {
    QToolBar* bar = toolBarWidget();
    const QRect frameRect = mainWindow()->frameGeometry();
    dragGripper(bar, QPoint(frameRect.right() + 40, frameRect.center().y()));
    ASSERT_TRUE(bar->isFloating());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar, 2000));
  }

 private:
  static void send(QWidget* target, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
};

TEST_F(FloatingTest, DraggedOffTheFrameTheToolbarFloatsWithItsButtonsInOneRow) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  floatToolBar();
  QToolBar* bar = toolBarWidget();
  EXPECT_TRUE(bar->isWindow());
  EXPECT_TRUE(bar->isVisible());
  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), 5u);
  for (QToolButton* b : shown) {
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->y(), shown[0]->y());
  }
  // The floating window offers a size grip.
  auto* grip = bar->findChild<QSizeGrip*>();
  ASSERT_NE(grip, nullptr);
  EXPECT_TRUE(grip->isVisible());
  EXPECT_TRUE(bar->rect().contains(grip->geometry()));
}

TEST_F(FloatingTest, ResizingTheFloatingToolbarWrapsItsButtonsIntoRows) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  floatToolBar();
  QToolBar* bar = toolBarWidget();
  const int oneRowHeight = bar->height();
  const int oneRowWidth = bar->width();

  struct Row {
    int buttonsPerRow;
    int rows;
  };
  // Narrowed by whole buttons: three buttons in the first row, then the record button and the
  // last one (the gap between them stays in its row); then two to a row; then one.
  for (const Row& row : {Row{3, 2}, Row{2, 3}, Row{1, 5}}) {
    SCOPED_TRACE(row.buttonsPerRow);
    const int width = oneRowWidth - (5 - row.buttonsPerRow) * 23 - 8;
    bar->resize(width, oneRowHeight);
    QCoreApplication::processEvents();
    const std::vector<QToolButton*> shown = buttons();
    ASSERT_EQ(shown.size(), 5u);
    std::vector<int> rowTops;
    for (QToolButton* b : shown) {
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(bar->rect().contains(QRect(b->mapTo(bar, QPoint(0, 0)), b->size()))) << commandOf(b);
      if (rowTops.empty() || rowTops.back() != b->y()) rowTops.push_back(b->y());
    }
    EXPECT_EQ(static_cast<int>(rowTops.size()), row.rows);
    EXPECT_EQ(shown[0]->y(), shown[row.buttonsPerRow - 1]->y());
    EXPECT_GT(shown[row.buttonsPerRow]->y(), shown[0]->y());
    // The window is exactly as tall as its rows.
    EXPECT_EQ(bar->height(), oneRowHeight + (row.rows - 1) * 22);
  }
  // Wide again: one row.
  bar->resize(oneRowWidth, bar->height());
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->height(), oneRowHeight);
  EXPECT_EQ(buttons()[4]->y(), buttons()[0]->y());
}

TEST_F(FloatingTest, FloatingButtonsStillPromptInTheStatusBar) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  floatToolBar();
  QToolButton* record = buttons()[3];
  hover(record);
  EXPECT_EQ(statusBar()->GetPaneText(0).str(), "ムービー形式AVIファイルに書き出し");
  hover(mainWindow()->centralWidget());
  EXPECT_EQ(statusBar()->GetPaneText(0).str(), "レディ");
}

TEST_F(FloatingTest, FloatingToolbarDraggedToTheLeftEdgeDocksThereInAColumn) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  floatToolBar();
  QToolBar* bar = toolBarWidget();
  QWidget* view = mainWindow()->centralWidget();
  dragGripper(bar, view->mapToGlobal(QPoint(2, view->height() / 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isFloating(); }, 2000));
  EXPECT_EQ(mainWindow()->toolBarArea(bar), Qt::LeftToolBarArea);
  EXPECT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_EQ(bar->findChild<QSizeGrip*>(), nullptr);
  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), 5u);
  for (QToolButton* b : shown) EXPECT_EQ(b->x(), shown[0]->x());
}

}  // namespace floating
}  // namespace duvo::test::frame
