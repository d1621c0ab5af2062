/*
 * Turns in-memory images into an AVI file through the AVIFile calls, and makes the numbered image
 * sequences to feed it. The handles pass from openMovie through appendImage to releaseMovie, and
 * writeMovie runs that whole sequence. Images go to the compressed stream, never directly to the
 * plain stream beneath it.
 */
#include "movie_writer.h"

#include <cstring>

#include "support/test_images.h"

namespace duvo::test {

HRESULT openMovie(const std::string& path, int width, int height, const MovieOptions& options, MovieHandles& handles) {
  // AVIERR_OK is zero, so any other result leaves at once, with the handles opened so far still
  // set.
  if (HRESULT r = AVIFileOpenA(&handles.file, path.c_str(), OF_WRITE | OF_SHARE_DENY_NONE | OF_CREATE, nullptr))
    return r;
  AVISTREAMINFOA info{};
  info.fccType = streamtypeVIDEO;
  info.fccHandler = options.handler;
  // Rate over scale is 30 / 1 samples a second, so sample 30 starts at one second.
  info.dwScale = 1;
  info.dwRate = 30;
  info.dwQuality = static_cast<DWORD>(-1);
  info.rcFrame = RECT{0, 0, width, height};
  std::strcpy(info.szName, "VIDEO");
  if (HRESULT r = AVIFileCreateStreamA(handles.file, &handles.stream, &info)) return r;

  AVICOMPRESSOPTIONS compress{};
  compress.fccType = streamtypeVIDEO;
  compress.fccHandler = options.handler;
  compress.dwKeyFrameEvery = static_cast<DWORD>(options.keyFrameEvery);
  compress.dwQuality = static_cast<DWORD>(options.quality);
  compress.dwBytesPerSecond = static_cast<DWORD>(options.dataRateKB) * 1024;
  // A zero option leaves its flag off.
  compress.dwFlags =
      (options.dataRateKB > 0 ? AVICOMPRESSF_DATARATE : 0) | (options.keyFrameEvery > 0 ? AVICOMPRESSF_KEYFRAMES : 0);
  if (HRESULT r = AVIMakeCompressedStream(&handles.compressed, handles.stream, &compress, nullptr)) return r;

  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = options.topDown ? -height : height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Rows are padded to 4 bytes: a width of 17 takes 52 bytes, not 51. The size uses the positive
  // height even when biHeight is negative.
  header.biSizeImage = DibRowBytes(width, 24) * height;
  return AVIStreamSetFormat(handles.compressed, 0, &header, sizeof header);
}

// Releases in reverse order of opening and skips null handles, so it also serves after a partly
// failed openMovie. Clearing the handles makes a second call harmless.
void releaseMovie(MovieHandles& handles) {
  if (handles.compressed) AVIStreamRelease(handles.compressed);
  if (handles.stream) AVIStreamRelease(handles.stream);
  if (handles.file) AVIFileRelease(handles.file);
  handles = MovieHandles{};
}

HRESULT appendImage(MovieHandles& handles, LONG sample, const DibImage& image, bool topDown) {
  std::vector<uint8_t> bytes = image.bytes;
  if (topDown) {  // the same picture, rows stored top row first
    const size_t row = image.rowBytes();
    // Reads from image and writes to the copy, so no row is overwritten before it is read.
    for (int y = 0; y < image.height; ++y) std::memcpy(&bytes[y * row], image.pixel(0, y), row);
  }
  return AVIStreamWrite(handles.compressed, sample, 1, bytes.data(), static_cast<LONG>(bytes.size()), AVIIF_KEYFRAME,
                        nullptr, nullptr);
}

// The first image sets the format for all, so the others must match its size. A failure stops the
// appending, but the handles are still released before AVIFileExit.
bool writeMovie(const std::string& path, const std::vector<DibImage>& images, const MovieOptions& options) {
  if (images.empty()) return false;
  AVIFileInit();
  MovieHandles handles;
  bool ok = openMovie(path, images[0].width, images[0].height, options, handles) == AVIERR_OK;
  for (size_t i = 0; ok && i < images.size(); ++i)
    ok = appendImage(handles, static_cast<LONG>(i), images[i], options.topDown) == AVIERR_OK;
  releaseMovie(handles);
  AVIFileExit();
  return ok;
}

// Image i is patternImage(width, height, i), so a test can rebuild any expected frame from its
// number alone.
std::vector<DibImage> patternImages(int width, int height, int count) {
  std::vector<DibImage> images;
  for (int i = 0; i < count; ++i) images.push_back(patternImage(width, height, i));
  return images;
}

}  // namespace duvo::test

namespace duvo::test {

std::vector<DibImage> smoothImages(int width, int height, int count) {
  std::vector<DibImage> images;
  for (int i = 0; i < count; ++i) images.push_back(smoothImage(width, height, i));
  return images;
}

}  // namespace duvo::test
