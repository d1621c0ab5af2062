/*
 * Builds the chooser's widgets and translates between them and a CompressorState. List rows run
 * parallel to m_offered, so a row number is also the index of its compressor; filling the list,
 * setChoice and selected rely on that. A row change leads to onSelectionChanged, which enables OK
 * and the quality to suit, and choice reads the widgets back in the units that setChoice takes.
 */
#include "vfw/compressor_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platform::vfw {

namespace {

// A check box that switches the spin box beside it, with the unit after it.
QWidget* optionalValueRow(QCheckBox* check, QSpinBox* spin, const char* unit) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout belongs to row, so the widgets added to it become children of row and are deleted
  // with it.
  layout->addWidget(check);
  layout->addWidget(spin);
  layout->addWidget(new QLabel(QString::fromUtf8(unit)));
  layout->addStretch();
  // A new check box is unchecked and toggled fires only on a change, so the matching disabled
  // state has to be set by hand.
  spin->setEnabled(false);
  QObject::connect(check, &QCheckBox::toggled, spin, &QSpinBox::setEnabled);
  return row;
}

}  // namespace

CompressorDialog::CompressorDialog(QWidget* parent, const char* title,
                                   std::vector<const media::CompressorInfo*> offered, bool keyFrameBox,
                                   bool dataRateBox)
    : QDialog(parent), m_offered(std::move(offered)) {
  setWindowTitle(QString::fromUtf8(title));
  auto* layout = new QVBoxLayout(this);

  auto* listLabel = new QLabel(QString::fromUtf8("圧縮プログラム(&C):"));
  m_list = new QListWidget;
  for (const media::CompressorInfo* info : m_offered) m_list->addItem(QString::fromStdString(info->label()));
  listLabel->setBuddy(m_list);
  layout->addWidget(listLabel);
  layout->addWidget(m_list);

  auto* form = new QFormLayout;
  m_quality = new QSpinBox;
  // Qt shows the special text at the minimum of the range, so -1 must stay the lowest value.
  m_quality->setRange(-1, 100);
  m_quality->setSpecialValueText(QString::fromUtf8("既定"));  // -1: the compressor's default
  m_quality->setValue(-1);
  form->addRow(QString::fromUtf8("圧縮の品質(&Q):"), m_quality);

  // Without the box its pointers stay null, which setChoice and choice test before using them.
  if (keyFrameBox) {
    m_keyFrameCheck = new QCheckBox(QString::fromUtf8("キーフレーム(&K)"));
    m_keyFrameEvery = new QSpinBox;
    m_keyFrameEvery->setRange(1, 100000);
    m_keyFrameEvery->setValue(15);
    form->addRow(optionalValueRow(m_keyFrameCheck, m_keyFrameEvery, "フレームごと"));
  }
  if (dataRateBox) {
    m_dataRateCheck = new QCheckBox(QString::fromUtf8("データレート(&D)"));
    m_dataRate = new QSpinBox;
    m_dataRate->setRange(1, 2000000);
    m_dataRate->setValue(300);
    form->addRow(optionalValueRow(m_dataRateCheck, m_dataRate, "KB/秒"));
  }
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox;
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected only now because the slot uses m_ok and m_quality, which must exist before the first
  // row change.
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { onSelectionChanged(); });
  if (!m_offered.empty()) m_list->setCurrentRow(0);
  // An empty list signals no row change, so this call is what disables OK and the quality then.
  onSelectionChanged();
}

void CompressorDialog::onSelectionChanged() {
  const media::CompressorInfo* info = selected();
  m_ok->setEnabled(info != nullptr);
  // Quality is offered only where the compressor has a quality to set.
  m_quality->setEnabled(info && info->quality != media::QualityControl::None);
}

const media::CompressorInfo* CompressorDialog::selected() const {
  // The row is -1 when nothing is current, which gives nullptr.
  const int row = m_list->currentRow();
  return row >= 0 && row < static_cast<int>(m_offered.size()) ? m_offered[row] : nullptr;
}

void CompressorDialog::setChoice(const CompressorState& choice) {
  // A handler that matches nothing on offer leaves the current row as it was.
  for (size_t i = 0; i < m_offered.size(); ++i)
    if (media::findCompressor(choice.handler) == m_offered[i]) m_list->setCurrentRow(static_cast<int>(i));
  // The state counts to 10000 and the spin box in whole percent: 7550 shows as 75, 20000 is capped
  // to 100, and any negative value becomes -1.
  m_quality->setValue(choice.quality < 0 ? -1 : static_cast<int>(std::min<LONG>(choice.quality, 10000) / 100));
  if (m_keyFrameCheck) {
    m_keyFrameCheck->setChecked(choice.keyFrameEvery > 0);
    // For 0 the number is left alone, so a fresh dialog still proposes 15 once the box is ticked.
    if (choice.keyFrameEvery > 0) m_keyFrameEvery->setValue(choice.keyFrameEvery);
  }
  if (m_dataRateCheck) {
    m_dataRateCheck->setChecked(choice.dataRateKB > 0);
    if (choice.dataRateKB > 0) m_dataRate->setValue(choice.dataRateKB);
  }
}

CompressorState CompressorDialog::choice() const {
  CompressorState state{};
  const media::CompressorInfo* info = selected();
  state.handler = info ? info->handler : 0;
  // Back to the larger scale: 75 gives 7500, so a 7550 set earlier returns as 7500.
  state.quality = m_quality->value() < 0 ? ICQUALITY_DEFAULT : m_quality->value() * 100;
  state.keyFrameEvery = m_keyFrameCheck && m_keyFrameCheck->isChecked() ? m_keyFrameEvery->value() : 0;
  state.dataRateKB = m_dataRateCheck && m_dataRateCheck->isChecked() ? m_dataRate->value() : 0;
  return state;
}

std::string CompressorDialog::offeredText() const {
  std::string text;
  for (const media::CompressorInfo* info : m_offered) text += info->label() + "\n";
  return text;
}

}  // namespace platform::vfw
