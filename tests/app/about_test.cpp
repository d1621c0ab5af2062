// The about box: modal over the main window, closed by OK, Esc and its close box.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "res/resource.h"
#include "shell_fixture.h"

namespace duvo::test::app {
namespace about {

using platform::testing::modalLog;
using platform::testing::ModalStep;
using platform::testing::queueModal;

std::string versionValue(const char* key) {
  for (const auto& [name, value] : AfxFindVersionInfo(VS_VERSION_INFO)->strings)
    if (name == key) return value;
  return {};
}

using AboutBoxTest = ShellTest;

TEST_F(AboutBoxTest, ClosesOnOkEscAndTheCloseBoxWhileTheMainWindowIsDisabled) {
  struct Case {
    const char* how;
    std::function<void(QWidget*)> close;  // NULL: the scripted answer presses OK
    int result;
  };
  const Case cases[] = {
      {"OK", nullptr, IDOK},
      {"Esc", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, IDCANCEL},
      {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, IDOK},
      {"close box", [](QWidget* box) { box->close(); }, IDCANCEL},
  };
  ASSERT_TRUE(startUp());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    platform::testing::resetModals();
    bool mainDisabled = false;
    ModalStep step = platform::testing::typeIntoDialog({}, IDOK);
    step.during = [&] {
      mainDisabled = !IsWindowEnabled(frame()->m_hWnd);
      if (c.close) c.close(openModal("QDialog"));
    };
    queueModal(step);
    menuItem(ID_APP_ABOUT)->trigger();
    ASSERT_EQ(modalLog().size(), 1u);
    EXPECT_EQ(modalLog()[0].result, c.result);
    EXPECT_TRUE(modalLog()[0].ownerDisabled);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame()->m_hWnd));
    EXPECT_EQ(openModal("QDialog"), nullptr);
  }
}

TEST_F(AboutBoxTest, ShowsTheIconTheVersionAndTheVersionBlocksTexts) {
  ASSERT_TRUE(startUp());
  QStringList texts;
  bool iconShown = false;
  QRect box, main;
  ModalStep step = platform::testing::typeIntoDialog({}, IDOK);
  step.during = [&] {
    QWidget* dialog = openModal("QDialog");
    ASSERT_NE(dialog, nullptr);
    box = dialog->frameGeometry();
    main = mainWindow()->frameGeometry();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull())
        iconShown = label->pixmap().size() == QSize(32, 32);
      else
        texts << label->text();
    }
    auto buttons = dialog->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_TRUE(buttons[0]->isDefault());
    EXPECT_EQ(dialog->focusWidget(), buttons[0]);
  };
  queueModal(step);
  menuItem(ID_APP_ABOUT)->trigger();
  EXPECT_TRUE(iconShown);
  EXPECT_TRUE(texts.contains("Telvo Duvo Version 0.1"));
  EXPECT_TRUE(texts.contains(QString::fromStdString(versionValue("LegalCopyright"))));
  EXPECT_TRUE(texts.contains(QString::fromStdString(versionValue("Comments"))));
  // Centred over the main window (to a pixel or two of rounding each way).
  EXPECT_LE((box.center() - main.center()).manhattanLength(), 4);
}

}  // namespace about
}  // namespace duvo::test::app
