/*
 * Adapts the AVI stream calls to a media::VideoTrack: arguments are checked or converted here, the
 * track takes the format and the images, and aviResult turns its outcome into an HRESULT.
 */
#include "vfw/file_stream.h"

#include <cstring>
#include <string>

#include "vfw/avi_result.h"
#include "vfw/dib_header.h"

namespace platform::vfw {

namespace {

std::string streamName(const AVISTREAMINFOA& info) {
  // The length is bounded by the array, so a name that fills szName without a terminator is not
  // read past its end.
  return std::string(info.szName, strnlen(info.szName, sizeof(info.szName)));
}

}  // namespace

// dwScale over dwRate is the duration of one sample in seconds: 1 and 30 give 1/30.
FileStream::FileStream(std::shared_ptr<media::MovieWriter> output, AVStream* stream, const AVISTREAMINFOA& info)
    : m_track(std::move(output), stream, AVRational{static_cast<int>(info.dwScale), static_cast<int>(info.dwRate)},
              streamName(info)) {}

HRESULT FileStream::setFormat(LONG, const void* format, LONG formatSize) {
  if (!format || formatSize < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return AVIERR_BADSIZE;
  media::ImageFormat image;
  if (!readBgr24Header(format, formatSize, image)) return AVIERR_BADFORMAT;
  return aviResult(m_track.setImageFormat(image));
}

HRESULT FileStream::write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) {
  // The track says what is wrong in the order the service does: no format, then a buffer too
  // small.
  const size_t size = bufferSize < 0 ? 0 : static_cast<size_t>(bufferSize);
  size_t written = 0;
  const HRESULT result =
      aviResult(m_track.writeImage(start, static_cast<const uint8_t*>(buffer), size, flags & AVIIF_KEYFRAME, &written));
  // Set on failure too, so the caller never keeps a stale count.
  if (bytesWritten) *bytesWritten = static_cast<LONG>(written);
  return result;
}

}  // namespace platform::vfw
