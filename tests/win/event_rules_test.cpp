// The event rules the tool relies on: paint before tick, modal loops that keep delivering,
// accumulated invalidation, exposure without drawing, timer restarts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <thread>

#include "test_window.h"
#include "testing/platform_testing.h"
#include "win/qt_bridge.h"

using namespace duvo::test::win;
namespace pt = platform::testing;

namespace duvo::test::win::event_rules {

class EventRules : public ::testing::Test {
 protected:
  void TearDown() override {
    pt::setManualClock(false);
    pt::setModalScript(false);
    pt::resetModals();
  }
};

// Counts paints and erases; optionally does something in each.
struct PaintCounter {
  int paints = 0;
  int erases = 0;
  std::vector<char> events;  // 'P' paint, 'T' tick
  std::function<void()> onPaint;
  std::function<void(HWND)> onTick;

  Handler handler() {
    return [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      switch (msg) {
        case WM_PAINT: {
          PAINTSTRUCT ps;
          BeginPaint(hwnd, &ps);
          ++paints;
          events.push_back('P');
          if (onPaint) onPaint();
          EndPaint(hwnd, &ps);
          return 0;
        }
        case WM_ERASEBKGND: ++erases; return DefWindowProcA(hwnd, msg, w, l);
        case WM_TIMER:
          events.push_back('T');
          if (onTick) onTick(hwnd);
          return 0;
        default: return DefWindowProcA(hwnd, msg, w, l);
      }
    };
  }
};

void showAndSettle(HWND hwnd) {
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  QApplication::processEvents();
  pt::deliverPendingPaints();
}

TEST_F(EventRules, SlowPaintStillComesBeforeTheNextTickWithRealTimers) {
  PaintCounter counter;
  counter.onPaint = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
  counter.onTick = [](HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); };
  TestWindow window(100, 80, counter.handler());
  showAndSettle(window.hwnd());
  counter.events.clear();

  // Two timers fall due together after each slow paint: the second tick must still wait for the
  // paint that the first one asked for.
  SetTimer(window.hwnd(), 1, 20, nullptr);
  SetTimer(window.hwnd(), 2, 20, nullptr);
  pumpUntil([&] { return counter.events.size() >= 12; });
  KillTimer(window.hwnd(), 1);
  KillTimer(window.hwnd(), 2);

  ASSERT_GE(counter.events.size(), 6u);
  // Every tick asked for a paint, so no two ticks may follow each other without one between.
  for (size_t i = 1; i < counter.events.size(); ++i)
    EXPECT_FALSE(counter.events[i] == 'T' && counter.events[i - 1] == 'T') << "at " << i;
}

TEST_F(EventRules, ManualClockKeepsPaintBeforeTickAndRestartsAReSetTimer) {
  pt::setManualClock(true);
  PaintCounter counter;
  counter.onTick = [](HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); };
  TestWindow window(50, 50, counter.handler());
  showAndSettle(window.hwnd());
  counter.events.clear();

  SetTimer(window.hwnd(), 1, 33, nullptr);
  pt::advanceClock(20);
  SetTimer(window.hwnd(), 1, 33, nullptr);  // restarts: next tick at 53, not 33
  pt::advanceClock(32);
  EXPECT_TRUE(counter.events.empty());
  pt::advanceClock(1);
  EXPECT_EQ(std::string(counter.events.begin(), counter.events.end()), "TP");
  pt::advanceClock(66);
  EXPECT_EQ(std::string(counter.events.begin(), counter.events.end()), "TPTPTP");

  KillTimer(window.hwnd(), 1);
  EXPECT_FALSE(KillTimer(window.hwnd(), 1));  // killing a stopped timer does nothing
  pt::advanceClock(100);
  EXPECT_EQ(counter.events.size(), 6u);
}

TEST_F(EventRules, TimersEndWithTheirWindow) {
  pt::setManualClock(true);
  PaintCounter counter;
  auto window = std::make_unique<TestWindow>(50, 50, counter.handler());
  SetTimer(window->hwnd(), 7, 33, nullptr);
  window.reset();
  pt::advanceClock(200);
  EXPECT_TRUE(counter.events.empty());
}

TEST_F(EventRules, TwoInvalidationsOneWithEraseGiveOnePaintWithErase) {
  PaintCounter counter;
  TestWindow window(120, 90, counter.handler());
  showAndSettle(window.hwnd());
  counter.paints = counter.erases = 0;

  RECT a{0, 0, 10, 10};
  InvalidateRect(window.hwnd(), &a, FALSE);
  InvalidateRect(window.hwnd(), nullptr, TRUE);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(counter.erases, 1);

  InvalidateRect(window.hwnd(), &a, FALSE);
  InvalidateRect(window.hwnd(), &a, FALSE);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);
  EXPECT_EQ(counter.erases, 1);  // nobody asked for an erase this time
}

