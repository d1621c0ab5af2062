/*
 * Builds the Qt main window of a frame from the menu and accelerator tables of one resource
 * number. A chosen item or a pressed key calls the command sink, and a menu about to open passes
 * its items to the updater. Each action carries its command number as a property, which commandOf
 * reads back. The connections keep copies of both callbacks, so whatever these capture must live
 * as long as the window.
 */
#include "afx/frame_widgets.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "afx/resource_images.h"
#include "afx/resource_table.h"

namespace platform::afx {

namespace {

const char kCommandProperty[] = "afxCommand";

// A virtual key as a Qt key; 0 for keys that have none.
int qtKeyOf(WORD vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;  // Qt uses ASCII here too
  // Both key ranges run without gaps, so the distance carries over: VK_F1 + 4 becomes Qt::Key_F1 +
  // 4, which is F5.
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
  }
}

QKeySequence keySequenceOf(const ACCEL& accel) {
  // Without FVIRTKEY the key is a character and the modifier flags are not read.
  if (!(accel.fVirt & FVIRTKEY)) return QKeySequence(QString(QChar(accel.key)));
  const int key = qtKeyOf(accel.key);
  // The empty sequence makes createFrameWidget skip this accelerator.
  if (!key) return {};
  int modifiers = 0;
  if (accel.fVirt & FCONTROL) modifiers |= Qt::CTRL;
  if (accel.fVirt & FSHIFT) modifiers |= Qt::SHIFT;
  if (accel.fVirt & FALT) modifiers |= Qt::ALT;
  return QKeySequence(key | modifiers);
}

// Calls itself for entries that have items of their own. Each popup gets its own aboutToShow
// connection, so a menu updates only its direct commands and leaves submenus to update theirs.
void addItems(QMenu* menu, const std::vector<AfxMenuItem>& items, const CommandSink& sink,
              const ActionUpdater& updater) {
  for (const AfxMenuItem& item : items) {
    if (!item.items.empty()) {
      QMenu* popup = menu->addMenu(QString::fromStdString(item.text));
      addItems(popup, item.items, sink, updater);
    } else if (item.text.empty() && item.id == 0) {
      menu->addSeparator();
    } else {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      const UINT id = item.id;
      action->setProperty(kCommandProperty, id);
      // The command's prompt: its string up to the line feed, shown while the item is highlighted.
      if (const std::string* prompt = AfxFindString(id))
        action->setStatusTip(QString::fromStdString(prompt->substr(0, prompt->find('\n'))));
      QObject::connect(action, &QAction::triggered, action, [sink, id] { sink(id, false); });
    }
  }
  // Items are enabled and checked along the command route just before the menu opens.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, updater] {
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && !action->menu()) updater(action);
  });
}

}  // namespace

// A null action, or one without the property such as a separator, gives 0.
UINT commandOf(const QAction* action) { return action ? action->property(kCommandProperty).toUInt() : 0; }

QMainWindow* createFrameWidget(UINT nIDResource, const CommandSink& sink, const ActionUpdater& updater) {
  auto* window = new QMainWindow;
  window->setWindowIcon(loadIcon(nIDResource));
  // menuBar() creates a bar when there is none, so it is called only if the resource has a menu.
  if (const std::vector<AfxMenuItem>* menu = AfxFindMenu(nIDResource)) {
    QMenuBar* bar = window->menuBar();
    for (const AfxMenuItem& popup : *menu) {
      QMenu* qmenu = bar->addMenu(QString::fromStdString(popup.text));
      addItems(qmenu, popup.items, sink, updater);
    }
  }
  if (const std::vector<ACCEL>* accelerators = AfxFindAccelerators(nIDResource)) {
    for (const ACCEL& accel : *accelerators) {
      const QKeySequence keys = keySequenceOf(accel);
      if (keys.isEmpty()) continue;
      // The window owns the shortcut, which therefore goes away with it.
      auto* shortcut = new QShortcut(keys, window);
      shortcut->setContext(Qt::WindowShortcut);
      const UINT id = accel.cmd;
      QObject::connect(shortcut, &QShortcut::activated, window, [sink, id] { sink(id, true); });
    }
  }
  // The window has no parent yet; the caller takes it over.
  return window;
}

}  // namespace platform::afx
