/*
 * Brackets each recorder test between a snapshot and a comparison of the platform's live-object
 * counts. SetUp takes the baselines once the library hold and the window exist, and TearDown
 * compares against them before giving either back. In between, the helpers queue modal answers,
 * start recordings, feed the canvas and check what the modals logged, all through the one record
 * in g_pRecorder.
 */
#include "recorder_fixture.h"

#include <cstring>

#include "testing/media_objects.h"

using namespace platform::testing;

namespace duvo::test::recorder {

// The array reference accepts exactly four characters plus the terminating null, so a short code
// must be padded: "DIB " compiles, "DIB" does not.
uint32_t fourcc(const char (&code)[5]) { return mmioFOURCC(code[0], code[1], code[2], code[3]); }

void RecorderTest::SetUp() {
  m_modals.emplace();
  // The view holds the library for its whole life; the recorder never gives that hold back.
  AVIFileInit();
  m_initBefore = aviFileInitCount();
  m_window = std::make_unique<duvo::test::win::TestWindow>(320, 240);
  ASSERT_NE(m_window->hwnd(), nullptr);
  // Taken after the window is created, so anything the window itself holds is part of the
  // baseline.
  m_gdiBefore = liveGdiObjectCount();
  g_pRecorder = new CAviRecorder;
}

void RecorderTest::TearDown() {
  // The end of a run: release, destroy (which releases once more), clear both globals.
  EndAviRecording(g_pRecorder);
  delete g_pRecorder;
  g_pRecorder = nullptr;
  g_hCanvasDC = nullptr;

  EXPECT_EQ(openAviStreamCount(), 0u);
  EXPECT_EQ(openAviFileCount(), 0u);
  EXPECT_EQ(unfinishedMovieWriterCount(), 0u);
  EXPECT_EQ(openCompressorCount(), 0u);
  EXPECT_EQ(aviFileInitCount(), m_initBefore);
  // With a baseline of 5 and one allowed leak, exactly 6 must be live; 5 fails too.
  EXPECT_EQ(liveGdiObjectCount(), m_gdiBefore + m_gdiLeakAllowed);
  for (const std::string& problem : m_modals->problems()) ADD_FAILURE() << problem;

  m_window.reset();
  AVIFileExit();
  m_modals.reset();
}

HDC RecorderTest::begin(const std::string& path, int width, int height, ModalStep choice, bool answerErrorBox) {
  // Answers are queued before the call, in the order the modals appear: chooser first, then the
  // error box.
  queueModal(std::move(choice));
  if (answerErrorBox) queueModal(closeMessageBox());
  return BeginAviRecording(path.c_str(), width, window(), height);
}

HDC RecorderTest::beginUncompressed(const std::string& path, int width, int height) {
  return begin(path, width, height, chooseCompressor(fourcc("DIB ")));
}

BOOL RecorderTest::writeImage(const duvo::test::DibImage& image) {
  if (recorder().m_pBits) {
    EXPECT_EQ(image.bytes.size(), recorder().m_nImageSize);
    std::memcpy(recorder().m_pBits, image.bytes.data(), image.bytes.size());
  }
  return WriteAviFrame();
}

std::vector<ModalRecord> RecorderTest::modalsOf(ModalKind kind) const {
  std::vector<ModalRecord> found;
  for (const ModalRecord& record : modalLog())
    if (record.kind == kind) found.push_back(record);
  return found;
}

void RecorderTest::expectOneErrorBox(const std::string& text) const {
  const std::vector<ModalRecord> boxes = modalsOf(ModalKind::Message);
  // Stops this helper before boxes[0] is read when no box was shown; the calling test carries on.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].title, kErrorCaption);
  EXPECT_EQ(boxes[0].style, static_cast<unsigned>(MB_OK));
  EXPECT_EQ(boxes[0].owner, window());
  EXPECT_TRUE(boxes[0].ownerDisabled);
}

void RecorderTest::expectHoldsNoRecording() const {
  const CAviRecorder& r = *g_pRecorder;
  EXPECT_EQ(r.m_pStream, nullptr);
  EXPECT_EQ(r.m_pCompressedStream, nullptr);
  EXPECT_EQ(r.m_pFile, nullptr);
  EXPECT_EQ(r.m_hMemDC, nullptr);
  EXPECT_EQ(r.m_hBitmap, nullptr);
  EXPECT_EQ(r.m_pBits, nullptr);
  EXPECT_EQ(r.m_lFrameCount, 0);
  EXPECT_EQ(openAviStreamCount(), 0u);
  EXPECT_EQ(openAviFileCount(), 0u);
  // Compared with the baseline, not zero, because SetUp's own hold is still open.
  EXPECT_EQ(aviFileInitCount(), m_initBefore);
}

}  // namespace duvo::test::recorder
