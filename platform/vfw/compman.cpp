// The compressor manager's calls.
#include <cstring>
#include <vector>

#include "vfw/compman.h"
#include "vfw/compressor.h"
#include "vfw/compressor_dialog.h"
#include "vfw/dib_header.h"
#include "vfw/live_handles.h"
#include "win/modal.h"
#include "win/msgbox.h"
#include "win/qt_bridge.h"

using namespace platform::vfw;

namespace {

// The compressors that take this input: all of them for no input, none for an input that is
// not a 24-bit image.
std::vector<const media::CompressorInfo*> compressorsFor(const void* inputFormat) {
  std::vector<const media::CompressorInfo*> offered;
  BITMAPINFOHEADER header{};
  if (inputFormat) {
    std::memcpy(&header, inputFormat, sizeof header);
    if (!isBgr24Header(header)) return offered;
  }
  const int width = header.biWidth;
  const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  for (const media::CompressorInfo& info : media::compressorCatalogue())
    if (!inputFormat || media::compressorAccepts(info, width, height)) offered.push_back(&info);
  return offered;
}

// The chooser as a modal. OK takes the picked compressor only if it is on offer: a user can pick
// no other, and can then only cancel.
class ChooserModal final : public platform::win::CompressorModal {
 public:
  ChooserModal(CompressorDialog& dialog, std::string title) : m_dialog(dialog), m_title(std::move(title)) {}
  QDialog& dialog() override { return m_dialog; }
  platform::win::ModalDescription description() const override {
    return {platform::win::ModalKind::Compressor, m_title, m_dialog.offeredText(), 0};
  }
  void pick(DWORD handler, LONG quality, LONG keyFrameEvery, LONG dataRateKB) override {
    m_dialog.setChoice(CompressorState{handler, quality, keyFrameEvery, dataRateKB});
    m_picked = handler;
  }
  void press(int id) override {
    const bool offered = m_dialog.selected() && media::findCompressor(m_picked) == m_dialog.selected();
    m_dialog.done(id == IDOK && offered ? QDialog::Accepted : QDialog::Rejected);
  }

 private:
  CompressorDialog& m_dialog;
  std::string m_title;
  DWORD m_picked = 0;
};

}  // namespace

BOOL ICCompressorChoose(HWND owner, UINT flags, LPVOID inputFormat, LPVOID, COMPVARS* cv, LPSTR title) {
  if (!cv || cv->cbSize != static_cast<LONG>(sizeof(COMPVARS))) return FALSE;
  platform::win::ensureApplication();
  CompressorState initial{media::kFourccDib, ICQUALITY_DEFAULT, 0, 0};
  if (cv->dwFlags & ICMF_COMPVARS_VALID) initial = CompressorState{cv->fccHandler, cv->lQ, cv->lKey, cv->lDataRate};

  const char* shownTitle = title ? title : "圧縮プログラム";
  QWidget* ownerWidget = platform::win::widgetOf(platform::win::topLevelOf(owner));
  CompressorDialog dialog(ownerWidget, shownTitle, compressorsFor(inputFormat), (flags & ICMF_CHOOSE_KEYFRAME) != 0,
                          (flags & ICMF_CHOOSE_DATARATE) != 0);
  dialog.setChoice(initial);

  ChooserModal modal(dialog, shownTitle);
  const int result = platform::win::runModal(modal, owner);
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

size_t platform::vfw::openCompressorCount() { return Compressor::liveCount(); }
