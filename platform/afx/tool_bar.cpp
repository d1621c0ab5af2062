/*
 * Builds a frame's toolbar out of resources and turns clicks into commands. CreateEx puts an empty
 * ToolBarWidget on the main window and remembers the styles; LoadToolBar, which needs that widget,
 * then fills its button panel and the parallel list of command numbers. A click goes through
 * OnButton to the parent frame as WM_COMMAND.
 */
#include "afx/tool_bar.h"

#include <QMainWindow>
#include <QPixmap>
#include <QToolButton>

#include "afx/frame_wnd.h"
#include "afx/resource_images.h"
#include "afx/resource_table.h"
#include "afx/tool_bar_buttons.h"
#include "afx/tool_bar_widget.h"
#include "win/fault_point.h"
#include "win/qt_bridge.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// A button is this much larger than its image.
constexpr int kButtonMargin = 7;

platform::afx::ToolBarWidget* toolBarWidgetOf(HWND hWnd) {
  // The cast gives null for a widget of another kind, which LoadToolBar turns into FALSE.
  return dynamic_cast<platform::afx::ToolBarWidget*>(platform::win::widgetOf(hWnd));
}

// When a style names several edges, the first one tested wins: bottom, then left, then right.
Qt::ToolBarArea initialArea(DWORD dwStyle) {
  if (dwStyle & CBRS_ALIGN_BOTTOM) return Qt::BottomToolBarArea;
  if (dwStyle & CBRS_ALIGN_LEFT) return Qt::LeftToolBarArea;
  if (dwStyle & CBRS_ALIGN_RIGHT) return Qt::RightToolBarArea;
  return Qt::TopToolBarArea;
}

// A command's string holds its prompt, a line feed, and its tooltip; without a line feed it is
// all prompt.
struct CommandTexts {
  QString prompt;
  QString tooltip;
};

// "Open a file\nOpen" gives the prompt "Open a file" and the tooltip "Open". A command without a
// string gets two empty texts.
CommandTexts commandTexts(UINT nID) {
  const std::string* text = AfxFindString(nID);
  if (!text) return {};
  const size_t lineFeed = text->find('\n');
  if (lineFeed == std::string::npos) return {QString::fromStdString(*text), {}};
  return {QString::fromStdString(text->substr(0, lineFeed)), QString::fromStdString(text->substr(lineFeed + 1))};
}

}  // namespace

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, const RECT&, UINT nID) {
  if (platform::win::faultAt(platform::win::fault::kToolBarCreateEx)) return FALSE;
  auto* window = pParentWnd ? qobject_cast<QMainWindow*>(platform::win::widgetOf(pParentWnd->m_hWnd)) : nullptr;
  // A second call on a bar that has its window fails here, before the stored styles change.
  if (!window || m_hWnd) return FALSE;
  m_dwCtrlStyle = dwCtrlStyle;
  // LoadToolBar reads the tooltip and fly-by bits from here, so they must be set before the
  // buttons are made.
  m_dwStyle = dwStyle & CBRS_ALL;

  auto* toolBar = new platform::afx::ToolBarWidget(window);
  toolBar->setFloatingResizable((dwStyle & CBRS_SIZE_DYNAMIC) != 0);
  // Fixed where its style puts it until docking is enabled.
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  window->addToolBar(initialArea(dwStyle), toolBar);
  if (!(dwStyle & WS_VISIBLE)) toolBar->hide();
  if (!CreateAround(toolBar, pParentWnd, dwStyle, nID)) {
    delete toolBar;
    return FALSE;
  }
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  if (platform::win::faultAt(platform::win::fault::kToolBarLoadToolBar)) return FALSE;
  platform::afx::ToolBarWidget* toolBar = toolBarWidgetOf(m_hWnd);
  const AfxToolBarTemplate* resource = AfxFindToolBar(nIDResource);
  if (!toolBar || !resource || resource->width == 0 || resource->height == 0) return FALSE;
  // Separators have no picture in the bitmap, so only real buttons count towards its width: three
  // 16-pixel buttons and a separator need 48 pixels, not 64.
  int imageCount = 0;
  for (WORD id : resource->items)
    if (id != ID_SEPARATOR) ++imageCount;
  const QImage bitmap = platform::afx::loadSysColorBitmap(nIDResource);
  if (bitmap.isNull() || bitmap.width() < resource->width * imageCount || bitmap.height() < resource->height)
    return FALSE;

  platform::afx::ToolBarButtons* buttons = toolBar->buttons();
  // Everything that can fail has been checked by now, so a failed load leaves the earlier buttons
  // and m_items in place.
  buttons->clear();
  m_items.clear();
  const QSize imageSize(resource->width, resource->height);
  int image = 0;
  for (WORD id : resource->items) {
    m_items.push_back(id);
    if (id == ID_SEPARATOR) {
      buttons->addGap();
      continue;
    }
    auto* button = new QToolButton;
    button->setProperty("afxCommand", static_cast<UINT>(id));
    // The images stand side by side in item order, so with 16-pixel images the third button's
    // picture starts at x = 32.
    button->setIcon(QPixmap::fromImage(bitmap.copy(QRect(QPoint(image * imageSize.width(), 0), imageSize))));
    button->setIconSize(imageSize);
    // The panel lays a button out by its current size, so the size is set before addButton.
    button->setFixedSize(imageSize + QSize(kButtonMargin, kButtonMargin));
    button->setAutoRaise((m_dwCtrlStyle & TBSTYLE_FLAT) != 0);
    button->setFocusPolicy(Qt::NoFocus);
    const CommandTexts texts = commandTexts(id);
    if (m_dwStyle & CBRS_TOOLTIPS) button->setToolTip(texts.tooltip);
    if (m_dwStyle & CBRS_FLYBY) button->setStatusTip(texts.prompt);
    // The button shows a picture only: screen readers call it by its tooltip, or its prompt.
    button->setAccessibleName(texts.tooltip.isEmpty() ? texts.prompt : texts.tooltip);
    const UINT nID = id;
    // With the button as context object, the connection ends when clear() deletes the button.
    QObject::connect(button, &QToolButton::clicked, button, [this, nID] { OnButton(nID); });
    buttons->addButton(button);
    ++image;
  }
  return TRUE;
}

UINT CToolBar::GetItemID(int nIndex) const {
  // An index out of range gives 0, the same value as a separator.
  return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)] : 0;
}

void CToolBar::OnButton(UINT nID) {
  // The command goes to the frame, as a menu item's does; a frame disabled by a modal takes none.
  CFrameWnd* pFrame = GetParentFrame();
  if (!pFrame || !pFrame->IsWindowEnabled()) return;
  pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

// The bar is only hidden, so its window and buttons remain.
void CToolBar::OnClose() { ShowBar(FALSE); }
