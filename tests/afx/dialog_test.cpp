// Dialogs from templates: layout in dialog units, tab order, the modal result, and the integer
// data exchange with its message and focus on failure.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <climits>

#include "framework_fixture.h"

namespace duvo::test::afx {
namespace dialog {

using platform::testing::closeMessageBox;
using platform::testing::modalLog;
using platform::testing::ModalStep;
using platform::testing::queueModal;
using platform::testing::typeIntoDialog;

// Runs dialogs built from test templates through scripted modal steps and checks their layout,
// results and number exchange. A test queues its steps before calling DoModal, because that call
// does not return until the dialog has ended; a step's "during" function looks at the open dialog,
// and values it captures are compared afterwards. This dialog class supplies two integers that
// travel to and from two edits. The parser for those integers is also tested directly, without a
// dialog.
class CNumbersDlg : public CDialog {
 public:
  // The template is a parameter so that the layout test can open the same dialog with a larger
  // font.
  explicit CNumbersDlg(UINT nIDTemplate = IDD_TEST) : CDialog(nIDTemplate) {}
  // The starting values differ from what the tests type, so a shown default and a value read back
  // cannot be confused; the negative one also covers the sign.
  int m_nFirst = 7;
  int m_nSecond = -3;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // The same calls serve both directions: they fill the edits from the members when the dialog
    // opens and read the edits back on OK.
    DDX_Text(pDX, IDC_FIRST_EDIT, m_nFirst);
    DDX_Text(pDX, IDC_SECOND_EDIT, m_nSecond);
  }
};

// Returns the first visible top-level QDialog, so it suits moments when one dialog is up. Null
// means that none is open, which the last test uses to see that the dialog has gone.
QWidget* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits("QDialog")) return w;
  return nullptr;
}

// The index follows creation order, not position on the screen: the template lists the second edit
// first, so 0 is the second edit and 1 the first. An index out of range gives null.
QLineEdit* editWithText(QWidget* dialog, int index) { return dialog->findChildren<QLineEdit*>().value(index); }

TEST(ParseIntTest, ReadsAsPercentDDoesAndRefusesWhatDoesNotFit) {
  struct Row {
    const char* text;
    bool ok;
    int value;
  };
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // is no digit, so "12 34" gives 12. Refused are texts without an ASCII digit in the right place,
  // such as "+-1" or the full-width digit, and numbers just beyond either end of int.
  const Row rows[] = {
      {"12abc", true, 12},
      {" +7", true, 7},
      {"\t\n5", true, 5},
      {"007", true, 7},
      {"-0", true, 0},
      {"12 34", true, 12},
      {"-45", true, -45},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"abc", false, 0},
      {"+-1", false, 0},
      {"２", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Row& row : rows) {
    // No row expects 99, so finding it afterwards shows that a refused text left the output
    // untouched.
    int value = 99;
    EXPECT_EQ(platform::afx::parseInt(row.text, value), row.ok) << '"' << row.text << '"';
    EXPECT_EQ(value, row.ok ? row.value : 99) << '"' << row.text << '"';
  }
}

TEST_F(FrameworkTest, MissingTemplateGivesMinusOneAndShowsNothing) {
  CDialog dialog(9999);
  // No step is queued because no dialog should open; the empty log confirms that none did.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(modalLog().empty());
}

TEST_F(FrameworkTest, DialogIsLaidOutInDialogUnitsOfItsFontWithTheTemplatesTabOrder) {
  // Kept outside the step's function so that the measurements can still be compared after the
  // dialog has closed.
  QSize normalSize, bigSize;
  QRect ok, firstEdit, secondEdit, icon;
  struct Stop {
    QRect geometry;
    QString text;
  };
  std::vector<Stop> tabChain;
  // Types nothing and ends with Cancel, so the data exchange on OK plays no part here.
  ModalStep look = typeIntoDialog({}, IDCANCEL);
  look.during = [&] {
    QWidget* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    normalSize = dialog->size();
    const auto buttons = dialog->findChildren<QPushButton*>();
    ok = buttons.value(0)->geometry();
    secondEdit = editWithText(dialog, 0)->geometry();
    firstEdit = editWithText(dialog, 1)->geometry();
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (!label->pixmap().isNull()) icon = label->geometry();
    // Tab from the focused first tab stop around the chain of tab stops.
    QWidget* w = dialog->focusWidget();
    // There are four tab stops; the fifth round shows that the chain returns to its start.
    for (int i = 0; i < 5 && w; ++i) {
      // Reading "text" as a property works for buttons and edits alike, without casting to either
      // class.
      tabChain.push_back({w->geometry(), w->property("text").toString()});
      // The focus chain also holds widgets that Tab does not reach, such as labels, so these are
      // passed over.
      do w = w->nextInFocusChain();
      while (w && !(w->focusPolicy() & Qt::TabFocus));
    }
  };
  queueModal(look);
  ModalStep lookBig = typeIntoDialog({}, IDCANCEL);
  lookBig.during = [&] { bigSize = openDialog()->size(); };
  // The steps are used in the order queued: the first DoModal takes the normal look and the second
  // the big one.
  queueModal(lookBig);
  CNumbersDlg normal;
  EXPECT_EQ(normal.DoModal(), IDCANCEL);
  CNumbersDlg big(IDD_TEST_BIG_FONT);
  EXPECT_EQ(big.DoModal(), IDCANCEL);

  // Positions scale with the dialog units: x 140 and 60, y 10 and 50, of a 200 x 80 dialog.
  EXPECT_NEAR(double(ok.x()) / firstEdit.x(), 140.0 / 60.0, 0.1);
  // The tolerance is wider here because 10 units make few pixels, and rounding by a single pixel
  // shifts the ratio noticeably.
  EXPECT_NEAR(double(secondEdit.y()) / firstEdit.y(), 50.0 / 10.0, 0.5);
  EXPECT_NEAR(double(normalSize.width()) / ok.x(), 200.0 / 140.0, 0.05);
  EXPECT_EQ(firstEdit.x(), secondEdit.x());
  EXPECT_EQ(icon.size(), QSize(32, 32)) << "an icon control takes the icon's size";
  // A larger template font makes a larger dialog.
  EXPECT_GT(bigSize.width(), normalSize.width() * 3 / 2);
  // Template order: OK, Cancel, the second edit, the first edit, then round to OK.
  ASSERT_EQ(tabChain.size(), 5u);
  EXPECT_EQ(tabChain[0].text, "OK");
  EXPECT_EQ(tabChain[1].text, "&Cancel");
  EXPECT_EQ(tabChain[2].geometry, secondEdit);
  EXPECT_EQ(tabChain[3].geometry, firstEdit);
  EXPECT_EQ(tabChain[4].geometry, tabChain[0].geometry);
}

