// The about box: modal over the main window, closed by OK, Esc and its close box; what it shows
// and where.
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "afx/resource_images.h"
#include "dialog_layout.h"
#include "res/resource.h"
#include "shell_fixture.h"

namespace duvo::test::app {
namespace about {

using platform::testing::modalLog;
using platform::testing::ModalStep;
using platform::testing::queueModal;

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

TEST_F(AboutBoxTest, ShowsItsCaptionIconTextsAndDefaultOkInItsFont) {
  ASSERT_TRUE(startUp());
  QString caption;
  QFont font;
  QRect box, main, icon, ok;
  QSize size;
  std::vector<std::pair<QRect, std::string>> texts;
  std::vector<std::string> buttons, tabs;
  bool okDefault = false, okFocused = false, closeBox = false;
  ModalStep step = platform::testing::typeIntoDialog({}, IDOK);
  step.during = [&] {
    QWidget* dialog = openModal("QDialog");
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    closeBox = dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    font = dialog->font();
    box = dialog->frameGeometry();
    size = dialog->size();
    main = mainWindow()->frameGeometry();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) {
        const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage own =
            platform::afx::loadIconImage(IDR_MAINFRAME, 32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (shown == own) icon = label->geometry();
      } else {
        texts.emplace_back(label->geometry(), label->text().toStdString());
      }
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons.push_back(button->text().toStdString());
    if (auto* button = dialog->findChild<QPushButton*>()) {
      ok = button->geometry();
      okDefault = button->isDefault();
      okFocused = dialog->focusWidget() == button;
    }
    QWidget* w = dialog->focusWidget();
    for (int i = 0; i < 2 && w; ++i) {
      tabs.push_back(w->property("text").toString().toStdString());
      w = nextTabStop(w);
    }
  };
  queueModal(step);
  menuItem(ID_APP_ABOUT)->trigger();

  EXPECT_EQ(caption.toStdString(), "バージョン情報 Telvo Duvo");
  EXPECT_TRUE(closeBox) << "its title bar has a close box";
  // 9 points at 96 dots per inch, in a face that has Japanese.
  EXPECT_EQ(font.family().toStdString(), "MS UI Gothic");
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'情')) << QFontInfo(font).family().toStdString();

  // Three lines of text one under another, the icon to their left, OK alone at the top right:
  // the default button, focused, the only tab stop.
  std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first.y() < b.first.y(); });
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].second, "Telvo Duvo Version 0.1");
  EXPECT_EQ(texts[1].second, "Copyright (C) TELVO");
  EXPECT_EQ(texts[2].second, "https://telvo.example/duvo/");
  for (size_t i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].first.x(), texts[0].first.x());
    EXPECT_GT(texts[i].first.y(), texts[i - 1].first.bottom());
  }
  ASSERT_FALSE(icon.isNull()) << "the program's icon is shown at 32 x 32";
  EXPECT_LT(icon.right(), texts[0].first.left());
  EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(okDefault);
  EXPECT_TRUE(okFocused);
  EXPECT_EQ(tabs, (std::vector<std::string>{"OK", "OK"}));
  EXPECT_GT(ok.left(), texts[0].first.right());
  EXPECT_LT(ok.top(), texts[0].first.bottom());

  // Places and sizes in dialog units of its font: the box 235 x 55, the version line 119 x 8 at
  // 40,10, OK 50 x 16 at 178,7.
  EXPECT_TRUE(sameRect(QRect(QPoint(0, 0), size), pixelsOfDialogUnits(font, 0, 0, 235, 55)));
  EXPECT_TRUE(sameRect(texts[0].first, pixelsOfDialogUnits(font, 40, 10, 119, 8)));
  EXPECT_TRUE(sameRect(ok, pixelsOfDialogUnits(font, 178, 7, 50, 16)));
  // Centred over the main window (to a pixel or two of rounding each way).
  EXPECT_LE((box.center() - main.center()).manhattanLength(), 4);
}

}  // namespace about
}  // namespace duvo::test::app
