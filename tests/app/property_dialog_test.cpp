// The interval dialog as the properties command shows it: caption, font, texts, default button,
// tab order and the places of its controls.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_layout.h"
#include "res/resource.h"
#include "shell_fixture.h"

namespace duvo::test::app {
namespace property_dialog {

using PropertyDialogTest = ShellTest;

// What the open dialog shows, read inside its modal loop.
struct Shown {
  QString caption;
  bool closeBox = false;
  QFont font;
  QSize size;
  std::map<QString, QRect> labels;  // by text
  struct Button {
    std::string text;
    bool isDefault;
    QRect place;
  };
  std::vector<Button> buttons;
  QRect edit;
  bool editFramed = false;
  QString editName;
  std::vector<std::string> tabs;  // from the focused control round the tab stops
};

Shown look(QWidget* dialog) {
  Shown s;
  s.caption = dialog->windowTitle();
  s.closeBox = dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint);
  s.font = dialog->font();
  s.size = dialog->size();
  for (QLabel* label : dialog->findChildren<QLabel*>()) s.labels[label->text()] = label->geometry();
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    s.buttons.push_back({button->text().toStdString(), button->isDefault(), button->geometry()});
  const auto edits = dialog->findChildren<QLineEdit*>();
  if (edits.size() == 1) {
    s.edit = edits[0]->geometry();
    s.editFramed = edits[0]->hasFrame();
    s.editName = edits[0]->accessibleName();
  }
  QWidget* w = dialog->focusWidget();
  for (int i = 0; i < 4 && w; ++i) {
    s.tabs.push_back(qobject_cast<QLineEdit*>(w) ? "edit" : w->property("text").toString().toStdString());
    w = nextTabStop(w);
  }
  return s;
}

TEST_F(PropertyDialogTest, ShowsItsCaptionFontAndControlsWhereTheTemplatePutsThem) {
  ASSERT_TRUE(startUp());
  Shown s;
  platform::testing::ModalStep step = platform::testing::typeIntoDialog({}, IDCANCEL);
  step.during = [&] {
    QWidget* dialog = openModal("QDialog");
    ASSERT_NE(dialog, nullptr);
    s = look(dialog);
  };
  platform::testing::queueModal(step);
  menuItem(ID_SETTINGS_PROPERTY)->trigger();
  ASSERT_EQ(platform::testing::modalLog().size(), 1u);

  EXPECT_EQ(s.caption.toStdString(), "プロパティ設定");
  EXPECT_TRUE(s.closeBox) << "its title bar has a close box";
  // 8 points at 96 dots per inch, normal weight, in a face that has the Japanese texts.
  EXPECT_EQ(s.font.family().toStdString(), "MS Shell Dlg");
  EXPECT_EQ(s.font.pixelSize(), 11);
  EXPECT_EQ(s.font.weight(), QFont::Normal);
  EXPECT_TRUE(QFontMetrics(s.font).inFontUcs4(U'間')) << QFontInfo(s.font).family().toStdString();

  // Two buttons stacked at the right, OK the default above Cancel.
  ASSERT_EQ(s.buttons.size(), 2u);
  const Shown::Button &ok = s.buttons[0], &cancel = s.buttons[1];
  EXPECT_EQ(ok.text, "OK");
  EXPECT_EQ(cancel.text, "キャンセル");
  EXPECT_TRUE(ok.isDefault);
  EXPECT_FALSE(cancel.isDefault);
  EXPECT_EQ(ok.place.x(), cancel.place.x());
  EXPECT_LT(ok.place.bottom(), cancel.place.y());
  EXPECT_GT(ok.place.x(), s.size.width() / 2);

  // The lower row reads label, edit box, label; the edit box is named by the label before it.
  ASSERT_EQ(s.labels.size(), 2u);
  ASSERT_TRUE(s.labels.count("切り替える間隔") && s.labels.count("フレーム"));
  const QRect before = s.labels["切り替える間隔"], after = s.labels["フレーム"];
  EXPECT_LT(before.right(), s.edit.left());
  EXPECT_LT(s.edit.right(), after.left());
  EXPECT_EQ(before.y(), after.y());
  EXPECT_GT(s.edit.y(), cancel.place.bottom());
  EXPECT_EQ(s.editName.toStdString(), "切り替える間隔");
  EXPECT_TRUE(s.editFramed);

  // Places and sizes in dialog units of the dialog's font: the dialog 186 x 94, the edit box
  // 43 x 16 at 73,54.
  EXPECT_TRUE(sameRect(QRect(QPoint(0, 0), s.size), pixelsOfDialogUnits(s.font, 0, 0, 186, 94)));
  EXPECT_TRUE(sameRect(s.edit, pixelsOfDialogUnits(s.font, 73, 54, 43, 16)));

  // Tab goes OK, Cancel, the edit box and round to OK.
  EXPECT_EQ(s.tabs, (std::vector<std::string>{"OK", "キャンセル", "edit", "OK"}));
}

}  // namespace property_dialog
}  // namespace duvo::test::app
