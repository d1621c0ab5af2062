// Start-up: the one main window, its title and its menu bar; the start-up failures; what the
// program prints for its switches.
#include <QAccessible>
#include <QKeySequence>

#include "app/DuvoDoc.h"
#include "res/resource.h"
#include "shell_fixture.h"
#include "support/run_program.h"
#include "view/DuvoView.h"

namespace duvo::test::app {
namespace startup {

using StartUpTest = ShellTest;

TEST_F(StartUpTest, EmptyCommandLineShowsOneUntitledMainWindow) {
  // A fatal check, because title() and the lines below use the main window without testing it for
  // null.
  ASSERT_TRUE(startUp());
  ASSERT_NE(frame(), nullptr);
  EXPECT_TRUE(frame()->IsWindowVisible());
  EXPECT_EQ(title(), "Untitled - Telvo Duvo");
  // startUp() passes "duvo" as the program's name, so the capital D shows that the application's
  // name is not taken from that argument.
  EXPECT_STREQ(theApp.m_pszAppName, "Duvo");
  // One top-level window on screen: the frame. The view is its client and has its document.
  int shown = 0;
  // isVisible() adds 1 or 0, so top-level widgets that exist but are hidden do not count.
  for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible();
  EXPECT_EQ(shown, 1);
  auto* view = dynamic_cast<CDuvoView*>(frame()->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(mainWindow()->centralWidget(), platform::win::widgetOf(view->m_hWnd));
  ASSERT_NE(view->GetDocument(), nullptr);
  EXPECT_EQ(view->GetDocument()->GetTitle(), "Untitled");
  EXPECT_FALSE(mainWindow()->windowIcon().isNull());
  EXPECT_TRUE(platform::testing::modalLog().empty());
}

TEST_F(StartUpTest, MenuBarHasTheFourJapaneseMenusWithMnemonicsAndPrompts) {
  ASSERT_TRUE(startUp());
  struct Item {
    const char* text;    // "" for a separator
    const char* prompt;  // shown in the status bar while the item is highlighted
  };
  struct Expected {
    const char* title;
    std::vector<Item> items;
  };
  // Rows are compared by position, separators included: the first menu must hold six actions, with
  // the separator at index 4.
  const std::vector<Expected> expected = {
      {"ファイル(&F)",
       {{"新規作成(&N)", "新規にファイルを作成"},
        {"1番目のAVIを読み込む(&F)", "1つ目のAVIファイルを読み込む"},
        {"2番目のAVIを読み込む(&S)", "2つ目のAVIファイルを読み込む"},
        {"AVIに録画(&R)", "ムービー形式AVIファイルに書き出し"},
        {"", ""},
        // Exit's string has no line feed: all of it is the prompt.
        {"アプリケーションの終了(&X)", "アプリケーションを終了し、ファイルの保存を指示\\終了"}}},
      {"設定（&S)", {{"プロパティ(&P)", "プロパティを設定する"}}},
      {"表示(&V)",
       {{"ツール バー(&T)", "ツール バーの 表示/非表示"}, {"ステータス バー(&S)", "ステータス バーの 表示/非表示"}}},
      {"ヘルプ(&H)", {{"バージョン情報 Telvo Duvo(&A)...", "プログラム情報、バージョン、著作権を表示します。"}}},
  };
  const std::vector<QMenu*> bar = menus();
  ASSERT_EQ(bar.size(), expected.size());
  for (size_t m = 0; m < bar.size(); ++m) {
    EXPECT_EQ(bar[m]->title().toStdString(), expected[m].title);
    const QList<QAction*> items = bar[m]->actions();
    // Fatal, since the loop below indexes the actions by the expected count and would run past a
    // shorter menu.
    ASSERT_EQ(static_cast<size_t>(items.size()), expected[m].items.size()) << expected[m].title;
    for (size_t i = 0; i < expected[m].items.size(); ++i) {
      // An empty text starts with the terminating zero, so the row stands for a separator and its
      // prompt is not compared.
      if (!*expected[m].items[i].text) {
        EXPECT_TRUE(items[i]->isSeparator());
      } else {
        EXPECT_EQ(items[i]->text().toStdString(), expected[m].items[i].text);
        EXPECT_EQ(items[i]->statusTip().toStdString(), expected[m].items[i].prompt);
      }
      // menus() only collects the menus and, unlike menuItem(), does not emit aboutToShow, so this
      // is the check state before a menu is first opened.
      EXPECT_FALSE(items[i]->isChecked());
    }
  }
  // Alt+S opens Settings although its title mixes a full-width and an ASCII parenthesis.
  EXPECT_EQ(QKeySequence::mnemonic(bar[1]->title()), QKeySequence(Qt::ALT | Qt::Key_S));
  // mnemonic() joins Alt with the letter after the ampersand: "ファイル(&F)" gives Alt+F.
  EXPECT_EQ(QKeySequence::mnemonic(bar[0]->title()), QKeySequence(Qt::ALT | Qt::Key_F));
  EXPECT_EQ(QKeySequence::mnemonic(bar[3]->title()), QKeySequence(Qt::ALT | Qt::Key_H));
}

TEST_F(StartUpTest, ScreenReadersNameMenusWithoutTheMnemonicMarks) {
  ASSERT_TRUE(startUp());
  QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(mainWindow()->menuBar());
  ASSERT_NE(barInterface, nullptr);
  ASSERT_EQ(barInterface->childCount(), 4);
  // Only the ampersand goes: "設定（&S)" is read as "設定（S)", with its unlike parentheses kept.
  EXPECT_EQ(barInterface->child(1)->text(QAccessible::Name).toStdString(), "設定（S)");
  EXPECT_EQ(barInterface->child(0)->text(QAccessible::Name).toStdString(), "ファイル(F)");
}

TEST_F(StartUpTest, AltSOpensTheSettingsMenu) {
  ASSERT_TRUE(startUp());
  QMenu* settings = menus()[1];
  // press() handles pending events before it returns, so the menu's visibility can be checked at
  // once.
  press(QKeySequence(Qt::ALT | Qt::Key_S));
  EXPECT_TRUE(settings->isVisible());
  settings->hide();
}

TEST_F(StartUpTest, OleFailureShowsItsMessageAndNoWindow) {
  // Counted before start-up, so the later comparison finds windows left behind without assuming
  // that the count begins at zero.
  const size_t windowsBefore = platform::testing::liveWindowCount();
  // The fault and the message box's answer are both set up before startUp(), which meets them
  // while it runs.
  platform::testing::failNext(platform::testing::fault::kAfxOleInit);
  platform::testing::queueModal(platform::testing::closeMessageBox());
  EXPECT_FALSE(startUp());
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_EQ(platform::testing::liveWindowCount(), windowsBefore);
  const auto& log = platform::testing::modalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, platform::testing::ModalKind::Message);
  EXPECT_EQ(log[0].title, "Duvo");
  EXPECT_EQ(log[0].text, "OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。");
  // The style packs the icon and the button set into separate bits, so each is masked out: 0x30
  // gives 0x30 under the icon mask and 0, which is MB_OK, under the type mask.
  EXPECT_EQ(log[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
  EXPECT_EQ(log[0].style & MB_TYPEMASK, static_cast<unsigned>(MB_OK));
}

// startUp() returns FALSE for printed help and for refused arguments alike; the stream written to
// and the exit code tell the two apart.
TEST_F(StartUpTest, CommandLineSwitchesPrintOrRefuseWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    bool toStdout;
    const char* expectedText;
    int exitCode;
  };
  // One file name is accepted by the usage line, so with two it is the second, "b.doc", that is
  // reported.
  const Case cases[] = {
      {{"--help"}, true, "Usage: duvo [FILE]", 0},
      {{"--version"}, true, "Telvo Duvo 1.0.0.1", 0},
      {{"-h"}, true, "Usage: duvo [FILE]", 0},
      {{"--print"}, false, "unknown option '--print'", 2},
      {{"a.doc", "b.doc"}, false, "unexpected argument 'b.doc'", 2},
  };
  for (const Case& c : cases) {
    const size_t windowsBefore = platform::testing::liveWindowCount();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(startUp(c.args));
    // Fetching the text also ends the capture. Both streams are released before the checks below,
    // so that their failure messages reach the real output.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The text may stand anywhere in the chosen stream; on failure both streams are shown, which
    // reveals text sent to the wrong one.
    EXPECT_NE((c.toStdout ? out : err).find(c.expectedText), std::string::npos) << out << err;
    EXPECT_EQ(theApp.ExitInstance(), c.exitCode) << c.expectedText;
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(platform::testing::liveWindowCount(), windowsBefore);
    // Ends the application within the loop, as the next case calls startUp() again and the
    // fixture's TearDown() runs only after the last one.
    platform::testing::tearDownApplication();
  }
  EXPECT_TRUE(platform::testing::modalLog().empty());
}

// The built program, as a user or a package's script runs it: the version block's texts and the
// usage, each on standard output, and nothing else.
TEST(ProgramTest, VersionAndHelpPrintTheVersionBlocksTexts) {
  struct Case {
    const char* option;
    const char* printed;
  };
  // Adjacent literals join into one string, so every line needs its own \n, the last one too.
  const Case cases[] = {
      {"--version",
       "Telvo Duvo 1.0.0.1\n"
       "実験映像編集ツール\n"
       "TELVO\n"
       "Copyright (C) TELVO\n"
       "https://telvo.example/duvo/\n"
       "File version 1.0.0.1\n"},
      {"--help",
       "Usage: duvo [FILE]\n"
       "Starts Telvo Duvo with a new untitled document, or with FILE as its document.\n"
       "\n"
       "  --help     show this help and exit\n"
       "  --version  show the version and exit\n"},
  };
  for (const Case& c : cases) {
    const duvo::test::ProgramResult run = duvo::test::runProgram({DUVO_PROGRAM_PATH, c.option}, {.seconds = 60});
    // The program's error output is added to the failure message, to show why a run ended with
    // another code.
    EXPECT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
    // Compares the whole output, not a part as in the switch test above: an extra line or a
    // missing final line feed fails.
    EXPECT_EQ(run.out, c.printed) << c.option;
  }
}

}  // namespace startup
}  // namespace duvo::test::app
