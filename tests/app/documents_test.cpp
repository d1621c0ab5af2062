// The document commands that stay reachable (Ctrl+O, Ctrl+S) and a file on the command line:
// they only rename the empty document, and never destroy a file that it was taken from.
#include <QFileDialog>
#include <filesystem>
#include <fstream>

#include "shell_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::app {
namespace documents {

using platform::testing::chooseFile;
using platform::testing::closeMessageBox;
using platform::testing::modalLog;
using platform::testing::ModalStep;
using platform::testing::queueModal;

// Reads in binary mode, so the bytes compare exactly. A file that cannot be opened gives an empty
// string, which fails the comparisons below, since each expects some text.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the file or replaces what it held. The temporary stream is destroyed at the end of the
// statement, so the bytes are flushed and the file closed before a test goes on to open it.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A global because a window procedure is a plain function with no place for a test's own state. A
// test that counts sets it back to 0 first.
int g_viewPaints = 0;

// Counts the view's paints on their way to the framework.
LRESULT countingViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_viewPaints;
  // Every message goes on, WM_PAINT included: the view must still do its painting, or its window
  // would stay marked as needing paint and the count would mean nothing.
  return AfxWndProc(hWnd, message, wParam, lParam);
}

class DocumentTest : public ShellTest {
 protected:
  // GoogleTest builds a new fixture for each test, so each has an m_dir of its own.
  duvo::test::TempDir m_dir{"duvo-doc"};
};

TEST_F(DocumentTest, SaveOfTheUntitledDocumentProposesUntitledAndWritesAnEmptyFile) {
  ASSERT_TRUE(startUp());
  const std::string target = m_dir.file("saved.duvo");
  std::string proposed;
  ModalStep step = chooseFile(target);
  // Runs while the dialog is open, the only time its proposal can be read. If the cast fails,
  // proposed stays empty and the file name check below fails.
  step.during = [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(openModal("QFileDialog")))
      proposed = dialog->selectedFiles().value(0).toStdString();
  };
  queueModal(step);
  press(QKeySequence("Ctrl+S"));
  ASSERT_EQ(modalLog().size(), 1u);
  EXPECT_EQ(modalLog()[0].title, "Save As");
  EXPECT_EQ(std::filesystem::path(proposed).filename(), "Untitled");
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
  EXPECT_EQ(title(), "saved.duvo - Telvo Duvo");
  EXPECT_EQ(frame()->GetActiveDocument()->GetPathName(), target.c_str());
}

TEST_F(DocumentTest, OpenRenamesTheDocumentAndLeavesTheViewAndTheFileAlone) {
  ASSERT_TRUE(startUp());
  const std::string movie = m_dir.file("movie.avi");
  writeFile(movie, "RIFF....AVI some bytes");
  CView* viewBefore = frame()->GetActiveView();
  const HWND viewWindow = viewBefore->m_hWnd;
  // Paints left over from start-up are delivered before the counter is in place; otherwise they
  // would be added to the one that the open command causes.
  platform::testing::deliverPendingPaints();
  // The former procedure need not be kept, because countingViewProc hands its messages straight to
  // AfxWndProc.
  SetWindowLongPtrA(viewWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingViewProc));
  g_viewPaints = 0;
  queueModal(chooseFile(movie));
  press(QKeySequence("Ctrl+O"));
  // The repaint is still pending when the key press returns, so it is delivered here, before the
  // count is read.
  platform::testing::deliverPendingPaints();
  ASSERT_EQ(modalLog().size(), 1u);
  EXPECT_EQ(modalLog()[0].title, "Open");
  EXPECT_EQ(title(), "movie.avi - Telvo Duvo");
  EXPECT_EQ(frame()->GetActiveView(), viewBefore);
  EXPECT_EQ(viewBefore->m_hWnd, viewWindow);
  EXPECT_EQ(g_viewPaints, 1) << "the view is repainted once";
  EXPECT_EQ(readAll(movie), "RIFF....AVI some bytes");
}