TEST_F(EventRules, ExposureShowsTheSurfaceWithoutPaintHandling) {
  PaintCounter counter;
  TestWindow window(80, 60, counter.handler());
  showAndSettle(window.hwnd());
  EXPECT_EQ(counter.paints, 1);  // the first showing paints

  QWidget* widget = platform::win::widgetOf(window.hwnd());
  widget->repaint();  // the system redrawing the window
  widget->hide();
  widget->show();  // uncovered again
  widget->showMinimized();
  widget->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);

  widget->resize(100, 70);  // a size change of a redraw-on-size window does paint
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);
}

TEST_F(EventRules, MessageBoxKeepsOtherWindowsTickingAndDisablesItsOwner) {
  PaintCounter owner;
  PaintCounter other;
  TestWindow ownerWindow(80, 60, owner.handler());
  TestWindow otherWindow(80, 60, other.handler());
  showAndSettle(ownerWindow.hwnd());
  showAndSettle(otherWindow.hwnd());
  other.events.clear();
  bool ownerDisabledDuringTick = false;
  other.onTick = [&](HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    ownerDisabledDuringTick = !IsWindowEnabled(ownerWindow.hwnd());
  };
  SetTimer(otherWindow.hwnd(), 1, 20, nullptr);

  // A real modal loop: the box is closed by a click once the other window has had five ticks and
  // five paints inside it, or after 10 s whatever happened (a loaded machine is slow, not wrong).
  auto ticksAndPaints = [&] {
    return std::count(other.events.begin(), other.events.end(), 'T') >= 5 &&
           std::count(other.events.begin(), other.events.end(), 'P') >= 5;
  };
  QElapsedTimer waited;
  waited.start();
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!ticksAndPaints() && waited.elapsed() < 10000) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->button(QMessageBox::Ok)->click();
  });
  closer.start(20);
  const int result = MessageBoxA(ownerWindow.hwnd(), "テスト", "エラー", MB_OK);
  closer.stop();
  KillTimer(otherWindow.hwnd(), 1);

  EXPECT_EQ(result, IDOK);
  EXPECT_GE(std::count(other.events.begin(), other.events.end(), 'T'), 5);
  EXPECT_GE(std::count(other.events.begin(), other.events.end(), 'P'), 5);
  EXPECT_TRUE(ownerDisabledDuringTick);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow.hwnd()));  // enabled again afterwards
}

TEST_F(EventRules, ScriptedMessageBoxLetsManualTimePassInside) {
  pt::setManualClock(true);
  pt::setModalScript(true);
  PaintCounter other;
  TestWindow ownerWindow(80, 60);
  TestWindow otherWindow(80, 60, other.handler());
  other.onTick = [](HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); };
  SetTimer(otherWindow.hwnd(), 1, 33, nullptr);

  pt::queueModal(pt::closeMessageBox(IDOK, 100));
  EXPECT_EQ(MessageBoxA(ownerWindow.hwnd(), "本文", "見出し", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(std::count(other.events.begin(), other.events.end(), 'T'), 3);
  ASSERT_EQ(pt::modalLog().size(), 1u);
  EXPECT_EQ(pt::modalLog()[0].text, "本文");
  EXPECT_EQ(pt::modalLog()[0].title, "見出し");
  EXPECT_EQ(pt::modalLog()[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_TRUE(pt::modalLog()[0].ownerDisabled);
  EXPECT_TRUE(pt::scriptErrors().empty());

  // With no answer queued the modal is cancelled and the test is told.
  MessageBoxA(nullptr, "unexpected", "x", MB_OK);
  EXPECT_EQ(pt::scriptErrors().size(), 1u);
}

TEST_F(EventRules, ScriptedAnswerForAnotherKindOfModalCancelsItAndIsReported) {
  pt::setModalScript(true);
  pt::queueModal(pt::chooseFile("a.avi"));
  EXPECT_EQ(MessageBoxA(nullptr, "本文", "見出し", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(pt::pendingModalSteps(), 0u);
  ASSERT_EQ(pt::scriptErrors().size(), 1u);
  EXPECT_EQ(pt::scriptErrors()[0], "expected a FileDialog, got a MessageBox: 見出し");
  ASSERT_EQ(pt::modalLog().size(), 1u);
  EXPECT_EQ(pt::modalLog()[0].kind, pt::ModalKind::Message);
  EXPECT_EQ(pt::modalLog()[0].result, QDialog::Rejected);
}

}  // namespace duvo::test::win::event_rules
