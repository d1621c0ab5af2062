// The open and save dialogs: filters, the default extension, the existence and overwrite checks.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "framework_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::afx {
namespace file_dialog {

using platform::testing::cancelFile;
using platform::testing::chooseFile;
using platform::testing::closeMessageBox;
using platform::testing::modalLog;
using platform::testing::ModalStep;
using platform::testing::queueModal;

// Drives the framework's open and save dialogs with scripted choices and checks the resulting
// paths, filters and messages. The fixture gives each test a temporary folder, and steps are
// queued before DoModal in the order in which the file dialogs and message boxes will need them.
// Some steps name a file directly, while others work the widgets of the open dialog to follow a
// user's typing. The last test uses no dialog and checks the messages for files that cannot be
// opened.
class FileDialogTest : public FrameworkTest {
 protected:
  duvo::test::TempDir m_dir{"duvo-filedlg"};
  // Creates the file and returns its full path. The stream is a temporary that closes at the end
  // of its statement, so the file is complete before a dialog looks for it.
  std::string existing() {
    const std::string path = m_dir.file("existing.avi");
    std::ofstream(path) << "x";
    return path;
  }
};

// Finds the visible file dialog among the top-level widgets by its type, so a message box is not
// mistaken for it. Returns null when none is open.
QFileDialog* openFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* d = qobject_cast<QFileDialog*>(w)) return d;
  return nullptr;
}

TEST_F(FileDialogTest, OpenDialogShowsTheFilterAndGivesTheFullPath) {
  const std::string path = existing();
  QStringList filters;
  ModalStep step = chooseFile(path);
  // The filters must be copied while the dialog is open; the variable outside keeps them for the
  // checks after DoModal.
  step.during = [&] { filters = openFileDialog()->nameFilters(); };
  queueModal(step);
  CFileDialog dialog(TRUE, "avi", nullptr, OFN_HIDEREADONLY, "AVIムービーファイル(*.avi)|*.avi|");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), path.c_str());
  EXPECT_EQ(dialog.GetFileName(), "existing.avi");
  // The text holds one pair of description and pattern, and the closing bar must not add an empty
  // second filter.
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters[0].startsWith("AVIムービーファイル(*.avi)"));
  EXPECT_TRUE(filters[0].endsWith("(*.avi)"));
  ASSERT_EQ(modalLog().size(), 1u);
  EXPECT_EQ(modalLog()[0].title, "Open");
  // The log keeps the filter text as it was passed in, not the form shown in the dialog.
  EXPECT_EQ(modalLog()[0].text, "AVIムービーファイル(*.avi)|*.avi|");
}

// A filter of several patterns, "*.a;*.b", lists the files each pattern matches, whatever the
// case of their names, and no others.
TEST_F(FileDialogTest, FilterOfSeveralPatternsListsTheFilesOfEach) {
  // The upper-case C.MP4 tests that case is ignored; d.mkv and notes.txt match neither filter and
  // must stay out of both lists.
  for (const char* name : {"a.avi", "b.mp4", "C.MP4", "d.mkv", "notes.txt"}) std::ofstream(m_dir.file(name)) << "x";
  QStringList filters, listed[2];
  // The listing is read while the dialog is open and no file needs choosing, so the step ends with
  // Cancel.
  ModalStep step = cancelFile();
  step.during = [&] {
    QFileDialog* dialog = openFileDialog();
    filters = dialog->nameFilters();
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    for (int f = 0; f < 2; ++f) {
      // Filters are chosen by their full displayed text, which is why the strings read from the
      // dialog are used here.
      dialog->selectNameFilter(filters[f]);
      const QModelIndex folder = model->index(QString::fromStdString(m_dir.path().string()));
      // The folder is read on a thread of the model's; the filter applies as rows arrive.
      EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) >= (f == 0 ? 1 : 3); }, 5000))
          << "the folder is listed under filter " << f;
      // The wait above ends as soon as enough rows are there; this pause gives rows that should
      // not be listed time to show up.
      QTest::qWait(50);
      for (int row = 0; row < model->rowCount(folder); ++row)
        listed[f] << model->index(row, 0, folder).data().toString();
      // Rows may arrive in any order. The sort is case-sensitive, which puts C.MP4 before a.avi in
      // the expected list.
      listed[f].sort();
    }
  };
  queueModal(step);
  CFileDialog dialog(TRUE, "avi", nullptr, OFN_HIDEREADONLY, "AVI(*.avi)|*.avi|動画(*.avi;*.mp4)|*.avi;*.mp4|");
  dialog.m_ofn.lpstrInitialDir = m_dir.path().c_str();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[1].toStdString(), "動画(*.avi;*.mp4) (*.avi *.mp4)");
  EXPECT_EQ(listed[0], QStringList({"a.avi"}));
  EXPECT_EQ(listed[1], QStringList({"C.MP4", "a.avi", "b.mp4"}));
}

