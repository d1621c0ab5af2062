// Where every command of the menu and the keys ends up, and what it does there.
#include <QKeySequence>

#include "res/resource.h"
#include "shell_fixture.h"
#include "view/DuvoView.h"

namespace duvo::test::app {
namespace routing {

using platform::testing::cancelFile;
using platform::testing::CommandOutcome;
using platform::testing::modalLog;
using platform::testing::queueModal;
using platform::testing::typeIntoDialog;

// What a command visibly does: opens a modal of that title, closes the window, or nothing.
enum class Effect { Nothing, AboutBox, OpenDialog, SaveDialog, Exit };

struct Route {
  const char* name;
  UINT id;
  QKeySequence keys;  // empty: sent by its menu item
  const char* handler;
  CommandOutcome outcome;  // what became of the command at the frame
  Effect effect;
};

void queueAnswerFor(Effect effect) {
  if (effect == Effect::AboutBox) queueModal(typeIntoDialog({}, IDOK));
  if (effect == Effect::OpenDialog || effect == Effect::SaveDialog) queueModal(cancelFile());
}

class RoutingTest : public ShellTest {
 protected:
  // The commands that reached the frame, as "id outcome" for readable failures.
  std::vector<std::string> commandsAt(HWND frameWindow) const {
    std::vector<std::string> result;
    for (const platform::testing::CommandRecord& r : m_commands.recordsOf(frameWindow))
      result.push_back(std::to_string(r.id) + " " + platform::testing::nameOf(r.outcome));
    return result;
  }
  static std::string command(UINT id, CommandOutcome outcome) {
    return std::to_string(id) + " " + platform::testing::nameOf(outcome);
  }

  void send(const Route& r) {
    if (r.keys.isEmpty()) {
      QAction* item = menuItem(r.id);
      ASSERT_NE(item, nullptr) << r.name;
      item->trigger();
    } else {
      press(r.keys);
    }
  }

  void expectEffect(const Route& r, const std::string& titleBefore) {
    const auto& log = modalLog();
    switch (r.effect) {
      case Effect::Nothing:
        EXPECT_TRUE(log.empty()) << r.name;
        ASSERT_NE(frame(), nullptr) << r.name;
        EXPECT_EQ(title(), titleBefore) << r.name;
        break;
      case Effect::AboutBox:
        ASSERT_EQ(log.size(), 1u) << r.name;
        EXPECT_EQ(log[0].kind, platform::testing::ModalKind::Dialog);
        EXPECT_EQ(log[0].title, "バージョン情報 Telvo Duvo");
        break;
      case Effect::OpenDialog:
      case Effect::SaveDialog:
        ASSERT_EQ(log.size(), 1u) << r.name;
        EXPECT_EQ(log[0].kind, platform::testing::ModalKind::FileDialog);
        EXPECT_EQ(log[0].title, r.effect == Effect::OpenDialog ? "Open" : "Save As");
        EXPECT_EQ(log[0].text, "All Files (*.*)|*.*||");
        EXPECT_EQ(title(), titleBefore) << "a cancelled dialog changes nothing";
        break;
      case Effect::Exit:
        EXPECT_TRUE(log.empty()) << "exit never asks to save";
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
        break;
    }
  }

