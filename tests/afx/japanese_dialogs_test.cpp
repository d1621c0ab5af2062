// Qt's own texts in the layer's dialogs speak Japanese whatever the user's locale: the file
// dialog's labels and buttons, its overwrite question, and the message box's buttons. The
// translations come from the package qt6-translations-l10n, which the test scripts install, so
// a missing catalogue is a failure here, not a reason to skip.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <fstream>

#include "framework_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::afx {
namespace japanese_dialogs {

using platform::testing::chooseFile;
using platform::testing::closeMessageBox;
using platform::testing::modalLog;
using platform::testing::ModalStep;
using platform::testing::queueModal;

class JapaneseDialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm";
    ASSERT_TRUE(QFile::exists(catalogue)) << catalogue.toStdString() << " is missing: install qt6-translations-l10n";
  }
  duvo::test::TempDir m_dir{"duvo-japanese"};
};

template <typename Dialog>
Dialog* shownDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// True for a text that holds a character beyond ASCII: Qt's English has none.
bool beyondAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return true;
  return false;
}

TEST_F(JapaneseDialogTest, FileDialogLabelsAndButtonsAreJapanese) {
  struct Label {
    const char* name;
    const char* english;
  };
  const Label labels[] = {
      {"lookInLabel", "Look in:"}, {"fileNameLabel", "File &name:"}, {"fileTypeLabel", "Files of type:"}};
  std::vector<std::pair<std::string, QString>> shown;
  QString openButton;
  ModalStep step = platform::testing::cancelFile();
  step.during = [&] {
    auto* dialog = shownDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    for (const Label& label : labels) {
      auto* widget = dialog->findChild<QLabel*>(label.name);
      ASSERT_NE(widget, nullptr) << label.name;
      shown.emplace_back(label.english, widget->text());
    }
    openButton = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->text();
  };
  queueModal(step);
  CFileDialog dialog(TRUE, "avi", nullptr, OFN_HIDEREADONLY, "AVI(*.avi)|*.avi|");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(shown.size(), std::size(labels));
  for (const auto& [english, text] : shown) {
    EXPECT_EQ(text, QCoreApplication::translate("QFileDialog", english.c_str())) << english;
    EXPECT_TRUE(beyondAscii(text)) << english << " shows as " << text.toStdString();
  }
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "アドレス:");
  EXPECT_TRUE(beyondAscii(openButton)) << openButton.toStdString();
}

TEST_F(JapaneseDialogTest, OverwriteQuestionAndMessageButtonsAreJapanese) {
  const std::string path = m_dir.file("existing.avi");
  std::ofstream(path) << "x";
  QStringList buttons;
  queueModal(chooseFile(path));
  ModalStep answer = closeMessageBox(IDYES);
  answer.during = [&] {
    auto* box = shownDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
  };
  queueModal(answer);
  CFileDialog dialog(FALSE, "avi", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "AVI|*.avi|");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(modalLog().size(), 2u);
  EXPECT_EQ(modalLog()[1].text, path + " は既に存在します。\n置き換えますか?");
  ASSERT_EQ(buttons.size(), 2);
  for (const QString& text : buttons) EXPECT_TRUE(beyondAscii(text)) << text.toStdString();
}

}  // namespace japanese_dialogs
}  // namespace duvo::test::afx
