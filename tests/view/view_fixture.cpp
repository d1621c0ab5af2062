/*
 * Runs the application in-process for the view's tests: SetUp starts it under scripted modals and
 * a manual clock, and commands reach the main frame as synchronous WM_COMMAND messages. Results
 * come back as window pixels or modal records. Source files carry their source and frame number in
 * the pixel colours, which identify() decodes from what the window shows. A dialog's answer has to
 * be queued before the command that opens it.
 */
#include "view_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <cstdlib>
#include <filesystem>

#include "app/Duvo.h"
#include "support/avi_builder.h"
#include "testing/framework_testing.h"
#include "testing/media_objects.h"
#include "testing/platform_testing.h"

namespace pt = platform::testing;

namespace duvo::test::view {

// Green value by source number; entry 0 only pads the index. 60 and 180 sit mid-range in
// identify(), so a drift of up to 19 still matches.
const uint8_t kSourceTag[3] = {0, 60, 180};
const uint8_t kRed = 0x5A;

FrameId identify(uint8_t blue, uint8_t green, uint8_t red) {
  FrameId id;
  // Accepts red from 87 to 93; any other colour, such as a white background, returns source 0 and
  // frame -1.
  if (red < kRed - 3 || red > kRed + 3) return id;
  if (green > 40 && green < 80) id.source = 1;
  if (green > 160 && green < 200) id.source = 2;
  // Blue has no tolerance: a drift of one reads as the neighbouring frame.
  if (id.source) id.frame = blue;
  return id;
}

FrameId identify(const duvo::test::DibImage& image) {
  const uint8_t* p = image.pixel(image.width / 2, image.height / 2);
  return identify(p[0], p[1], p[2]);
}

void ViewTest::SetUp() {
  char pattern[] = "/tmp/duvo-view-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern must be a writable array.
  m_dir = mkdtemp(pattern);
  m_modals.emplace();
  pt::setManualClock(true);
  platform::testing::setCommandLine({"duvo"});
  theApp.SetAppNameFromResources();
  ASSERT_TRUE(theApp.InitInstance());
  ASSERT_NE(view(), nullptr);
  pt::deliverPendingPaints();
}

void ViewTest::TearDown() {
  // Problems are collected before the script object is reset, and as non-fatal failures, so the
  // rest of the teardown still runs.
  for (const std::string& problem : m_modals->problems()) ADD_FAILURE() << problem;
  platform::testing::tearDownApplication();
  // The view gave back every stream and its library use with its window.
  EXPECT_EQ(pt::openAviStreamCount(), 0u);
  EXPECT_EQ(pt::aviFileInitCount(), 0);
  m_modals.reset();
  pt::setManualClock(false);
  std::filesystem::remove_all(m_dir);
}

std::string ViewTest::makeSource(const std::string& name, int source, int frames, int start, int width, int height) {
  duvo::test::AviLayout layout;
  layout.width = width;
  layout.height = height;
  layout.start = static_cast<uint32_t>(start);
  const size_t rowBytes = static_cast<size_t>(DibRowBytes(width, 24));
  const uint32_t imageSize = static_cast<uint32_t>(rowBytes * height);
  layout.format = duvo::test::bitmapFormat(width, height, 24, 0, imageSize);
  for (int f = 0; f < frames; ++f) {
    duvo::test::AviChunk chunk;
    chunk.data.assign(imageSize, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &chunk.data[y * rowBytes + x * 3];
        // Blue is the frame number modulo 256: start 10, f 2 gives 12, while 256 would read back
        // as 0.
        p[0] = static_cast<uint8_t>(start + f);
        p[1] = kSourceTag[source];
        p[2] = kRed;
      }
    layout.frames.push_back(std::move(chunk));
  }
  const std::string path = tempPath(name);
  EXPECT_TRUE(duvo::test::writeAvi(path, layout));
  return path;
}

CDuvoView* ViewTest::view() const {
  auto* frame = dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd);
  return frame ? dynamic_cast<CDuvoView*>(frame->GetActiveView()) : nullptr;
}

void ViewTest::command(UINT id) { ::SendMessageA(theApp.m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void ViewTest::loadFirst(const std::string& path) {
  // SendMessage returns only after the handler has run its dialog, so an answer queued later would
  // come too late.
  pt::queueModal(pt::chooseFile(path));
  command(ID_FILE_LOAD_FIRST);
}

void ViewTest::loadSecond(const std::string& path) {
  pt::queueModal(pt::chooseFile(path));
  command(ID_FILE_LOAD_SECOND);
}

COLORREF ViewTest::pixel(int x, int y) const {
  HDC dc = ::GetDC(viewWindow());
  const COLORREF color = ::GetPixel(dc, x, y);
  ::ReleaseDC(viewWindow(), dc);
  return color;
}

FrameId ViewTest::shownFrame() const {
  // Fixture frames are one flat colour, so any point inside the drawn image identifies them.
  const COLORREF c = pixel(5, 5);
  return identify(GetBValue(c), GetGValue(c), GetRValue(c));
}

duvo::test::DibImage ViewTest::shownImage(int width, int height) const {
  duvo::test::DibImage image = duvo::test::makeDibImage(width, height);
  HDC dc = ::GetDC(viewWindow());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      uint8_t* p = image.pixel(x, y);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  ::ReleaseDC(viewWindow(), dc);
  return image;
}

QStringList ViewTest::fileDialogFilters(UINT id) {
  QStringList filters;
  pt::ModalStep step = pt::cancelFile();
  // Capturing by reference works because command() returns after the dialog has ended, while
  // filters is still alive.
  step.during = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) filters = dialog->nameFilters();
  };
  pt::queueModal(step);
  command(id);
  return filters;
}

std::vector<std::string> ViewTest::messages() const {
  std::vector<std::string> texts;
  for (const auto& record : pt::modalLog())
    if (record.kind == platform::testing::ModalKind::Message) texts.push_back(record.text);
  return texts;
}

// A null rectangle only asks whether an update region exists; the query leaves it pending.
bool ViewTest::hasPendingPaint() const { return GetUpdateRect(viewWindow(), nullptr, FALSE); }

}  // namespace duvo::test::view