  platform::testing::CommandLog m_commands;
};

// Commands whose handlers live in the shell and the framework, with every key of the frame; the
// tool's own commands (handled by the view) follow below. A command without a handler on its
// route is disabled: the frame drops it, as it greys its menu item.
const CommandOutcome kCarried = CommandOutcome::Carried;
const CommandOutcome kDropped = CommandOutcome::Disabled;
const Route kShellRoutes[] = {
    {"Exit item", ID_APP_EXIT, {}, "application", kCarried, Effect::Exit},
    {"About item", ID_APP_ABOUT, {}, "application", kCarried, Effect::AboutBox},
    // The view's New clears both movies: with none loaded, nothing shows.
    {"Ctrl+N", ID_FILE_NEW, QKeySequence("Ctrl+N"), "view", kCarried, Effect::Nothing},
    {"Ctrl+O", ID_FILE_OPEN, QKeySequence("Ctrl+O"), "application", kCarried, Effect::OpenDialog},
    {"Ctrl+S", ID_FILE_SAVE, QKeySequence("Ctrl+S"), "document", kCarried, Effect::SaveDialog},
    {"Ctrl+Z", ID_EDIT_UNDO, QKeySequence("Ctrl+Z"), "none", kDropped, Effect::Nothing},
    {"Ctrl+X", ID_EDIT_CUT, QKeySequence("Ctrl+X"), "none", kDropped, Effect::Nothing},
    {"Ctrl+C", ID_EDIT_COPY, QKeySequence("Ctrl+C"), "none", kDropped, Effect::Nothing},
    {"Ctrl+V", ID_EDIT_PASTE, QKeySequence("Ctrl+V"), "none", kDropped, Effect::Nothing},
    {"Alt+Backspace", ID_EDIT_UNDO, QKeySequence("Alt+Backspace"), "none", kDropped, Effect::Nothing},
    {"Shift+Delete", ID_EDIT_CUT, QKeySequence("Shift+Del"), "none", kDropped, Effect::Nothing},
    {"Ctrl+Insert", ID_EDIT_COPY, QKeySequence("Ctrl+Ins"), "none", kDropped, Effect::Nothing},
    {"Shift+Insert", ID_EDIT_PASTE, QKeySequence("Shift+Ins"), "none", kDropped, Effect::Nothing},
    // The base view takes the pane keys and disables them: there is no split window.
    {"F6", ID_NEXT_PANE, QKeySequence("F6"), "view", kDropped, Effect::Nothing},
    {"Shift+F6", ID_PREV_PANE, QKeySequence("Shift+F6"), "view", kDropped, Effect::Nothing},
};

TEST_F(RoutingTest, ShellCommandsReachTheirHandlersAndDoWhatTheyShould) {
  for (const Route& r : kShellRoutes) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(startUp());
    EXPECT_EQ(handlerOf(r.id), r.handler);
    const std::string before = title();
    const HWND frameWindow = frame()->m_hWnd;
    m_commands.clear();
    queueAnswerFor(r.effect);
    send(r);
    expectEffect(r, before);
    EXPECT_EQ(commandsAt(frameWindow), std::vector<std::string>{command(r.id, r.outcome)});
    platform::testing::tearDownApplication();
    platform::testing::resetModals();
  }
}

TEST_F(RoutingTest, KeysBoundToNothingSendNoCommand) {
  ASSERT_TRUE(startUp());
  const std::string before = title();
  // A free letter, the key beside the pane keys, and a bound key with one modifier too many.
  for (const char* keys : {"Ctrl+A", "F7", "Ctrl+Shift+O", "Alt+Delete"}) {
    SCOPED_TRACE(keys);
    press(QKeySequence(keys));
    EXPECT_EQ(commandsAt(frame()->m_hWnd), std::vector<std::string>{});
    EXPECT_TRUE(modalLog().empty());
    EXPECT_EQ(title(), before);
  }
  // The log hears keys at all: a bound key right after is seen.
  press(QKeySequence("F6"));
  EXPECT_EQ(commandsAt(frame()->m_hWnd), std::vector<std::string>{command(ID_NEXT_PANE, CommandOutcome::Disabled)});
}

TEST_F(RoutingTest, MenuItemsAreEnabledExactlyWhenAHandlerIsOnTheRoute) {
  ASSERT_TRUE(startUp());
  for (QMenu* menu : menus()) {
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      const UINT id = item->property("afxCommand").toUInt();
      SCOPED_TRACE(item->text().toStdString());
      if (id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR) {
        // The frame's bar toggles: enabled, and checked while shown, when the frame has the bar.
        EXPECT_EQ(handlerOf(id), "frame");
        CControlBar* bar = frame()->GetControlBar(id);
        EXPECT_EQ(item->isEnabled(), bar != nullptr);
        if (bar) {
          EXPECT_EQ(item->isChecked(), bar->IsVisible() != FALSE);
        }
      } else {
        EXPECT_EQ(item->isEnabled(), handlerOf(id) != "none");
      }
    }
  }
  // Keys without a handler on the route: disabled, so they do nothing.
  for (UINT id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) EXPECT_EQ(handlerOf(id), "none");
}

TEST_F(RoutingTest, ToolCommandsReachTheViewBeforeAnythingElse) {
  ASSERT_TRUE(startUp());
  CView* view = frame()->GetActiveView();
  ASSERT_NE(view, nullptr);
  AFX_CMDHANDLERINFO own;
  ASSERT_TRUE(view->CCmdTarget::OnCmdMsg(ID_FILE_LOAD_FIRST, CN_COMMAND, nullptr, &own))
      << "the view does not handle the load command";
  const std::vector<std::pair<UINT, const char*>> viewCommands = {
      {ID_FILE_NEW, "New item and Ctrl+N"},      {ID_FILE_LOAD_FIRST, "Load first item"},
      {ID_FILE_LOAD_SECOND, "Load second item"}, {ID_FILE_RECORD_AVI, "Record item"},
      {ID_SETTINGS_PROPERTY, "Properties item"},
  };
  for (const auto& [id, name] : viewCommands) {
    EXPECT_EQ(handlerOf(id), "view") << name;
    QAction* item = menuItem(id);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->isEnabled()) << name;
  }
}

}  // namespace routing
}  // namespace duvo::test::app
