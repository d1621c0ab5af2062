// The message pane: the prompt of a highlighted menu item or of the button under the pointer,
// and the idle text otherwise.
#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include "frame_fixture.h"
#include "res/resource.h"

namespace duvo::test::frame {
namespace prompts {

using PromptTest = FrameTest;

std::string messagePane(CStatusBar* bar) { return bar->GetPaneText(0).str(); }

TEST_F(PromptTest, HoveredButtonShowsItsPromptAndLeavingBringsTheIdleTextBack) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), 5u);
  const char* prompts[] = {"新規にファイルを作成", "1つ目のAVIファイルを読み込む", "2つ目のAVIファイルを読み込む",
                           "ムービー形式AVIファイルに書き出し", "プロパティを設定する"};
  for (size_t i = 0; i < shown.size(); ++i) {
    hover(shown[i]);
    EXPECT_EQ(messagePane(statusBar()), prompts[i]) << i;
  }
  hover(mainWindow()->centralWidget());
  EXPECT_EQ(messagePane(statusBar()), "レディ");
}

TEST_F(PromptTest, HighlightedMenuItemShowsItsPromptAndClosingTheMenuBringsTheIdleTextBack) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  QMenu* file = menu("ファイル");
  ASSERT_NE(file, nullptr);
  QTest::keyClick(mainWindow(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));

  // Up from the top wraps round to the last item, Exit: its whole string is the prompt.
  QTest::keyClick(file, Qt::Key_Up);
  ASSERT_NE(file->activeAction(), nullptr);
  EXPECT_EQ(file->activeAction()->property("afxCommand").toUInt(), static_cast<UINT>(ID_APP_EXIT));
  EXPECT_EQ(messagePane(statusBar()), "アプリケーションを終了し、ファイルの保存を指示\\終了");

  // An item with a tooltip part shows only the text before the line feed.
  QTest::keyClick(file, Qt::Key_Down);
  EXPECT_EQ(file->activeAction()->property("afxCommand").toUInt(), static_cast<UINT>(ID_FILE_NEW));
  EXPECT_EQ(messagePane(statusBar()), "新規にファイルを作成");

  QTest::keyClick(file, Qt::Key_Escape);
  QTest::keyClick(mainWindow()->menuBar(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 2000));
  EXPECT_EQ(messagePane(statusBar()), "レディ");
}

TEST_F(PromptTest, ViewMenuItemsShowTheirPrompts) {
  ASSERT_TRUE(startUp());
  showAndExpose();
  QMenu* view = menu("表示");
  ASSERT_NE(view, nullptr);
  QTest::keyClick(mainWindow(), Qt::Key_V, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  QTest::keyClick(view, Qt::Key_Down);
  if (view->activeAction()->property("afxCommand").toUInt() != ID_VIEW_STATUS_BAR) QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(messagePane(statusBar()), "ステータス バーの 表示/非表示");
  view->hide();
}

}  // namespace prompts
}  // namespace duvo::test::frame
