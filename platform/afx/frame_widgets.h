// The Qt side of a frame: its main window with the menu bar, the accelerator keys and the icon
// made from the frame's resources. Internal to the framework.
#pragma once

#include <functional>

#include "win/types.h"

class QAction;
class QIcon;
class QMainWindow;

namespace platform::afx {

// Sends command nID from a menu item (fromKey false) or an accelerator (fromKey true).
using CommandSink = std::function<void(UINT nID, bool fromKey)>;
// Brings a menu item up to date just before its menu opens.
using ActionUpdater = std::function<void(QAction* action)>;

// A main window with menu nIDResource and accelerators nIDResource, when they exist.
QMainWindow* createFrameWidget(UINT nIDResource, const CommandSink& sink, const ActionUpdater& updater);

// The command number a menu item sends.
UINT commandOf(const QAction* action);

}  // namespace platform::afx
