// The platform layer's test support: answers modal dialogs from a script, drives window timers
// by a manual clock, makes platform calls fail that cannot be made to fail for real, and counts
// live objects for leak checks. Only tests link it; production registers none of its hooks.
// Implemented by section: modal_script.cpp, manual_clock.cpp, live_objects.cpp; faults.h has
// its own source.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "testing/faults.h"
#include "win/modal.h"
#include "win/msgbox.h"

namespace platform::testing {

using platform::win::ModalKind;
const char* nameOf(ModalKind kind);

// The answers a script gives, one type for each kind of modal.
struct CloseMessageBox {
  int button = IDOK;  // pressed when the box shows it, else the box's default button
};
struct ChooseFile {
  std::string path;  // typed into the name box, then OK
};
struct CancelFile {};
struct ChooseCompressor {
  uint32_t fccHandler = 0;
  long quality = -1;  // 0..10000, -1 the compressor's default
  long keyFrameEvery = 0;
  long dataRateKB = 0;
};
struct CancelCompressor {};
struct AnswerDialog {
  std::vector<std::pair<int, std::string>> edits;  // control id and the text typed into it
  int button = IDOK;                               // then this button is pressed
};
using ModalAnswer =
    std::variant<CloseMessageBox, ChooseFile, CancelFile, ChooseCompressor, CancelCompressor, AnswerDialog>;
ModalKind kindOf(const ModalAnswer& answer);

// How the next modal is answered.
struct ModalStep {
  ModalAnswer answer;
  int advanceMs = 0;             // manual-clock time passing inside the modal loop first
  std::function<void()> during;  // runs inside the modal loop, after advanceMs, before the answer
};

// What a modal showed, in order of opening.
struct ModalRecord {
  ModalKind kind = ModalKind::Dialog;
  std::string title;
  std::string text;    // message boxes: the message; file dialogs: the filter
  unsigned style = 0;  // message boxes: MB_* flags as shown (icon included)
  HWND owner = nullptr;
  bool ownerDisabled = false;  // the owner's top-level window was disabled while it was open
  int result = 0;
};

// While the script is on, every modal takes its answer from the queue instead of waiting for a
// user; a modal that finds the queue empty, or an answer for another kind of modal, is cancelled
// and noted in scriptErrors(). Modals are logged whether the script is on or not.
void setModalScript(bool on);
void queueModal(ModalStep step);
size_t pendingModalSteps();
const std::vector<ModalRecord>& modalLog();
std::vector<std::string> scriptErrors();
void resetModals();  // clears queue, log and errors

// A test's scripted modals: while the guard lives the script is on, starting from an empty queue
// and log with no fault armed; at its end all of that is cleared again and the script is off.
class ScriptedModals {
 public:
  ScriptedModals();
  ~ScriptedModals();
  ScriptedModals(const ScriptedModals&) = delete;
  ScriptedModals& operator=(const ScriptedModals&) = delete;

  // What the test got wrong: the script's errors, and answers it queued that no modal took.
  std::vector<std::string> problems() const;
};

// Convenience steps.
ModalStep closeMessageBox(int button = IDOK, int advanceMs = 0);
ModalStep chooseFile(std::string path, int advanceMs = 0);
ModalStep cancelFile(int advanceMs = 0);
ModalStep typeIntoDialog(std::vector<std::pair<int, std::string>> edits, int button = IDOK);
ModalStep chooseCompressor(uint32_t fcc, long quality = -1, long keyEvery = 0, long dataRateKB = 0);
ModalStep cancelCompressor(int advanceMs = 0);

// The manual clock. While on, window timers fire only from advanceClock, in order of their due
// times (ties in order of setting); each tick is preceded by the pending paints of every window,
// and the paints pending at the end are carried out too. Turning it on or off stops every timer.
void setManualClock(bool on);
void advanceClock(int ms);
void deliverPendingPaints();

// Live windows and device contexts with their objects, for leak checks.
size_t liveWindowCount();
size_t liveGdiObjectCount();

}  // namespace platform::testing
