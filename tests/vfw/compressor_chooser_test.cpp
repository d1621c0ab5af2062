// The compressor chooser: what it offers for an input, what a confirmed choice puts into
// COMPVARS, cancelling, freeing; and the real dialog's widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <cstring>

#include "testing/media_objects.h"
#include "testing/platform_testing.h"
#include "vfw/vfw.h"
#include "win/qt_bridge.h"

namespace duvo::test::vfw::compressor_chooser {

constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');
constexpr DWORD kDib = mmioFOURCC('D', 'I', 'B', ' ');

// A bottom-up 24-bit image, since the height is positive. The image size counts padded rows: 321
// pixels take 963 bytes, which a DIB row rounds up to 964.
BITMAPINFOHEADER input24(int width, int height) {
  return BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, static_cast<DWORD>(DibRowBytes(width, 24) * height),
                          0,  0,     0,      0};
}

// COMPVARS as the recorder sets them up before the dialog.
COMPVARS freshVars() {
  COMPVARS cv;
  // Clears any padding between the fields as well, because the cancel test compares whole
  // structures with memcmp.
  std::memset(&cv, 0, sizeof cv);
  cv.cbSize = sizeof cv;
  // Marks the fields below as holding an initial choice for the dialog.
  cv.dwFlags = ICMF_COMPVARS_VALID;
  cv.fccHandler = kDib;
  cv.lQ = ICQUALITY_DEFAULT;
  return cv;
}

// Runs the chooser against scripted answers instead of a real dialog. A test queues its answer
// first, calls ICCompressorChoose, then reads what was shown from the back of the modal log. Each
// test must also free the compressor it chose, since TearDown expects none open.
class Chooser : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::resetModals();
    platform::testing::setModalScript(true);
  }
  void TearDown() override {
    EXPECT_TRUE(platform::testing::scriptErrors().empty());
    platform::testing::setModalScript(false);
    platform::testing::resetModals();
    EXPECT_EQ(platform::testing::openCompressorCount(), 0u);
  }
  // The compressors listed for an input of this size, as the text the modal log recorded.
  // Cancelling makes the call return zero and leaves no compressor to free.
  std::string offeredFor(int width, int height) {
    platform::testing::queueModal(platform::testing::cancelCompressor());
    BITMAPINFOHEADER input = input24(width, height);
    COMPVARS cv = freshVars();
    EXPECT_FALSE(
        ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, &input, nullptr, &cv, nullptr));
    return platform::testing::modalLog().back().text;
  }
};

TEST_F(Chooser, OffersWhatTakesTheInput) {
  const std::string square = offeredFor(64, 48);
  for (const char* label : {"全フレーム 非圧縮 (DIB)", "Motion JPEG (MJPG)", "FFV1", "(HFYU)", "(ULRG)", "(FMP4)",
                            "(H264)", "Cinepak (cvid)", "Microsoft Video 1 (MSVC)"})
    EXPECT_NE(square.find(label), std::string::npos) << label << " in\n" << square;
  // Cinepak and MS Video 1 need multiples of 4; x264 needs even sizes.
  const std::string odd = offeredFor(321, 241);
  // 321 x 241 is odd both ways, so it fails the even-size rule and the multiple-of-4 rule
  // together, while the two compressors without such a rule stay on offer.
  EXPECT_NE(odd.find("(MJPG)"), std::string::npos);
  EXPECT_NE(odd.find("(DIB)"), std::string::npos);
  EXPECT_EQ(odd.find("(cvid)"), std::string::npos);
  EXPECT_EQ(odd.find("(MSVC)"), std::string::npos);
  EXPECT_EQ(odd.find("(H264)"), std::string::npos);
  // An input that is not a 24-bit image is taken by none.
  platform::testing::queueModal(platform::testing::cancelCompressor());
  BITMAPINFOHEADER eightBit = input24(64, 48);
  // Only the depth is changed, so the refusal below comes from that and not from the size, which
  // was accepted above.
  eightBit.biBitCount = 8;
  COMPVARS cv = freshVars();
  EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &eightBit, nullptr, &cv, nullptr));
  // The entry before this one had labels in it, so an empty text shows that the dialog did open,
  // with nothing to choose from.
  EXPECT_EQ(platform::testing::modalLog().back().text, "");
}

