// Starts the whole tool (as its entry does, without the message loop) with the modal script and
// the manual clock, and offers what the view's tests need: fixture sources whose pixels say
// which source and frame they are, commands sent as the menu sends them, and the view's pixels.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "res/resource.h"
#include "support/ffmpeg_peer.h"
#include "testing/platform_testing.h"
#include "view/DuvoView.h"

namespace duvo::test::view {

// The message that ends a recording run, and the view's timer period in milliseconds.
inline constexpr char kFinished[] = "録画が終了しました！";
inline constexpr int kTick = 33;

// Every pixel of frame f of source s: blue = f, green = the source's tag, red = 0x5A.
struct FrameId {
  int source = 0;  // 1 or 2, 0 when the colour is no fixture's
  int frame = -1;
};
FrameId identify(uint8_t blue, uint8_t green, uint8_t red);
FrameId identify(const duvo::test::DibImage& image);

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An uncompressed AVI of `frames` frames of the given source, numbered from `start`.
  std::string makeSource(const std::string& name, int source, int frames, int start = 0, int width = 64,
                         int height = 48);
  std::string tempPath(const std::string& name) const { return m_dir + "/" + name; }

  CDuvoView* view() const;
  HWND viewWindow() const { return view()->m_hWnd; }
  // Sends a command to the main frame as a menu item does.
  void command(UINT id);
  void loadFirst(const std::string& path);
  void loadSecond(const std::string& path);
  // What the view shows at (x, y), read back from its window.
  COLORREF pixel(int x, int y) const;
  FrameId shownFrame() const;
  // The view's top-left width x height pixels, read back from its window.
  duvo::test::DibImage shownImage(int width, int height) const;
  // Modal records of message boxes only, in order.
  std::vector<std::string> messages() const;
  bool hasPendingPaint() const;
  // The filters of the file dialog that the command opens, read while it shows; it is cancelled.
  QStringList fileDialogFilters(UINT id);

  std::string m_dir;

 private:
  std::optional<platform::testing::ScriptedModals> m_modals;
};

}  // namespace duvo::test::view