TEST_F(FileDialogTest, DefaultExtensionIsAddedOnlyToANameWithoutOne) {
  struct Row {
    const char* typed;
    const char* chosen;
  };
  // "clip" gains ".avi", while "clip.mov" keeps its own extension even though it differs from the
  // default.
  const Row rows[] = {{"clip", "clip.avi"}, {"clip.mov", "clip.mov"}, {"clip.avi", "clip.avi"}};
  for (const Row& row : rows) {
    // The dialog names a file without creating it, so although rows one and three both give
    // clip.avi, no overwrite question comes up and one step per row is enough.
    queueModal(chooseFile(m_dir.file(row.typed)));
    CFileDialog dialog(FALSE, "avi", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "AVI|*.avi|");
    ASSERT_EQ(dialog.DoModal(), IDOK) << row.typed;
    EXPECT_EQ(dialog.GetPathName(), m_dir.file(row.chosen).c_str());
  }
}

TEST_F(FileDialogTest, SaveAsksBeforeNamingAnExistingFileWhenTold) {
  const std::string path = existing();
  // "No" keeps the dialog open; the second choice with "Yes" is taken.
  queueModal(chooseFile(path));
  // Answering No returns to the same file dialog, so the next queued step must be another file
  // choice, not a message box.
  queueModal(closeMessageBox(IDNO));
  queueModal(chooseFile(path));
  queueModal(closeMessageBox(IDYES));
  CFileDialog asking(FALSE, "avi", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "AVI|*.avi|");
  ASSERT_EQ(asking.DoModal(), IDOK);
  EXPECT_EQ(asking.GetPathName(), path.c_str());
  // One entry is the file dialog, logged once despite its two choices, and the other two are the
  // overwrite questions.
  ASSERT_EQ(modalLog().size(), 3u);
  EXPECT_EQ(modalLog()[1].kind, platform::testing::ModalKind::Message);
  // The expected text goes through the same translation lookup as Qt's own dialog, so it does not
  // depend on the language in use.
  EXPECT_EQ(modalLog()[1].text,
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(path.c_str()).toStdString());
  EXPECT_TRUE(modalLog()[1].ownerDisabled);

  platform::testing::resetModals();
  queueModal(chooseFile(path));
  // Without OFN_OVERWRITEPROMPT the same existing file is accepted at once, leaving the file
  // dialog as the single log entry.
  CFileDialog silent(FALSE, "avi", nullptr, OFN_HIDEREADONLY, "AVI|*.avi|");
  ASSERT_EQ(silent.DoModal(), IDOK);
  EXPECT_EQ(modalLog().size(), 1u);
}

