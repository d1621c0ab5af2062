// The compressor manager's calls.
#include <cstring>
#include <vector>

#include "vfw/compman.h"
#include "vfw/compressor.h"
#include "vfw/compressor_dialog.h"
#include "vfw/dib_format.h"
#include "vfw/vfw_testing.h"
#include "win/msgbox.h"
#include "win/qt_bridge.h"

using namespace platform::vfw;

namespace {

// The compressors that take this input: all of them for no input, none for an input that is
// not a 24-bit image.
std::vector<const CompressorInfo*> compressorsFor(const void* inputFormat) {
  std::vector<const CompressorInfo*> offered;
  BITMAPINFOHEADER header{};
  if (inputFormat) {
    std::memcpy(&header, inputFormat, sizeof header);
    if (!isBgr24Header(header)) return offered;
  }
  const int width = header.biWidth;
  const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  for (const CompressorInfo& info : compressorCatalogue())
    if (!inputFormat || compressorAccepts(info, width, height)) offered.push_back(&info);
  return offered;
}

}  // namespace

BOOL ICCompressorChoose(HWND owner, UINT flags, LPVOID inputFormat, LPVOID, COMPVARS* cv,
                        LPSTR title) {
  if (!cv || cv->cbSize != static_cast<LONG>(sizeof(COMPVARS))) return FALSE;
  platform::win::ensureApplication();
  CompressorState initial{kFourccDib, ICQUALITY_DEFAULT, 0, 0};
  if (cv->dwFlags & ICMF_COMPVARS_VALID)
    initial = CompressorState{cv->fccHandler, cv->lQ, cv->lKey, cv->lDataRate};

  const char* shownTitle = title ? title : "圧縮プログラム";
  QWidget* ownerWidget = platform::win::widgetOf(platform::win::topLevelOf(owner));
  CompressorDialog dialog(ownerWidget, shownTitle, compressorsFor(inputFormat),
                          (flags & ICMF_CHOOSE_KEYFRAME) != 0, (flags & ICMF_CHOOSE_DATARATE) != 0);
  dialog.setChoice(initial);

  platform::testing::ModalRecord record;
  record.title = shownTitle;
  record.text = dialog.offeredText();
  const int result = platform::win::runModal(
      dialog, owner, "Compressor", record, [&dialog](const platform::testing::ModalStep& step) {
        const CompressorState wanted{step.fccHandler, static_cast<LONG>(step.quality),
                                     static_cast<LONG>(step.keyFrameEvery),
                                     static_cast<LONG>(step.dataRateKB)};
        dialog.setChoice(wanted);
        // A compressor that is not on offer cannot be picked: the user can only cancel.
        const bool offered = dialog.selected() && findCompressor(step.fccHandler) == dialog.selected();
        dialog.done(step.result == IDOK && offered ? QDialog::Accepted : QDialog::Rejected);
      });
  if (result != QDialog::Accepted || !dialog.selected()) return FALSE;

  ICCompressorFree(cv);  // a choice made before is closed, not leaked
  const CompressorState chosen = dialog.choice();
  auto* compressor = new Compressor(*dialog.selected(), chosen);
  cv->dwFlags |= ICMF_COMPVARS_VALID;
  cv->hic = compressor;
  cv->fccType = ICTYPE_VIDEO;
  cv->fccHandler = chosen.handler;
  cv->lQ = chosen.quality;
  cv->lKey = chosen.keyFrameEvery;
  cv->lDataRate = chosen.dataRateKB;
  cv->lpState = compressor->state();
  cv->cbState = sizeof(CompressorState);
  return TRUE;
}

void ICCompressorFree(COMPVARS* cv) {
  if (!cv) return;
  delete Compressor::live(cv->hic);  // the state buffer goes with its compressor
  cv->hic = nullptr;
  cv->lpState = nullptr;
  cv->cbState = 0;
}

size_t platform::testing::openCompressorCount() { return Compressor::liveCount(); }
