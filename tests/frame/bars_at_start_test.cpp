// The frame's children after start-up, and start-up ending at each step of the frame's creation
// that fails.
#include <QAccessible>
#include <QLabel>
#include <QMenuBar>

#include "frame_fixture.h"
#include "res/resource.h"
#include "testing/platform_testing.h"

namespace duvo::test::frame {
namespace bars_at_start {

using BarsAtStartTest = FrameTest;

TEST_F(BarsAtStartTest, ToolbarIsDockedAtTheTopWithFiveButtonsAndOneGap) {
  ASSERT_TRUE(startUp());
  QMainWindow* window = mainWindow();
  QToolBar* bar = toolBarWidget();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parentWidget(), window);
  EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_FALSE(bar->isFloating());
  EXPECT_TRUE(bar->isVisible());
  // Under the menu, above the view.
  EXPECT_GE(bar->geometry().top(), window->menuBar()->geometry().bottom());
  EXPECT_LE(bar->geometry().bottom(), window->centralWidget()->geometry().top());
  // Draggable by its gripper to every edge, or off the frame.
  EXPECT_TRUE(bar->isMovable());
  EXPECT_TRUE(bar->isFloatable());
  EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);

  // The resource's six items: four buttons, a gap, the last button.
  const std::vector<UINT> items = {ID_FILE_NEW,        ID_FILE_LOAD_FIRST, ID_FILE_LOAD_SECOND,
                                   ID_FILE_RECORD_AVI, ID_SEPARATOR,       ID_SETTINGS_PROPERTY};
  ASSERT_EQ(toolBar()->GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(toolBar()->GetItemID(i), items[static_cast<size_t>(i)]) << i;

  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), 5u);
  const std::vector<QWidget*> gapWidgets = gaps();
  ASSERT_EQ(gapWidgets.size(), 1u);
  QWidget* gap = gapWidgets[0];
  const std::vector<UINT> commands = {ID_FILE_NEW, ID_FILE_LOAD_FIRST, ID_FILE_LOAD_SECOND, ID_FILE_RECORD_AVI,
                                      ID_SETTINGS_PROPERTY};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(commandOf(shown[i]), commands[i]);
    EXPECT_EQ(shown[i]->size(), QSize(23, 22));
    EXPECT_EQ(shown[i]->iconSize(), QSize(16, 15));
    EXPECT_TRUE(shown[i]->autoRaise()) << "flat buttons";
    EXPECT_TRUE(shown[i]->isVisible());
  }
  // One row: the buttons touch, except for the gap between the fourth and the last.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(shown[i]->x(), shown[i - 1]->x() + 23) << i;
  EXPECT_TRUE(gap->isVisible());
  EXPECT_EQ(gap->x(), shown[3]->x() + 23);
  EXPECT_GT(gap->width(), 0);
  EXPECT_EQ(shown[4]->x(), gap->x() + gap->width());
  for (QToolButton* b : shown) EXPECT_EQ(b->y(), shown[0]->y());
}

// A button shows only its picture: screen readers name it by its tooltip.
TEST_F(BarsAtStartTest, ButtonsCarryTooltipsAndPromptsOfTheirCommands) {
  ASSERT_TRUE(startUp());
  const std::vector<std::pair<std::string, std::string>> expected = {{"新規ファイル", "新規にファイルを作成"},
                                                                     {"1番目のAVI", "1つ目のAVIファイルを読み込む"},
                                                                     {"2番目のAVI", "2つ目のAVIファイルを読み込む"},
                                                                     {"AVIに録画", "ムービー形式AVIファイルに書き出し"},
                                                                     {"プロパティ設定", "プロパティを設定する"}};
  const std::vector<QToolButton*> shown = buttons();
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->toolTip().toStdString(), expected[i].first) << i;
    EXPECT_EQ(shown[i]->statusTip().toStdString(), expected[i].second) << i;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown[i]);
    ASSERT_NE(accessible, nullptr) << i;
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), expected[i].first) << i;
  }
}

