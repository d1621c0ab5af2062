#include "media/picture/dib_conversion.h"

#include <algorithm>
#include <cstring>

#include "media/picture/dib_format.h"
#include "media/picture/scaler.h"

namespace media {

namespace {

// The widest block, in pixels, of any of libswscale's SIMD row loops on x86 (AVX-512 included)
// and the other architectures Debian builds it for.
constexpr int kWidestSimdBlock = 64;
// Far more than any of its row loops reads past a row's end.
constexpr size_t kReadTailBytes = 1024;

// Row r of the image counted from the top, and the step to the row below, for a DIB stored
// bottom-up or top-down.
struct DibRows {
  uint8_t* top;
  int stride;
};

DibRows dibRows(uint8_t* dib, int width, int height, bool topDown) {
  const int stride = static_cast<int>(bgr24RowBytes(width));
  if (topDown) return {dib, stride};
  return {dib + static_cast<ptrdiff_t>(height - 1) * stride, -stride};
}

}  // namespace

bool swscaleTakesDibRowsInPlace(int width) { return width > 0 && width % kWidestSimdBlock == 0; }

AVFrame* StagingFrame::get(int width, int height) {
  if (m_frame && m_frame->width == width && m_frame->height == height) return m_frame.get();
  m_frame = makeFrame();
  if (!m_frame) return nullptr;
  m_frame->format = AV_PIX_FMT_BGR24;
  m_frame->width = width;
  m_frame->height = height;
  // FFmpeg's own allocation: rows aligned for its SIMD, and padding after the last row.
  if (av_frame_get_buffer(m_frame.get(), 0) < 0) {
    m_frame.reset();
    return nullptr;
  }
  return m_frame.get();
}

Status scaleIntoDib(SwsContext* scaler, const AVFrame& frame, int width, int height, uint8_t* dib,
                    StagingFrame& staging) {
  const DibRows rows = dibRows(dib, width, height, false);
  if (swscaleTakesDibRowsInPlace(width)) {
    uint8_t* planes[4] = {rows.top, nullptr, nullptr, nullptr};
    const int strides[4] = {rows.stride, 0, 0, 0};
    return scalePicture(scaler, frame, planes, strides, height) == height ? Status::Ok : Status::Internal;
  }
  AVFrame* padded = staging.get(width, height);
  if (!padded) return Status::Memory;
  if (scalePicture(scaler, frame, padded->data, padded->linesize, height) != height) return Status::Internal;
  const size_t pixelBytes = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.top + static_cast<ptrdiff_t>(y) * rows.stride,
                padded->data[0] + static_cast<ptrdiff_t>(y) * padded->linesize[0], pixelBytes);
  return Status::Ok;
}

Status scaleFromDib(SwsContext* scaler, const uint8_t* dib, int width, int height, bool topDown, AVFrame& target,
                    StagingFrame& staging) {
  // Only read here: the rows are never written through this pointer.
  const DibRows rows = dibRows(const_cast<uint8_t*>(dib), width, height, topDown);
  // Reading a little past a row's end lands in the next row in memory, which is the caller's,
  // except after the rows at the end of the buffer: those are read from a padded copy, in a
  // slice of their own. An even count keeps 4:2:0 chroma rows in one slice.
  const size_t rowBytes = bgr24RowBytes(width);
  int tailRows = static_cast<int>((kReadTailBytes + rowBytes - 1) / rowBytes);
  tailRows = std::min(height, tailRows + (tailRows & 1));
  AVFrame* padded = staging.get(width, tailRows);
  if (!padded) return Status::Memory;
  const int firstTailRow = topDown ? height - tailRows : 0;
  for (int y = 0; y < tailRows; ++y)
    std::memcpy(padded->data[0] + static_cast<ptrdiff_t>(y) * padded->linesize[0],
                rows.top + static_cast<ptrdiff_t>(firstTailRow + y) * rows.stride, static_cast<size_t>(width) * 3);

  auto slice = [&](const uint8_t* top, int stride, int y, int count) {
    if (count == 0) return 0;
    const uint8_t* planes[4] = {top, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    return sws_scale(scaler, planes, strides, y, count, target.data, target.linesize);
  };
  // Slices go in order from the top of the image.
  int produced = 0;
  if (topDown) {
    produced += slice(rows.top, rows.stride, 0, height - tailRows);
    produced += slice(padded->data[0], padded->linesize[0], firstTailRow, tailRows);
  } else {
    produced += slice(padded->data[0], padded->linesize[0], 0, tailRows);
    produced +=
        slice(rows.top + static_cast<ptrdiff_t>(tailRows) * rows.stride, rows.stride, tailRows, height - tailRows);
  }
  return produced == height ? Status::Ok : Status::Internal;
}

}  // namespace media
