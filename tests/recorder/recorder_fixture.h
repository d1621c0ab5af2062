// What the recorder's tests stand on: a real drawing window in the view's place, the view's own
// hold on the AVIFile library, the modal script answering the chooser and the message boxes,
// and a record in g_pRecorder as the record command leaves it. Every test ends by proving that
// no stream, file, compressor, device context or library hold was left behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recorder/AviRecorder.h"
#include "support/ffmpeg_peer.h"
#include "support/temp_dir.h"
#include "testing/platform_testing.h"
#include "win/test_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace duvo::test::recorder {

const char kErrorCaption[] = "エラー";

uint32_t fourcc(const char (&code)[5]);

// Keeps the leak checker from counting what a test leaks on purpose (a release that a fault
// makes fail keeps its object, as a real failure would).
class IntendedLeaks {
 public:
  explicit IntendedLeaks(bool active) : m_active(active) {
#if defined(__SANITIZE_ADDRESS__)
    if (m_active) __lsan_disable();
#endif
  }
  ~IntendedLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    if (m_active) __lsan_enable();
#endif
  }
  IntendedLeaks(const IntendedLeaks&) = delete;
  IntendedLeaks& operator=(const IntendedLeaks&) = delete;

 private:
  [[maybe_unused]] bool m_active;
};

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // BeginAviRecording on g_pRecorder with the chooser answered by `choice`, and the error box
  // closed when one is expected (an unexpected box finds no answer: a script error).
  HDC begin(const std::string& path, int width, int height, platform::testing::ModalStep choice,
            bool answerErrorBox = false);
  HDC beginUncompressed(const std::string& path, int width, int height);

  // Puts `image` into the canvas as the view's copy would, then appends it.
  BOOL writeImage(const duvo::test::DibImage& image);

  // What the modals showed so far, of one kind.
  std::vector<platform::testing::ModalRecord> modalsOf(platform::testing::ModalKind kind) const;

  // Checks that one message box was shown as the recorder shows its errors.
  void expectOneErrorBox(const std::string& text) const;

  // Checks that the record holds nothing of a recording (it may hold a compressor choice).
  void expectHoldsNoRecording() const;

  CAviRecorder& recorder() { return *g_pRecorder; }
  HWND window() const { return m_window->hwnd(); }
  std::string file(const std::string& name) const { return m_dir.file(name); }

  long m_initBefore = 0;
  size_t m_gdiBefore = 0;
  size_t m_gdiLeakAllowed = 0;  // device contexts a test's own failed release leaves behind

 private:
  duvo::test::TempDir m_dir{"duvo-recorder"};
  std::unique_ptr<duvo::test::win::TestWindow> m_window;
  std::optional<platform::testing::ScriptedModals> m_modals;
};

}  // namespace duvo::test::recorder
