#include "afx/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "afx/afxres.h"
#include "afx/module_state.h"
#include "afx/win_app.h"
#include "afx/wnd.h"
#include "win/modal.h"
#include "win/qt_bridge.h"

namespace {

// "text|pattern|text|pattern||" as Qt's name filters.
QStringList nameFiltersOf(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // "*.*" means every file here, also those without a dot.
    patterns.replace("*.*", "*");
    filters << parts[i] + " (" + patterns + ")";
  }
  return filters;
}

// The file dialog's own window: its close box cancels it.
LRESULT fileDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    if (auto* dialog = qobject_cast<QDialog*>(platform::win::widgetOf(hwnd))) dialog->reject();
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

class FileDialogWidget : public QFileDialog {
 public:
  FileDialogWidget(bool open, DWORD flags, QString defaultExtension)
      : m_open(open), m_flags(flags), m_defaultExtension(std::move(defaultExtension)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);  // asked below, as the caller's flags say
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A missing file is refused in accept(), with a message, rather than by a disabled button: Qt's
    // own check reads double quotes as marks around names and would disable it for a real file
    // whose name holds one.
    setFileMode(QFileDialog::AnyFile);
  }

  HWND m_hwnd = nullptr;
  QString m_chosen;

  void accept() override {
    QString path = typedPath();
    if (path.isEmpty()) return;
    QFileInfo info(path);
    if (info.isDir()) {
      // A folder typed in is opened, as the dialog does on its own.
      QFileDialog::accept();
      return;
    }
    if (!m_defaultExtension.isEmpty() && !info.fileName().contains('.')) {
      path += "." + m_defaultExtension;
      info = QFileInfo(path);
    }
    // The questions are the file dialog's own texts, so Qt's translations of them apply.
    const QString name = QDir::toNativeSeparators(info.absoluteFilePath());
    if ((m_flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !info.dir().exists()) {
      ask(QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.").arg(name),
          MB_OK);
      return;
    }
    if (m_open && (m_flags & OFN_FILEMUSTEXIST) && !info.exists()) {
      ask(QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(name), MB_OK);
      return;
    }
    if (!m_open && (m_flags & OFN_OVERWRITEPROMPT) && info.exists()) {
      if (ask(QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(name), MB_YESNO) != IDYES) return;
    }
    m_chosen = info.absoluteFilePath();
    QDialog::accept();
  }

 private:
  int ask(const QString& text, UINT buttons) const {
    return ::MessageBoxA(m_hwnd, text.toStdString().c_str(), windowTitle().toStdString().c_str(),
                         buttons | MB_ICONEXCLAMATION);
  }

  // The name in the name box. Qt reads a double quote there as a mark around one of several
  // names; one file is chosen here, so a name with quotes is taken as it stands. A name wholly in
  // quotes that is not itself a file loses them, as typing "name" in quotes means just that name.
  // Names without quotes are Qt's to read (it expands ~, for one).
  QString typedPath() const {
    const auto* edit = findChild<QLineEdit*>("fileNameEdit");
    if (!edit || !edit->text().contains('"')) return selectedFiles().value(0);
    QString typed = edit->text();
    const QDir folder = directory();
    if (!QFileInfo::exists(folder.absoluteFilePath(typed)) && typed.size() > 2 && typed.startsWith('"') &&
        typed.endsWith('"') && typed.count('"') == 2)
      typed = typed.mid(1, typed.size() - 2);
    return folder.absoluteFilePath(typed);
  }

  bool m_open;
  DWORD m_flags;
  QString m_defaultExtension;
};

// The dialog as a modal: a name entered into its name box, OK accepting it (the dialog's own
// checks included) and any other button cancelling.
class FileDialogModal final : public platform::win::FileModal {
 public:
  FileDialogModal(FileDialogWidget& dialog, platform::win::ModalDescription shown)
      : m_dialog(dialog), m_shown(std::move(shown)) {}
  QDialog& dialog() override { return m_dialog; }
  platform::win::ModalDescription description() const override { return m_shown; }
  void enterName(const std::string& path) override { m_dialog.selectFile(QString::fromStdString(path)); }
  void press(int id) override {
    if (id == IDOK)
      m_dialog.accept();
    else
      m_dialog.reject();
  }

 private:
  FileDialogWidget& m_dialog;
  platform::win::ModalDescription m_shown;
};

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_strFileName(lpszFileName),
      m_strFilter(lpszFilter),
      m_pParentWnd(pParentWnd) {
  m_ofn.Flags = dwFlags;
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDefExt);
}

CString CFileDialog::GetFileName() const {
  const std::string& path = m_strPathName.str();
  const size_t slash = path.find_last_of('/');
  return CString(slash == std::string::npos ? path : path.substr(slash + 1));
}

INT_PTR CFileDialog::DoModal() {
  platform::afx::ensureApplication();
  CString title;
  if (m_ofn.lpstrTitle)
    title = m_ofn.lpstrTitle;
  else
    title.LoadString(m_bOpenFileDialog ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);

  FileDialogWidget dialog(m_bOpenFileDialog != FALSE, m_ofn.Flags,
                          QString::fromUtf8(m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : ""));
  dialog.setWindowTitle(QString::fromStdString(title.str()));
  const QStringList filters = nameFiltersOf(m_strFilter.str());
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (m_ofn.lpstrInitialDir) dialog.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
  if (!m_strFileName.IsEmpty()) dialog.selectFile(QString::fromStdString(m_strFileName.str()));

  platform::win::WindowSpec spec;
  spec.proc = &fileDialogProc;
  spec.name = title;
  dialog.m_hwnd = platform::win::createWindowAround(&dialog, false, spec);

  // Modal over the caller's top-level window, else over the innermost dialog or the main window.
  HWND owner = nullptr;
  if (m_pParentWnd) owner = platform::win::topLevelOf(m_pParentWnd->m_hWnd);
  if (!owner && !platform::afx::modalOwners().empty()) owner = platform::afx::modalOwners().back();
  if (!owner)
    if (CWnd* pMain = AfxGetMainWnd()) owner = pMain->m_hWnd;

  FileDialogModal modal(dialog, {platform::win::ModalKind::FileDialog, title.str(), m_strFilter.str(), m_ofn.Flags});
  const int result = platform::win::runModal(modal, owner);
  if (dialog.m_hwnd) ::DestroyWindow(dialog.m_hwnd);
  if (result != QDialog::Accepted || dialog.m_chosen.isEmpty()) return IDCANCEL;
  m_strPathName = CString(dialog.m_chosen.toStdString());
  return IDOK;
}
