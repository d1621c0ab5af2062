/*
 * Runs a dialog template as a modal window. DoModal builds the Qt widget, gives it and its
 * controls window handles, calls OnInitDialog, and then blocks in the modal loop. Buttons, Enter
 * and Esc come back from the widget as WM_COMMAND, which the message map sends to OnOK or
 * OnCancel; these call EndDialog, whose result ends the loop and becomes the return value. The
 * widget and the control wrappers live only for the length of one DoModal call.
 */
#include "afx/dialog.h"

#include <QPushButton>

#include "afx/dialog_widget.h"
#include "afx/module_state.h"
#include "afx/resource_table.h"
#include "afx/win_app.h"
#include "win/modal.h"
#include "win/qt_bridge.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Keeps the dialog known as the owner of framework message boxes while it runs.
class ModalOwnerScope {
 public:
  explicit ModalOwnerScope(HWND hWnd) { platform::afx::modalOwners().push_back(hWnd); }
  ~ModalOwnerScope() { platform::afx::modalOwners().pop_back(); }
};

// The dialog as a modal: text typed into its controls, its push buttons pressed by id; Cancel,
// where the dialog has no such button, as Esc does.
class TemplateDialogModal final : public platform::win::TemplateModal {
 public:
  TemplateDialogModal(platform::afx::DialogWidget& widget, std::string caption)
      : m_widget(widget), m_caption(std::move(caption)) {}
  QDialog& dialog() override { return m_widget; }
  platform::win::ModalDescription description() const override {
    return {platform::win::ModalKind::Dialog, m_caption, "", 0};
  }
  void typeInto(int controlId, const std::string& text) override {
    // An id without a control, or a control without a window handle, is passed over silently.
    if (HWND h = platform::win::windowOf(m_widget.control(controlId))) CWnd::FromHandle(h)->SetWindowText(text.c_str());
  }
  void press(int id) override {
    if (auto* button = qobject_cast<QPushButton*>(m_widget.control(id)))
      button->click();
    else if (id == IDCANCEL)
      m_widget.reject();
  }

 private:
  platform::afx::DialogWidget& m_widget;
  std::string m_caption;
};

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { DestroyModalWindow(); }

INT_PTR CDialog::DoModal() {
  const AfxDialogTemplate* tpl = AfxFindDialog(m_nIDHelp);
  // A window handle that is already set means this object has a dialog up, so a nested DoModal on
  // it is refused with -1.
  if (!tpl || m_hWnd) return -1;
  platform::afx::ensureApplication();

  // The owner: the parent's top-level window, else the innermost open dialog or the main window.
  HWND owner = m_pParentWnd ? platform::win::topLevelOf(m_pParentWnd->m_hWnd) : nullptr;
  if (!owner && !platform::afx::modalOwners().empty()) owner = platform::afx::modalOwners().back();
  if (!owner)
    if (CWnd* pMain = AfxGetMainWnd()) owner = pMain->m_hWnd;

  m_pWidget = std::make_unique<platform::afx::DialogWidget>(
      *tpl, platform::win::widgetOf(owner), [this](int id, QWidget* from) {
        // Enter and Esc arrive without a widget, so their WM_COMMAND carries a zero lParam; a
        // button click carries the button's handle.
        HWND hFrom = from ? platform::win::windowOf(from) : nullptr;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(hFrom));
      });
  platform::afx::DialogWidget* widget = m_pWidget.get();

  platform::win::WindowSpec spec;
  spec.proc = &AfxWndProc;
  spec.style = tpl->style;
  spec.exStyle = tpl->exStyle;
  spec.name = tpl->caption.c_str();
  spec.className = "#32770";
  PrepareCreation();
  if (!FinishCreation(this, platform::win::createWindowAround(widget, false, spec))) {
    m_pWidget.reset();
    return -1;
  }
  // The controls follow the dialog because each takes m_hWnd as its parent. The CWnd made here for
  // each handle stays in m_controls until DestroyModalWindow.
  for (const platform::afx::DialogControl& control : widget->controls()) {
    platform::win::WindowSpec controlSpec;
    controlSpec.style = control.item->style | WS_CHILD;
    controlSpec.exStyle = control.item->exStyle;
    controlSpec.parent = m_hWnd;
    controlSpec.id = control.item->id;
    controlSpec.className = control.item->windowClass.c_str();
    HWND hControl = platform::win::createWindowAround(control.widget, false, controlSpec);
    auto wnd = std::make_unique<CWnd>();
    wnd->Attach(hControl);
    m_controls.push_back(std::move(wnd));
  }

  // The scope opens before OnInitDialog, so a message box raised there already finds this dialog
  // as its owner.
  ModalOwnerScope ownerScope(m_hWnd);
  // An override that returns FALSE keeps the focus it has set itself; TRUE moves it to the first
  // tab stop.
  if (OnInitDialog())
    if (QWidget* first = widget->firstTabStop()) first->setFocus(Qt::TabFocusReason);

  TemplateDialogModal modal(*widget, tpl->caption);
  const int result = platform::win::runModal(modal, owner);
  DestroyModalWindow();
  return result;
}

// Wrappers let go of their handles before they are deleted, then the window goes, and the widget
// it was built around goes last. The destructor calls this too, and with no dialog up there is
// nothing for it to do.
void CDialog::DestroyModalWindow() {
  for (auto& control : m_controls) control->Detach();
  m_controls.clear();
  if (m_hWnd) ::DestroyWindow(m_hWnd);
  m_pWidget.reset();
}

void CDialog::EndDialog(int nResult) {
  // QDialog::done ends the modal loop with the result; our accept and reject are not involved.
  if (m_pWidget) m_pWidget->QDialog::done(nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // DoDataExchange gives up by throwing, which becomes FALSE here. There is no rollback, so
  // members filled before the throw keep their new values.
  try {
    DoDataExchange(&dx);
  } catch (const platform::afx::DataExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// The close box cancels, as Esc does.
void CDialog::OnClose() { SendMessage(WM_COMMAND, IDCANCEL, 0); }
