// Test seams of the platform layer. Production code never calls these; tests use them to answer
// modal dialogs from a script, to drive window timers by a manual clock, and to make platform
// calls fail that cannot be made to fail for real.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace platform::testing {

// How the next modal is answered.
struct ModalStep {
  std::string kind;                // "MessageBox", "FileDialog", "Compressor", "Dialog"; "" fits any
  int advanceMs = 0;               // manual-clock time passing inside the modal loop first
  std::function<void()> during;    // runs inside the modal loop, after advanceMs, before the answer
  int result = 1;                  // IDOK (1) confirms, IDCANCEL (2) cancels
  std::string path;                // FileDialog: the name typed into the file name box
  std::vector<std::pair<int, std::string>> edits;  // Dialog: control id and the text typed into it
  // Compressor: the choice made in the compressor chooser.
  uint32_t fccHandler = 0;
  long quality = -1;               // 0..10000, -1 the compressor's default
  long keyFrameEvery = 0;
  long dataRateKB = 0;
};

// What a modal showed, in order of opening.
struct ModalRecord {
  std::string kind;
  std::string title;
  std::string text;      // message boxes: the message; file dialogs: the filter
  unsigned style = 0;    // message boxes: MB_* flags as shown (icon included)
  HWND owner = nullptr;
  bool ownerDisabled = false;  // the owner's top-level window was disabled while it was open
  int result = 0;
};

// While the script is on, every modal takes its answer from the queue instead of waiting for a
// user; a modal that finds the queue empty is cancelled and noted in scriptErrors().
void setModalScript(bool on);
bool modalScriptOn();
void queueModal(ModalStep step);
size_t pendingModalSteps();
const std::vector<ModalRecord>& modalLog();
std::vector<std::string> scriptErrors();
void resetModals();  // clears queue, log and errors

// Convenience steps.
ModalStep closeMessageBox(int advanceMs = 0);
ModalStep chooseFile(std::string path, int advanceMs = 0);
ModalStep cancelFile(int advanceMs = 0);
ModalStep typeIntoDialog(std::vector<std::pair<int, std::string>> edits, int button = 1);
ModalStep chooseCompressor(uint32_t fcc, long quality = -1, long keyEvery = 0, long dataRateKB = 0);
ModalStep cancelCompressor(int advanceMs = 0);

// The manual clock. While on, window timers fire only from advanceClock, in order of their due
// times; each tick is preceded by the pending paints of every window, and the paints pending at
// the end are carried out too. Turning it off stops the timers it holds.
void setManualClock(bool on);
bool manualClockOn();
void advanceClock(int ms);
int64_t clockNow();
void deliverPendingPaints();

// Fault injection: the next `times` calls of the named platform call fail as that call fails
// (GetDC, CreateCompatibleDC, ReleaseDC, CreateDIBSection, AVIMakeCompressedStream, ...).
void failNext(const std::string& call, int times = 1);
void clearFaults();
bool consumeFault(const char* call);  // for the layer itself

// Live windows, for leak checks.
size_t liveWindowCount();
size_t liveGdiObjectCount();

}  // namespace platform::testing