TEST_F(FileDialogTest, OpenWithFileMustExistRefusesAMissingFile) {
  queueModal(chooseFile(m_dir.file("missing.avi")));
  queueModal(closeMessageBox());
  // The refusal leaves the dialog open, so a third step has to end it; the path then stays empty.
  queueModal(cancelFile());
  CFileDialog strict(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All|*.*||");
  EXPECT_EQ(strict.DoModal(), IDCANCEL);
  EXPECT_TRUE(strict.GetPathName().IsEmpty());
  ASSERT_EQ(modalLog().size(), 2u);
  EXPECT_NE(modalLog()[1].text.find("missing.avi"), std::string::npos);

  platform::testing::resetModals();
  queueModal(chooseFile(m_dir.file("missing.avi")));
  // Without OFN_FILEMUSTEXIST the same absent name is accepted, which shows that the flag causes
  // the refusal.
  CFileDialog lenient(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All|*.*||");
  EXPECT_EQ(lenient.DoModal(), IDOK);
}

// Types a name into the dialog's name box and presses its Open or Save button, as a user does.
ModalStep typeNameAndPress(const std::string& typed) {
  // A dialog that the typing and pressing did not end is cancelled.
  ModalStep step = cancelFile();
  // The text is captured by value because the step runs after this function has returned.
  step.during = [typed] {
    QFileDialog* dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    // These object names belong to Qt's own file dialog widgets, so the step depends on that
    // dialog being used and not a native one.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(typed));
    QPushButton* button = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
    // The button box returns null for a button it lacks, so an open dialog is served by the first
    // lookup and a save dialog by this one.
    if (!button) button = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << typed;
    button->click();
  };
  return step;
}

TEST_F(FileDialogTest, DoubleQuotesAreTakenAsPartOfTheTypedName) {
  struct Row {
    BOOL open;
    const char* onDisk;  // made before the dialog opens, when not empty
    const char* typed;
    const char* chosen;
  };
  // Quotes around the whole name are removed, while quotes inside it or around a part of it stay.
  // For "new" in quotes the removal comes before the default extension is added, giving new.avi.
  const Row rows[] = {
      {TRUE, "say \"hi\".avi", "say \"hi\".avi", "say \"hi\".avi"},
      {TRUE, "x\"y.avi", "x\"y.avi", "x\"y.avi"},
      {TRUE, "\"quoted\".avi", "\"quoted\".avi", "\"quoted\".avi"},
      {TRUE, "plain.avi", "\"plain.avi\"", "plain.avi"},
      {FALSE, "", "録画 \"1\".avi", "録画 \"1\".avi"},
      {FALSE, "", "\"new\"", "new.avi"},
  };
  for (const Row& row : rows) {
    if (*row.onDisk) std::ofstream(m_dir.file(row.onDisk)) << "x";
    queueModal(typeNameAndPress(row.typed));
    // When opening, the file must exist, so those rows succeed only if the name is resolved to the
    // file made above.
    CFileDialog dialog(row.open, "avi", nullptr, OFN_HIDEREADONLY | (row.open ? OFN_FILEMUSTEXIST : 0), "AVI|*.avi|");
    // The typed names have no folder, so this is what places them in the temporary folder.
    dialog.m_ofn.lpstrInitialDir = m_dir.path().c_str();
    ASSERT_EQ(dialog.DoModal(), IDOK) << row.typed;
    EXPECT_EQ(dialog.GetPathName(), m_dir.file(row.chosen).c_str()) << row.typed;
  }
  EXPECT_TRUE(platform::testing::scriptErrors().empty());
}

TEST_F(FileDialogTest, CancelAndTheCloseBoxChooseNothing) {
  queueModal(cancelFile());
  ModalStep closeBox = cancelFile();
  // Closes the window itself before the step's own Cancel, testing the close box as a separate way
  // out.
  closeBox.during = [] { openFileDialog()->close(); };
  queueModal(closeBox);
  for (int i = 0; i < 2; ++i) {
    CFileDialog dialog(TRUE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
  }
}

TEST(FileErrorTest, CausesGiveTheFrameworksMessages) {
  duvo::test::TempDir dir("duvo-file");
  std::ofstream(dir.file("plain")) << "x";
  struct Row {
    std::string path;
    const char* message;
  };
  // The three causes are a name that does not exist, a path that treats a plain file as a folder,
  // and a folder opened as if it were a file.
  const Row rows[] = {
      {dir.file("absent"), "%1 was not found."},
      {dir.file("plain") + "/below", "%1 contains an invalid path."},
      {dir.path().string(), "Access to %1 was denied."},
  };
  for (const Row& row : rows) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(row.path.c_str(), CFile::modeRead, &error));
    std::string expected = row.message;
    // Puts the path in place of the two characters "%1", as the framework is expected to do in its
    // message.
    expected.replace(expected.find("%1"), 2, row.path);
    EXPECT_EQ(error.GetErrorMessage(AFX_IDP_FAILED_TO_OPEN_DOC).str(), expected);
  }
}

}  // namespace file_dialog
}  // namespace duvo::test::afx
