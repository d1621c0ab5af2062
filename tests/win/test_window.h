// A drawing window whose procedure is a std::function, for tests of the window layer.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/windows.h"

namespace duvo::test::win {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT CALLBACK_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (handler && *handler) return (*handler)(hwnd, msg, w, l);
  return DefWindowProcA(hwnd, msg, w, l);
}

inline void registerTestClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CALLBACK_proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "DuvoTestWindow";
  RegisterClassA(&wc);
}

// Owns a top-level drawing window and its handler.
class TestWindow {
 public:
  TestWindow(int width, int height, Handler handler = {}) : m_handler(std::make_unique<Handler>()) {
    registerTestClass();
    m_hwnd = CreateWindowExA(0, "DuvoTestWindow", "test", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                             nullptr, nullptr);
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_handler.get()));
    *m_handler = std::move(handler);
  }
  ~TestWindow() {
    if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void setHandler(Handler handler) { *m_handler = std::move(handler); }
  HWND hwnd() const { return m_hwnd; }

 private:
  std::unique_ptr<Handler> m_handler;
  HWND m_hwnd = nullptr;
};

// Runs the real event loop until done() says so, or for at most maxMs: a loaded machine makes the
// loop slow, which is not what the tests look for.
template <class Done>
void pumpUntil(Done done, int maxMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < maxMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace duvo::test::win