TEST_F(DocumentTest, OpenRefusesAMissingFileAndKeepsTheTitle) {
  ASSERT_TRUE(startUp());
  queueModal(chooseFile(m_dir.file("missing.avi")));
  // The answers are used in the order queued: the missing name, the message about it, then Cancel
  // for the file dialog, which is still open. Choosing and cancelling happen in the same dialog,
  // so the log has two entries, not three.
  queueModal(closeMessageBox());
  queueModal(platform::testing::cancelFile());
  press(QKeySequence("Ctrl+O"));
  ASSERT_EQ(modalLog().size(), 2u);
  EXPECT_EQ(modalLog()[1].kind, platform::testing::ModalKind::Message);
  EXPECT_NE(modalLog()[1].text.find("missing.avi"), std::string::npos);
  EXPECT_EQ(title(), "Untitled - Telvo Duvo");
}

TEST_F(DocumentTest, SaveAfterOpenAsksForANameAndKeepsTheOpenedFilesBytes) {
  ASSERT_TRUE(startUp());
  const std::string opened = m_dir.file("opened.avi");
  // The file is given some bytes because a save over it would leave it empty, as the save of the
  // copy below shows.
  writeFile(opened, "precious movie bytes");
  queueModal(chooseFile(opened));
  press(QKeySequence("Ctrl+O"));

  // Naming the opened file again asks first; "No" keeps the dialog, which is then cancelled.
  std::string proposed;
  ModalStep same = chooseFile(opened);
  same.during = [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(openModal("QFileDialog")))
      proposed = dialog->selectedFiles().value(0).toStdString();
  };
  queueModal(same);
  queueModal(closeMessageBox(IDNO));
  queueModal(platform::testing::cancelFile());
  press(QKeySequence("Ctrl+S"));
  EXPECT_EQ(proposed, opened);
  EXPECT_EQ(readAll(opened), "precious movie bytes");
  EXPECT_EQ(title(), "opened.avi - Telvo Duvo");

  // A new name: the new file is written, the opened one is untouched.
  const std::string copy = m_dir.file("copy.avi");
  queueModal(chooseFile(copy));
  press(QKeySequence("Ctrl+S"));
  EXPECT_EQ(readAll(opened), "precious movie bytes");
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(std::filesystem::file_size(copy), 0u);
  EXPECT_EQ(title(), "copy.avi - Telvo Duvo");
  // The log keeps growing through the test, so the later steps compare with this count instead of
  // expecting an empty log.
  const size_t modalsSoFar = modalLog().size();

  // The document's own file now: saved again without a question.
  press(QKeySequence("Ctrl+S"));
  EXPECT_EQ(modalLog().size(), modalsSoFar);

  // Exit never asks to save.
  menuItem(ID_APP_EXIT)->trigger();
  EXPECT_EQ(modalLog().size(), modalsSoFar);
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

TEST_F(DocumentTest, FileOnTheCommandLineBecomesTheDocument) {
  const std::string path = m_dir.file("given.avi");
  writeFile(path, "bytes");
  ASSERT_TRUE(startUp({path}));
  EXPECT_EQ(title(), "given.avi - Telvo Duvo");
  EXPECT_EQ(readAll(path), "bytes");
  EXPECT_TRUE(modalLog().empty());
}

TEST_F(DocumentTest, UnreadableFileOnTheCommandLineEndsStartUpWithAMessage) {
  // Taken before start-up, so that windows made by the failed start and not destroyed show up as a
  // difference.
  const size_t windowsBefore = platform::testing::liveWindowCount();
  const std::string path = m_dir.file("absent.avi");
  // Queued before startUp, because the message appears during that call.
  queueModal(closeMessageBox());
  EXPECT_FALSE(startUp({path}));
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  // Qt puts off objects released with deleteLater until their DeferredDelete events are handled.
  // Sending those events now lets such windows go before they are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(platform::testing::liveWindowCount(), windowsBefore);
  ASSERT_EQ(modalLog().size(), 1u);
  EXPECT_EQ(modalLog()[0].title, "Duvo");
  EXPECT_EQ(modalLog()[0].text, path + " was not found.");
}

}  // namespace documents
}  // namespace duvo::test::app