TEST_F(BarsAtStartTest, StatusBarHasTheMessagePaneAndThreeIndicatorPanes) {
  ASSERT_TRUE(startUp());
  CStatusBar* bar = statusBar();
  ASSERT_NE(bar, nullptr);
  QStatusBar* widget = statusBarWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(mainWindow()->statusBar(), widget);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_GE(widget->geometry().top(), mainWindow()->centralWidget()->geometry().bottom());

  ASSERT_EQ(bar->GetCount(), 4);
  const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->GetItemID(i), ids[i]) << i;
  EXPECT_EQ(bar->GetPaneText(0).str(), "レディ");
  // The offscreen platform does not tell the lock keys: the indicators are blank.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(bar->GetPaneText(i).str(), "") << i;

  // The panes as shown: the message pane on the left, taking the room the others leave.
  std::vector<QLabel*> labels;
  for (QLabel* label : widget->findChildren<QLabel*>()) labels.push_back(label);
  ASSERT_EQ(labels.size(), 4u);
  std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
  EXPECT_EQ(labels[0]->text().toStdString(), "レディ");
  EXPECT_TRUE(labels[0]->isVisible());
  EXPECT_GT(labels[0]->width(), labels[1]->width() + labels[2]->width() + labels[3]->width());
  // Each indicator pane is as wide as its text ("CAP", "NUM", "SCRL") would be, shown or not.
  const QFontMetrics metrics(labels[1]->font());
  const char* texts[] = {"CAP", "NUM", "SCRL"};
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(texts[i - 1]);
    EXPECT_TRUE(labels[static_cast<size_t>(i)]->isVisible());
    const int textWidth = metrics.horizontalAdvance(QString::fromLatin1(texts[i - 1]));
    EXPECT_GE(labels[static_cast<size_t>(i)]->contentsRect().width(), textWidth);
    EXPECT_LE(labels[static_cast<size_t>(i)]->width(), textWidth + 16);
  }
}

// Each step of the frame's creation that can fail makes start-up end with the framework's message,
// leaving no window behind.
TEST_F(BarsAtStartTest, EachFailingCreationStepEndsStartUpWithTheFrameworksMessage) {
  namespace fault = platform::testing::fault;
  const platform::testing::FaultPoint steps[] = {fault::kViewOnCreate, fault::kToolBarCreateEx,
                                                 fault::kToolBarLoadToolBar, fault::kStatusBarCreate,
                                                 fault::kStatusBarSetIndicators};
  for (const platform::testing::FaultPoint step : steps) {
    SCOPED_TRACE(step.call);
    const size_t windowsBefore = platform::testing::liveWindowCount();
    platform::testing::resetModals();
    platform::testing::failNext(step);
    platform::testing::queueModal(platform::testing::closeMessageBox());
    EXPECT_FALSE(startUp());
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    const auto& log = platform::testing::modalLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, platform::testing::ModalKind::Message);
    EXPECT_EQ(log[0].text, "Failed to create empty document.");
    EXPECT_EQ(log[0].title, "Duvo");
    // The fault was met: the steps before it ran, and it was the one that failed.
    EXPECT_FALSE(platform::testing::consumeFault(step));
    platform::testing::tearDownApplication();
    EXPECT_EQ(platform::testing::liveWindowCount(), windowsBefore);
  }
}

// The steps after a failed one are not taken: a later step's fault is still waiting.
TEST_F(BarsAtStartTest, CreationStopsAtTheFirstFailingStep) {
  platform::testing::failNext(platform::testing::fault::kToolBarLoadToolBar);
  platform::testing::failNext(platform::testing::fault::kStatusBarCreate);
  platform::testing::queueModal(platform::testing::closeMessageBox());
  EXPECT_FALSE(startUp());
  EXPECT_TRUE(platform::testing::consumeFault(platform::testing::fault::kStatusBarCreate));
}

}  // namespace bars_at_start
}  // namespace duvo::test::frame
