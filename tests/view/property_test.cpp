// The properties command: the switch interval through dialog 130.
#include <QApplication>
#include <QLineEdit>

#include "testing/platform_testing.h"
#include "view_fixture.h"

using namespace duvo::test::view;
namespace pt = platform::testing;

namespace duvo::test::view::property {

// The text of the interval box as the dialog opened.
std::string shownInterval() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* edit = qobject_cast<QLineEdit*>(w);
        edit && edit->isVisible() && edit->window()->windowTitle() == QString::fromUtf8("プロパティ設定"))
      return edit->text().toStdString();
  // No number prints as this text, so a dialog that never opened fails the comparison with the
  // previous interval.
  return "<no dialog>";
}

TEST_F(ViewTest, IntervalDialogTakesOnlyIntegersOfAtLeastOne) {
  struct Case {
    std::vector<pt::ModalStep> steps;
    int interval;
    // True where the text has no usable number and a message box comes before the dialog takes
    // another answer; "0" and "-3" leave the interval alone without a message.
    bool refusedOnce;
  };
  auto type = [](const char* text, int button = IDOK) {
    return pt::typeIntoDialog({{IDC_EDIT_INTERVAL, text}}, button);
  };
  // Order matters: each case starts from the interval the one before left, so "0", "-3" and the
  // cancelled "5" all expect the 7 set by " +7".
  const Case cases[] = {
      {{type("1")}, 1, false},
      {{type("12abc")}, 12, false},
      {{type(" +7")}, 7, false},
      {{type("0")}, 7, false},
      {{type("-3")}, 7, false},
      {{type("5", IDCANCEL)}, 7, false},
      {{type("abc"), pt::closeMessageBox(), type("9")}, 9, true},
      {{type(""), pt::closeMessageBox(), type("  ", IDCANCEL)}, 9, true},
      {{type("99999999999"), pt::closeMessageBox(), type("3")}, 3, true},
  };
  int previous = 4;
  for (const Case& c : cases) {
    pt::resetModals();
    std::string opened;
    pt::ModalStep first = c.steps.front();
    // Read while the dialog is up, because the lookup skips edits that are not visible.
    first.during = [&] { opened = shownInterval(); };
    pt::queueModal(first);
    for (size_t i = 1; i < c.steps.size(); ++i) pt::queueModal(c.steps[i]);
    command(ID_SETTINGS_PROPERTY);
    EXPECT_EQ(opened, std::to_string(previous));
    EXPECT_EQ(view()->m_nInterval, c.interval);
    EXPECT_EQ(messages().size(), c.refusedOnce ? 1u : 0u);
    if (c.refusedOnce) {
      EXPECT_EQ(messages()[0], "Please enter an integer.");
    }
    // Taken from the view, not from the case, so one failed expectation does not spill into the
    // next case.
    previous = view()->m_nInterval;
  }
}

}  // namespace duvo::test::view::property
