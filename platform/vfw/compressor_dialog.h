// The compressor chooser: a list of the compressors on offer, the quality, and, when asked,
// the key-frame rate and the data rate. Standard widgets only, so that screen readers see them.
// Internal.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "media/output/output.h"
#include "vfw/compressor.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace platform::vfw {

class CompressorDialog : public QDialog {
 public:
  CompressorDialog(QWidget* parent, const char* title, std::vector<const media::CompressorInfo*> offered,
                   bool keyFrameBox, bool dataRateBox);

  // Shows a choice: the compressor (if offered), quality 0..10000 or -1, key frame every N
  // frames (0: off) and the data rate in KB/s (0: off).
  void setChoice(const CompressorState& choice);
  // The choice shown; nullptr compressor when none is selected.
  const media::CompressorInfo* selected() const;
  CompressorState choice() const;
  std::string offeredText() const;  // one label a line

 private:
  void onSelectionChanged();

  std::vector<const media::CompressorInfo*> m_offered;
  QListWidget* m_list = nullptr;
  QSpinBox* m_quality = nullptr;
  QCheckBox* m_keyFrameCheck = nullptr;
  QSpinBox* m_keyFrameEvery = nullptr;
  QCheckBox* m_dataRateCheck = nullptr;
  QSpinBox* m_dataRate = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace platform::vfw
