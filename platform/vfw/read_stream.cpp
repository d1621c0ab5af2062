/*
 * Answers the AVIFile calls for a stream's image format and for its decoded images. In both, a
 * null buffer asks for the size alone, so a caller can measure before it allocates.
 */
#include "vfw/read_stream.h"

#include <algorithm>
#include <cstring>

#include "vfw/avi_result.h"
#include "vfw/dib_header.h"

namespace platform::vfw {

// The decoded image has one format for the whole stream, so the position does not matter.
HRESULT ReadStream::readFormat(LONG, void* format, LONG* formatSize) {
  if (!formatSize) return AVIERR_BADPARAM;
  const LONG size = sizeof(BITMAPINFOHEADER);
  if (format) {
    if (*formatSize < 0) return AVIERR_BADPARAM;
    const BITMAPINFOHEADER header = bgr24Header(m_reader.width(), m_reader.height());
    // A short buffer gets the front of the header and still AVIERR_OK; the size set below tells
    // the caller: 16 bytes given, 40 reported.
    std::memcpy(format, &header, static_cast<size_t>(std::min(*formatSize, size)));
  }
  *formatSize = size;
  return AVIERR_OK;
}

HRESULT ReadStream::read(LONG start, void* buffer, LONG bufferSize, LONG* bytesRead) {
  const LONG imageBytes = static_cast<LONG>(m_reader.imageBytes());
  if (!buffer) {
    if (bytesRead) *bytesRead = imageBytes;
    return AVIERR_OK;
  }
  if (bufferSize < imageBytes) return AVIERR_BUFFERTOOSMALL;
  const HRESULT result = aviResult(m_reader.read(start, static_cast<uint8_t*>(buffer)));
  if (bytesRead) *bytesRead = result == AVIERR_OK ? imageBytes : 0;
  return result;
}

}  // namespace platform::vfw