TEST_F(Chooser, ConfirmedChoiceFillsTheVariablesUntilFreed) {
  // The numbers are quality, key-frame interval and data rate, and come back below in lQ, lKey and
  // lDataRate.
  platform::testing::queueModal(platform::testing::chooseCompressor(kMjpg, 7500, 10, 500));
  BITMAPINFOHEADER input = input24(64, 48);
  COMPVARS cv = freshVars();
  ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, &input, nullptr, &cv, nullptr));
  EXPECT_EQ(cv.fccHandler, kMjpg);
  EXPECT_EQ(cv.lQ, 7500);
  EXPECT_EQ(cv.lKey, 10);
  EXPECT_EQ(cv.lDataRate, 500);
  EXPECT_NE(cv.hic, nullptr);
  EXPECT_NE(cv.lpState, nullptr);
  EXPECT_GT(cv.cbState, 0);
  EXPECT_EQ(platform::testing::openCompressorCount(), 1u);
  const platform::testing::ModalRecord& shown = platform::testing::modalLog().back();
  EXPECT_EQ(shown.title, "圧縮プログラム");
  EXPECT_EQ(shown.owner, nullptr);
  EXPECT_FALSE(shown.ownerDisabled);

  // Choosing again closes the earlier compressor instead of leaking it.
  platform::testing::queueModal(platform::testing::chooseCompressor(kDib));
  // The variables go in again without being freed, still holding the first compressor's handle. A
  // count of two afterwards would mean that handle was lost.
  ASSERT_TRUE(ICCompressorChoose(nullptr, 0, &input, nullptr, &cv, nullptr));
  EXPECT_EQ(cv.fccHandler, kDib);
  // The second answer names no quality, so the 7500 left from the first choice must be replaced
  // and not kept.
  EXPECT_EQ(cv.lQ, ICQUALITY_DEFAULT);
  EXPECT_EQ(cv.lKey, 0);  // no key-frame box without the flag
  EXPECT_EQ(platform::testing::openCompressorCount(), 1u);

  ICCompressorFree(&cv);
  EXPECT_EQ(cv.hic, nullptr);
  EXPECT_EQ(cv.lpState, nullptr);
  EXPECT_EQ(cv.cbState, 0);
  EXPECT_EQ(platform::testing::openCompressorCount(), 0u);
  ICCompressorFree(&cv);  // idempotent
  COMPVARS empty = freshVars();
  // Variables that never went through the chooser hold no handle or state, and freeing them must
  // do nothing, as with a null pointer.
  ICCompressorFree(&empty);
  ICCompressorFree(nullptr);
}

TEST_F(Chooser, CancelLeavesTheVariablesAlone) {
  BITMAPINFOHEADER input = input24(64, 48);
  COMPVARS cv = freshVars();
  const COMPVARS before = cv;
  platform::testing::queueModal(platform::testing::cancelCompressor());
  EXPECT_FALSE(ICCompressorChoose(nullptr, 3, &input, nullptr, &cv, nullptr));
  EXPECT_EQ(std::memcmp(&cv, &before, sizeof cv), 0);
  // A compressor that is not offered for this input cannot be chosen either.
  platform::testing::queueModal(platform::testing::chooseCompressor(mmioFOURCC('c', 'v', 'i', 'd')));
  BITMAPINFOHEADER odd = input24(66, 50);
  // 66 x 50 is even but leaves 2 over when divided by 4 either way, so Cinepak is not in the list.
  // The scripted choice then ends like a cancel: zero returned and the variables untouched.
  EXPECT_FALSE(ICCompressorChoose(nullptr, 3, &odd, nullptr, &cv, nullptr));
  EXPECT_EQ(std::memcmp(&cv, &before, sizeof cv), 0);
  // Variables of another size are refused without a dialog.
  cv.cbSize = 64;
  // No answer is queued for this call, because it has to return before any dialog is shown.
  EXPECT_FALSE(ICCompressorChoose(nullptr, 3, &input, nullptr, &cv, nullptr));
}

