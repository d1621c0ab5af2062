// The record's states: empty, chosen and prepared; what each operation does in each of them,
// read back from the finished files with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "recorder_fixture.h"
#include "support/image_compare.h"
#include "support/test_images.h"
#include "testing/media_objects.h"

using namespace platform::testing;
using namespace duvo::test;
using duvo::test::recorder::fourcc;

namespace duvo::test::recorder::recorder_lifecycle {

// Drives the recorder through begin, write and release, and checks the record's fields, the
// fixture's counts of live objects and the files left behind. Plain tests walk the fresh,
// cancelled, prepared, re-prepared and failed states, and three parameterized suites vary the
// width, the sign of the height and sizes that must be refused. A recorded file is read back only
// after a release or another begin has finished it. Counts are compared with the baselines
// m_gdiBefore and m_initBefore, so what must balance is the change, not the absolute number.
std::string readAll(const std::string& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares raw bytes, so a struct passes only if its padding is zero as well as its fields.
bool allBytesZero(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// The one video stream of a finished recording.
ProbedStream probeRecording(const std::string& path) {
  const std::vector<ProbedStream> streams = probeStreams(path);
  // ASSERT macros need a void function, so a wrong count is noted as a failure here and the test
  // goes on.
  EXPECT_EQ(streams.size(), 1u) << path;
  // front() on an empty vector is undefined; an empty ProbedStream lets the caller's own checks
  // fail instead.
  return streams.empty() ? ProbedStream{} : streams.front();
}

class RecorderLifecycle : public duvo::test::recorder::RecorderTest {};

// Looks at the record before any begin, then releases it three times in a row: a release must do
// nothing to a record that holds nothing.
TEST_F(RecorderLifecycle, FreshRecordHoldsNothingAndReleasingItReleasesNothing) {
  const CAviRecorder& r = recorder();
  EXPECT_EQ(r.m_pBits, nullptr);
  EXPECT_EQ(r.m_hBitmap, nullptr);
  EXPECT_EQ(r.m_hOldBitmap, nullptr);
  EXPECT_EQ(r.m_nWidth, 0);
  EXPECT_EQ(r.m_nHeight, 0);
  EXPECT_EQ(r.m_nImageSize, 0u);
  EXPECT_FALSE(r.m_bWriteFailed);
  EXPECT_TRUE(allBytesZero(&r.m_compVars, sizeof r.m_compVars));
  EXPECT_TRUE(allBytesZero(&r.m_compOptions, sizeof r.m_compOptions));

  // The test's own hold stands for the view's: a wrong AVIFileExit would take it.
  for (int i = 0; i < 3; ++i) EndAviRecording(g_pRecorder);
  expectHoldsNoRecording();
  EXPECT_EQ(liveGdiObjectCount(), m_gdiBefore);
  EXPECT_FALSE(WriteAviFrame());
  // Neither the releases nor the refused write may show a dialog or a message; the log would hold
  // it.
  EXPECT_TRUE(modalLog().empty());
}

TEST_F(RecorderLifecycle, CancelledChoiceShowsNothingAndLeavesTheFileAlone) {
  const std::string path = file("kept.avi");
  { std::ofstream(path, std::ios::binary) << "earlier content"; }

  // The file already has content, so opening it for writing before the chooser is answered would
  // show up below as lost bytes.
  EXPECT_EQ(begin(path, 64, 48, cancelCompressor()), nullptr);

  EXPECT_EQ(readAll(path), "earlier content");
  EXPECT_FALSE(std::filesystem::exists(file("never.avi")));
  ASSERT_EQ(modalLog().size(), 1u);  // the chooser, and no message
  const ModalRecord& chooser = modalLog().front();
  EXPECT_EQ(chooser.kind, platform::testing::ModalKind::Compressor);
  EXPECT_EQ(chooser.owner, nullptr);  // shown without an owner window
  expectHoldsNoRecording();
  EXPECT_EQ(openCompressorCount(), 0u);

  // The chooser's starting point stays as it was handed over.
  const COMPVARS& cv = recorder().m_compVars;
  EXPECT_EQ(cv.cbSize, static_cast<LONG>(sizeof(COMPVARS)));
  EXPECT_EQ(cv.dwFlags, static_cast<DWORD>(ICMF_COMPVARS_VALID));
  // A FourCC is always four characters, so the three letters are padded with a space.
  EXPECT_EQ(cv.fccHandler, fourcc("DIB "));
  EXPECT_EQ(cv.lQ, ICQUALITY_DEFAULT);
  EXPECT_EQ(cv.hic, nullptr);
  EXPECT_EQ(cv.lKey, 0);
  EXPECT_EQ(cv.lDataRate, 0);

  // With the choice cancelled there is no canvas to take a frame from: the write returns false and
  // the frame count stays at 0.
  EXPECT_FALSE(WriteAviFrame());
  EXPECT_EQ(recorder().m_lFrameCount, 0);
}

TEST_F(RecorderLifecycle, PreparedRecordHoldsEverythingAndReleasingTwiceFinishesOnce) {
  const std::string path = file("out.avi");
  HDC canvas = beginUncompressed(path, 64, 48);
  ASSERT_NE(canvas, nullptr);
  const CAviRecorder& r = recorder();
  // The caller draws straight into the record's own memory DC, so the handle is of use only until
  // the release.
  EXPECT_EQ(canvas, r.m_hMemDC);
  EXPECT_NE(r.m_pFile, nullptr);
  EXPECT_NE(r.m_pStream, nullptr);
  EXPECT_NE(r.m_pCompressedStream, nullptr);
  EXPECT_NE(r.m_hBitmap, nullptr);
  EXPECT_NE(r.m_pBits, nullptr);
  EXPECT_EQ(aviFileInitCount(), m_initBefore + 1);
  EXPECT_EQ(openCompressorCount(), 1u);
  EXPECT_EQ(openAviFileCount(), 1u);

  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(writeImage(patternImage(64, 48, frame)));
    // The count goes up with each successful write: it is 1 after frame 0 and 5 after the last.
    EXPECT_EQ(r.m_lFrameCount, frame + 1);
  }
  // The file is still open-ended while frames are being added; the release below must bring this
  // count to 0.
  EXPECT_EQ(unfinishedMovieWriterCount(), 1u);

  EndAviRecording(g_pRecorder);
  expectHoldsNoRecording();
  EXPECT_EQ(openCompressorCount(), 0u);
  EXPECT_EQ(unfinishedMovieWriterCount(), 0u);
  EXPECT_EQ(liveGdiObjectCount(), m_gdiBefore);
  // Taken between the two releases, so that a second one that wrote to the file again would change
  // the bytes compared below.
  const std::string finished = readAll(path);

  EndAviRecording(g_pRecorder);
  expectHoldsNoRecording();
  EXPECT_EQ(readAll(path), finished);

  const ProbedStream stream = probeRecording(path);
  EXPECT_EQ(stream.codecType, "video");
  EXPECT_EQ(stream.title, "VIDEO");
  // ffprobe gives rates as fractions, so 30 frames a second reads "30/1".
  EXPECT_EQ(stream.frameRate, "30/1");
  EXPECT_EQ(stream.width, 64);
  EXPECT_EQ(stream.height, 48);
  EXPECT_EQ(stream.frames, 5);
  StoredFormat stored;
  ASSERT_TRUE(readStoredFormat(path, stored));
  EXPECT_EQ(stored.height, 48);  // bottom-up
  EXPECT_EQ(stored.bitCount, 24);
  const std::vector<DibImage> frames = decodeWithFfmpeg(path);
  // The loop below indexes frames up to 4, so a short decode has to stop the test here.
  ASSERT_EQ(frames.size(), 5u);
  for (int frame = 0; frame < 5; ++frame)
    EXPECT_TRUE(samePixels(frames[frame], patternImage(64, 48, frame))) << "frame " << frame;
}

TEST_F(RecorderLifecycle, PreparingAPreparedRecordFinishesTheFirstFileAndStartsAtSampleZero) {
  const std::string first = file("first.avi");
  const std::string second = file("second.avi");
  ASSERT_NE(beginUncompressed(first, 32, 16), nullptr);
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(writeImage(patternImage(32, 16, frame)));

  // There is no EndAviRecording before this: begin itself has to release the earlier recording.
  ASSERT_NE(begin(second, 40, 20, chooseCompressor(fourcc("MJPG"))), nullptr);
  EXPECT_EQ(recorder().m_lFrameCount, 0);
  // Still one above the baseline, not two: the first recording's initialisation was given back
  // before the second took its own.
  EXPECT_EQ(aviFileInitCount(), m_initBefore + 1);
  EXPECT_EQ(openCompressorCount(), 1u);
  EXPECT_EQ(openAviFileCount(), 1u);
  // The first file is finished before the second is begun.
  EXPECT_EQ(unfinishedMovieWriterCount(), 1u);
  EXPECT_EQ(probeRecording(first).frames, 3);
  EXPECT_EQ(decodeWithFfmpeg(first).size(), 3u);

  // Patterns 10 and 11 were not used in the first file, so a frame carried over from it could not
  // match.
  for (int frame = 10; frame < 12; ++frame) ASSERT_TRUE(writeImage(patternImage(40, 20, frame)));
  EXPECT_EQ(recorder().m_lFrameCount, 2);
  EndAviRecording(g_pRecorder);

  const ProbedStream stream = probeRecording(second);
  EXPECT_EQ(stream.codecTag, "MJPG");
  EXPECT_EQ(stream.width, 40);
  EXPECT_EQ(stream.frames, 2);
  const std::vector<DibImage> frames = decodeWithFfmpeg(second);
  ASSERT_EQ(frames.size(), 2u);
  // Motion JPEG loses detail, so the frames are compared by likeness, at least 30 dB, and not
  // pixel by pixel.
  EXPECT_GE(psnr(frames[0], patternImage(40, 20, 10)), 30.0);
  EXPECT_GE(psnr(frames[1], patternImage(40, 20, 11)), 30.0);
}

// A record whose preparation failed holds the choice only; writing to it writes nothing.
TEST_F(RecorderLifecycle, WriteOnAFailedPreparationWritesNothing) {
  // Armed before begin, so that the failure falls within the preparation; the compressor counted
  // below shows that the choice had already been made.
  failNext(fault::kGetDC);
  EXPECT_EQ(begin(file("failed.avi"), 32, 16, chooseCompressor(fourcc("DIB ")), true), nullptr);
  EXPECT_EQ(openCompressorCount(), 1u);  // the choice stays until the record is released
  EXPECT_FALSE(WriteAviFrame());
  EXPECT_EQ(recorder().m_lFrameCount, 0);
  // A write refused for want of a canvas is not recorded as a failed write.
  EXPECT_FALSE(recorder().m_bWriteFailed);
  EndAviRecording(g_pRecorder);
  EXPECT_EQ(openCompressorCount(), 0u);
  // The failed preparation must give back its initialisation too, or the count would stay above
  // the baseline.
  EXPECT_EQ(aviFileInitCount(), m_initBefore);
}

// The expected rowBytes is width times 3 bytes, rounded up to a multiple of 4: a width of 3 gives
// 9, stored as 12, and a width of 5 gives 15, stored as 16.
struct RowCase {
  int width;
  int height;
  DWORD rowBytes;
};

class RecorderRowSize : public duvo::test::recorder::RecorderTest, public ::testing::WithParamInterface<RowCase> {};

// The image size decides how much of the canvas each write hands over: a wrong one shows as
// sheared or short frames in the file.
TEST_P(RecorderRowSize, ImageSizeIsPaddedRowsTimesHeightAndRecordsExactly) {
  const RowCase c = GetParam();
  const std::string path = file("rows.avi");
  ASSERT_NE(beginUncompressed(path, c.width, c.height), nullptr);
  // For the 320 by 240 case this is 960 * 240 = 230400 bytes.
  EXPECT_EQ(recorder().m_nImageSize, c.rowBytes * c.height);
  EXPECT_EQ(recorder().m_nWidth, c.width);
  EXPECT_EQ(recorder().m_nHeight, c.height);
  ASSERT_TRUE(writeImage(patternImage(c.width, c.height, 1)));
  ASSERT_TRUE(writeImage(patternImage(c.width, c.height, 2)));
  EndAviRecording(g_pRecorder);

  const std::vector<DibImage> frames = decodeWithFfmpeg(path);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(samePixels(frames[0], patternImage(c.width, c.height, 1)));
  EXPECT_TRUE(samePixels(frames[1], patternImage(c.width, c.height, 2)));
}

// Widths 4 and 320 need no padding, 1 and 5 need one byte a row and 3 needs three. At least two
// rows are used, because the second row's place depends on the padding of the first.
INSTANTIATE_TEST_SUITE_P(Widths, RecorderRowSize,
                         ::testing::Values(RowCase{1, 2, 4}, RowCase{3, 2, 12}, RowCase{4, 2, 12}, RowCase{5, 2, 16},
                                           RowCase{320, 2, 960}, RowCase{320, 240, 960}));

// The canvas is filled through its DC (as the view copies its window into it), so a source
// stored top-down is recorded upright, at the same size, as a bottom-up image.
class RecorderOrientation : public duvo::test::recorder::RecorderTest, public ::testing::WithParamInterface<int> {};

TEST_P(RecorderOrientation, CanvasCopiedFromTheWindowIsRecordedUpright) {
  const int height = GetParam();
  // A height of -36 asks for a top-down image of 36 rows; the signed value goes to begin, and the
  // row count is used everywhere else.
  const int rows = height < 0 ? -height : height;
  const std::string path = file("upright.avi");
  HDC canvas = beginUncompressed(path, 48, height);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(recorder().m_nHeight, rows);

  // Draw a picture into the window, then copy the window into the canvas, as a paint does.
  const DibImage picture = patternImage(48, rows, 3);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 48;
  // A positive height tells GDI that the picture's bytes start with the bottom row.
  info.bmiHeader.biHeight = rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC windowDC = GetDC(window());
  // The call returns the number of scan lines it set, so anything but rows means the picture is
  // not wholly in the window.
  ASSERT_EQ(SetDIBitsToDevice(windowDC, 0, 0, 48, rows, 0, 0, 0, rows, picture.bytes.data(), &info, DIB_RGB_COLORS),
            rows);
  // Device coordinates run downwards from the top in both DCs, however the bitmap's rows lie in
  // memory, so the copy needs no flipping.
  ASSERT_TRUE(BitBlt(canvas, 0, 0, 48, rows, windowDC, 0, 0, SRCCOPY));
  ReleaseDC(window(), windowDC);
  ASSERT_TRUE(WriteAviFrame());
  EndAviRecording(g_pRecorder);

  StoredFormat stored;
  ASSERT_TRUE(readStoredFormat(path, stored));
  // Positive for both parameters: a request for -36 is stored as 36 too.
  EXPECT_EQ(stored.height, rows);
  const std::vector<DibImage> frames = decodeWithFfmpeg(path);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(samePixels(frames[0], picture));
}

INSTANTIATE_TEST_SUITE_P(BottomUpAndTopDown, RecorderOrientation, ::testing::Values(36, -36));

struct RefusedSize {
  int width;
  int height;
};

class RecorderRefusedSize : public duvo::test::recorder::RecorderTest,
                            public ::testing::WithParamInterface<RefusedSize> {};

// Nothing is chosen or created for a size that cannot make a canvas: the user is told at once.
TEST_P(RecorderRefusedSize, IsRefusedBeforeAnythingIsCreated) {
  const RefusedSize c = GetParam();
  const std::string path = file("refused.avi");
  // The answer must be queued first, because the message box opens and closes inside the call
  // below.
  queueModal(closeMessageBox());
  EXPECT_EQ(BeginAviRecording(path.c_str(), c.width, window(), c.height), nullptr);
  expectOneErrorBox("この大きさの画像は録画できません。");
  EXPECT_TRUE(modalsOf(platform::testing::ModalKind::Compressor).empty());
  EXPECT_FALSE(std::filesystem::exists(path));
  expectHoldsNoRecording();
  EXPECT_EQ(openCompressorCount(), 0u);
  EXPECT_FALSE(WriteAviFrame());
}

// Negative heights as such are allowed, but INT32_MIN has no positive counterpart in 32 bits. A
// 40000 by 40000 image needs 120000 * 40000 = 4800000000 bytes, more than 32 bits can count.
INSTANTIATE_TEST_SUITE_P(Sizes, RecorderRefusedSize,
                         ::testing::Values(RefusedSize{0, 48}, RefusedSize{-64, 48}, RefusedSize{64, 0},
                                           RefusedSize{0, 0}, RefusedSize{64, INT32_MIN},
                                           // Images whose bytes do not fit one write.
                                           RefusedSize{INT32_MAX, 1}, RefusedSize{40000, 40000}));

// The refusal must not skip the release of what the record already held: the earlier file has to
// be complete, with its one frame, although no new recording starts.
TEST_F(RecorderLifecycle, RefusedSizeOnAPreparedRecordStillFinishesTheEarlierFile) {
  const std::string path = file("earlier.avi");
  ASSERT_NE(beginUncompressed(path, 16, 16), nullptr);
  ASSERT_TRUE(writeImage(patternImage(16, 16, 0)));
  queueModal(closeMessageBox());
  EXPECT_EQ(BeginAviRecording(file("refused.avi").c_str(), 16, window(), 0), nullptr);
  expectHoldsNoRecording();
  EXPECT_EQ(openCompressorCount(), 0u);
  EXPECT_EQ(probeRecording(path).frames, 1);
}

}  // namespace duvo::test::recorder::recorder_lifecycle