TEST_F(FrameworkTest, DataExchangeShowsTheMembersAndTakesTypedNumbersOnOk) {
  std::string shownFirst, shownSecond, accessibleName;
  ModalStep step = typeIntoDialog({{IDC_FIRST_EDIT, "12abc"}, {IDC_SECOND_EDIT, " +7"}}, IDOK);
  // This runs before the step types its texts, so it sees the members' values 7 and -3 and not
  // "12abc" and " +7".
  step.during = [&] {
    shownSecond = editWithText(openDialog(), 0)->text().toStdString();
    shownFirst = editWithText(openDialog(), 1)->text().toStdString();
    accessibleName = editWithText(openDialog(), 1)->accessibleName().toStdString();
  };
  queueModal(step);
  CNumbersDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shownFirst, "7");
  EXPECT_EQ(shownSecond, "-3");
  EXPECT_EQ(accessibleName, "First") << "named by the label before it, without its mnemonic mark";
  EXPECT_EQ(dialog.m_nFirst, 12);
  EXPECT_EQ(dialog.m_nSecond, 7);
}

TEST_F(FrameworkTest, OnlyTheFirst63BytesOfTheTextAreRead) {
  // The text has 64 characters, 62 zeros and then "12". Its first 63 bytes end with the 1, so the
  // result is 1; reading everything would give 12.
  queueModal(typeIntoDialog({{IDC_FIRST_EDIT, std::string(62, '0') + "12"}, {IDC_SECOND_EDIT, "1"}}, IDOK));
  CNumbersDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_nFirst, 1);
}

TEST_F(FrameworkTest, TextThatIsNoIntegerKeepsTheDialogOpenWithTheEditSelected) {
  const char* refused[] = {"abc", "", "  ", "-", "2147483648"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    // Empties the log of the previous round, so that the count of two below holds for each text.
    platform::testing::resetModals();
    // Three steps serve one DoModal: OK with the bad text, closing the message box, then Cancel in
    // the dialog that stayed open.
    queueModal(typeIntoDialog({{IDC_FIRST_EDIT, text}}, IDOK));
    queueModal(closeMessageBox());
    bool focused = false;
    std::string selected;
    ModalStep afterwards = typeIntoDialog({}, IDCANCEL);
    // Looks at the dialog after the message box has closed, when focus should be back on the
    // refused edit with its whole text selected for retyping.
    afterwards.during = [&] {
      QLineEdit* first = editWithText(openDialog(), 1);
      focused = openDialog()->focusWidget() == first;
      selected = first->selectedText().toStdString();
    };
    queueModal(afterwards);
    CNumbersDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nFirst, 7);
    const auto& log = modalLog();
    // The dialog is logged once although it takes two steps; the second entry is the message box.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, platform::testing::ModalKind::Message);
    EXPECT_EQ(log[1].text, "Please enter an integer.");
    EXPECT_EQ(log[1].title, "AfxTest");
    EXPECT_EQ(log[1].style, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(log[1].ownerDisabled) << "the message box is modal over the dialog";
    EXPECT_NE(log[1].owner, log[0].owner);
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, text);
  }
}

TEST_F(FrameworkTest, EnterConfirmsEscAndTheCloseBoxCancel) {
  struct Row {
    const char* how;
    std::function<void(QWidget*)> act;
    int result;
  };
  const Row rows[] = {
      {"Enter in the edit box",
       [](QWidget* d) {
         // Return must reach the edit itself, to show that the dialog's default button answers it
         // from there.
         editWithText(d, 1)->setFocus();
         QTest::keyClick(editWithText(d, 1), Qt::Key_Return);
       },
       IDOK},
      {"Esc", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](QWidget* d) { d->close(); }, IDCANCEL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    // The step's own answer is OK, so for Esc and the close box a result of IDCANCEL must come
    // from the action under test.
    ModalStep step = typeIntoDialog({}, IDOK);
    step.during = [&] { row.act(openDialog()); };
    queueModal(step);
    CNumbersDlg dialog;
    EXPECT_EQ(dialog.DoModal(), row.result);
    EXPECT_EQ(openDialog(), nullptr);
  }
}

}  // namespace dialog
}  // namespace duvo::test::afx
