// The text of a window as the framework reads and writes it: a control's own text (edit box,
// button, label) or a top-level window's title. Internal to the framework.
#pragma once

#include <string>

#include "win/types.h"

namespace platform::afx {

std::string windowText(HWND hWnd);
void setWindowText(HWND hWnd, const std::string& text);
// Gives an edit control the keyboard focus with its whole text selected.
void focusAndSelectAll(HWND hWnd);

}  // namespace platform::afx