TEST_F(Chooser, OwnerIsDisabledWhileOpen) {
  platform::win::WindowSpec spec;
  spec.style = WS_OVERLAPPEDWINDOW;
  HWND owner = platform::win::createDrawingWindow(spec, 0, 0, 200, 100);
  ASSERT_NE(owner, nullptr);
  platform::testing::ModalStep step = platform::testing::chooseCompressor(kMjpg);
  bool disabledDuring = false;
  // Runs while the dialog is open, the only time the owner's disabled state can be seen. Both
  // variables are captured by reference and outlive the call below.
  step.during = [&] { disabledDuring = !IsWindowEnabled(owner); };
  platform::testing::queueModal(step);
  BITMAPINFOHEADER input = input24(64, 48);
  COMPVARS cv = freshVars();
  // The cast is needed because the title parameter is a non-const LPSTR. A title given here
  // replaces the default one that the null title gave in the test above.
  EXPECT_TRUE(ICCompressorChoose(owner, 0, &input, nullptr, &cv, const_cast<LPSTR>("録画の圧縮")));
  // The flag starts out false, so this also proves that the hook ran.
  EXPECT_TRUE(disabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(platform::testing::modalLog().back().owner, owner);
  EXPECT_EQ(platform::testing::modalLog().back().title, "録画の圧縮");
  ICCompressorFree(&cv);
  DestroyWindow(owner);
}

// The real dialog, driven through its widgets as a user would: standard Qt widgets with
// Japanese labels, the initial choice shown, the boxes only when asked for.
struct ShownDialog {
  QString title;
  QStringList items;
  QString selected;
  QStringList buttons;
  QStringList checkBoxes;
  // Keeps -2 if the dialog has no spin box, so a missing box is not mistaken for a quality.
  int qualityShown = -2;
};

// Once the chooser is open, notes what it shows into `shown` and then acts on it.
void answerRealDialog(ShownDialog& shown, std::function<void(QDialog&)> act) {
  // Must be called before ICCompressorChoose, which blocks until the dialog closes: the timer only
  // queues the work, and the dialog's own event loop then runs it. `shown` is held by reference
  // and has to live until then, while `act` is copied, so a temporary lambda will do.
  QTimer::singleShot(0, [&shown, act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      // Top-level widgets can include hidden ones and windows that are not dialogs; the first
      // visible dialog is taken to be the chooser.
      if (!dialog || !dialog->isVisible()) continue;
      shown.title = dialog->windowTitle();
      auto* list = dialog->findChild<QListWidget*>();
      for (int i = 0; list && i < list->count(); ++i) shown.items << list->item(i)->text();
      if (list && list->currentItem()) shown.selected = list->currentItem()->text();
      for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        // A QCheckBox is a QAbstractButton too, so the search returns both kinds and they are
        // sorted apart here.
        if (qobject_cast<QCheckBox*>(b))
          shown.checkBoxes << b->text();
        else
          shown.buttons << b->text();
      }
      // findChild gives the first spin box, which is the quality.
      if (auto* quality = dialog->findChild<QSpinBox*>()) shown.qualityShown = quality->value();
      // Everything is noted before this call because it usually closes the dialog, and the search
      // ends after it.
      act(*dialog);
      return;
    }
  });
}

TEST(ChooserDialog, RealWidgetsInJapanese) {
  // This test does not use the fixture, so it turns the script off itself to get the real dialog.
  platform::testing::setModalScript(false);
  BITMAPINFOHEADER input = input24(64, 48);
  COMPVARS cv = freshVars();
  // Differs from the DIB default of freshVars, so the selection checked below must come from these
  // variables.
  cv.fccHandler = kMjpg;
  cv.lQ = 8000;
  ShownDialog shown;
  answerRealDialog(shown, [](QDialog& dialog) {
    // The boxes are told apart only by their order in the dialog: quality, key frame, data rate. A
    // spin box added before or between them would shift these indexes.
    auto spins = dialog.findChildren<QSpinBox*>();
    spins.at(0)->setValue(55);  // quality
    for (auto* check : dialog.findChildren<QCheckBox*>()) check->setChecked(true);
    spins.at(1)->setValue(12);   // key frame every
    spins.at(2)->setValue(900);  // KB per second
    for (auto* b : dialog.findChildren<QAbstractButton*>())
      if (b->text() == "OK") b->click();
  });
  ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, &input, nullptr, &cv, nullptr));
  EXPECT_EQ(shown.title, QString::fromUtf8("圧縮プログラム"));
  EXPECT_EQ(shown.selected, "Motion JPEG (MJPG)");
  // The box shows hundredths of lQ: 8000 appears as 80, and the 55 entered comes back as 5500.
  EXPECT_EQ(shown.qualityShown, 80);
  EXPECT_TRUE(shown.buttons.contains("OK"));
  EXPECT_TRUE(shown.buttons.contains(QString::fromUtf8("キャンセル")));
  // Compares order as well as wording. The text keeps the & that marks the shortcut letter.
  EXPECT_EQ(shown.checkBoxes,
            (QStringList{QString::fromUtf8("キーフレーム(&K)"), QString::fromUtf8("データレート(&D)")}));
  EXPECT_EQ(cv.fccHandler, kMjpg);
  EXPECT_EQ(cv.lQ, 5500);
  EXPECT_EQ(cv.lKey, 12);
  EXPECT_EQ(cv.lDataRate, 900);
  ICCompressorFree(&cv);

  // Without the flags there are no boxes; Cancel gives zero.
  shown = ShownDialog{};
  // The lists in `shown` are appended to, so it was emptied first; otherwise the check boxes noted
  // from the first dialog would still be there.
  answerRealDialog(shown, [](QDialog& dialog) {
    for (auto* b : dialog.findChildren<QAbstractButton*>())
      if (b->text() == QString::fromUtf8("キャンセル")) b->click();
  });
  EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &input, nullptr, &cv, nullptr));
  EXPECT_TRUE(shown.checkBoxes.isEmpty());
  // The first choice was freed above and a cancelled dialog leaves nothing open, so no compressor
  // may remain.
  EXPECT_EQ(platform::testing::openCompressorCount(), 0u);
}

}  // namespace duvo::test::vfw::compressor_chooser
