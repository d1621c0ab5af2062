// The calls of the AVIFile service: the library count, reading, writing, and the calls common to
// every stream.
#include "vfw/avifile.h"

#include <memory>
#include <string>

#include "media/output/output.h"
#include "media/reading/reading.h"
#include "vfw/avi_file_object.h"
#include "vfw/avi_library.h"
#include "vfw/avi_result.h"
#include "vfw/avi_stream.h"
#include "vfw/compressed_stream.h"
#include "vfw/file_stream.h"
#include "vfw/read_stream.h"
#include "win/fault_point.h"

using namespace platform::vfw;
using media::CompressorInfo;
using media::FrameReader;
using media::MovieWriter;

// FFmpeg needs no global set-up; the count is kept so that every holder gives back what it took.
void AVIFileInit() { ++aviLibraryUsers(); }

// An unmatched exit is ignored rather than driving the count below zero.
void AVIFileExit() {
  // A reference, so the decrement reaches the shared counter. Init, Exit, Exit goes 1, 0, 0.
  long& users = aviLibraryUsers();
  if (users > 0) --users;
}

// Reading.

HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, LPCSTR path, DWORD fccType, LONG streamNumber, UINT mode, void*) {
  // Without a place for the handle nothing can be returned. Past this check the handle is nulled
  // first, so every later failure leaves it null.
  if (!stream) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (!path || streamNumber < 0) return AVIERR_BADPARAM;
  if (fccType != streamtypeVIDEO) return AVIERR_NODATA;  // only video is offered
  if ((mode & (OF_WRITE | OF_READWRITE | OF_CREATE)) != 0) return AVIERR_READONLY;
  std::unique_ptr<FrameReader> reader;
  // The engine reports a media::Status; aviResult turns it into the service's code before the
  // comparison.
  if (const HRESULT result = aviResult(FrameReader::open(path, streamNumber, reader)); result != AVIERR_OK)
    return result;
  *stream = new ReadStream(std::move(reader));
  return AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM stream) {
  AviStream* s = AviStream::live(stream);
  return s ? s->start() : -1;
}

LONG AVIStreamLength(PAVISTREAM stream) {
  AviStream* s = AviStream::live(stream);
  return s ? s->length() : -1;
}

HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* formatSize) {
  AviStream* s = AviStream::live(stream);
  return s ? s->readFormat(position, format, formatSize) : AVIERR_BADHANDLE;
}

HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG, LPVOID buffer, LONG bufferSize, LONG* bytesRead,
                      LONG* samplesRead) {
  if (bytesRead) *bytesRead = 0;
  if (samplesRead) *samplesRead = 0;
  AviStream* s = AviStream::live(stream);
  if (!s) return AVIERR_BADHANDLE;
  // The stream sets the byte count itself; the sample count is added here, and only on success.
  const HRESULT result = s->read(start, buffer, bufferSize, bytesRead);
  if (result == AVIERR_OK && samplesRead) *samplesRead = 1;
  return result;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
  AviStream* s = AviStream::live(stream);
  return s ? s->release() : 0;
}

LPCSTR AVIFileVideoPatterns() {
  // Built once and never changed afterwards, which keeps the returned pointer valid between calls.
  static const std::string patterns = [] {
    std::string joined;
    // The separator depends on whether anything has been joined yet: "avi" and "mp4" become
    // "*.avi", then "*.avi;*.mp4". With no extensions the result is an empty text.
    for (const std::string& extension : media::videoFileExtensions())
      joined += (joined.empty() ? "*." : ";*.") + extension;
    return joined;
  }();
  return patterns.c_str();
}

// Writing.

HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, void*) {
  if (!file) return AVIERR_BADPARAM;
  *file = nullptr;
  if (!path) return AVIERR_BADPARAM;
  // Reading and changing existing files goes through AVIStreamOpenFromFileA; only new files are
  // written here.
  if (!(mode & OF_CREATE) || !(mode & (OF_WRITE | OF_READWRITE))) return AVIERR_UNSUPPORTED;
  std::shared_ptr<MovieWriter> output;
  // The writer is created first and then moved into the handle object, which becomes its first
  // holder. Streams made later take their share from there.
  if (const HRESULT result = aviResult(MovieWriter::create(path, output)); result != AVIERR_OK) return result;
  *file = new AviFileObject(std::move(output));
  return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info) {
  if (!stream) return AVIERR_BADPARAM;
  *stream = nullptr;
  // Tested before the handle and the arguments, so an armed fault gives AVIERR_ERROR even for a
  // call that would fail otherwise. The output handle is already null by then.
  if (platform::win::faultAt(platform::win::fault::kAVIFileCreateStream)) return AVIERR_ERROR;
  AviFileObject* f = AviFileObject::live(file);
  if (!f) return AVIERR_BADHANDLE;
  if (!info) return AVIERR_BADPARAM;
  if (info->fccType != streamtypeVIDEO) return AVIERR_UNSUPPORTED;  // video only
  // The frame rate is dwRate / dwScale, so neither may be zero, and both must fit a signed 32-bit
  // integer. 30000 / 1001 passes and means about 29.97 frames per second.
  if (info->dwRate == 0 || info->dwScale == 0 || info->dwRate > INT32_MAX || info->dwScale > INT32_MAX)
    return AVIERR_BADPARAM;
  // Comes after every check, because nothing here takes a stream out of the output again if the
  // call is refused.
  AVStream* avStream = f->output()->addStream();
  if (!avStream) return AVIERR_UNSUPPORTED;  // writing has begun
  *stream = new FileStream(f->output(), avStream, *info);
  return AVIERR_OK;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options, void*) {
  if (!compressed) return AVIERR_BADPARAM;
  *compressed = nullptr;
  if (platform::win::faultAt(platform::win::fault::kAVIMakeCompressedStream)) return AVIERR_ERROR;
  // The target must be a stream of a file; when the lookup yields none, the call fails as a bad
  // handle, before the options are looked at.
  FileStream* target = FileStream::from(AviStream::live(source));
  if (!target) return AVIERR_BADHANDLE;
  if (!options) return AVIERR_BADPARAM;
  // A type of 0 counts as unspecified and is accepted like video.
  if (options->fccType != 0 && options->fccType != streamtypeVIDEO) return AVIERR_UNSUPPORTED;
  const CompressorInfo* compressor = media::findCompressor(options->fccHandler);
  if (!compressor) return AVIERR_NOCOMPRESSOR;
  *compressed = new CompressedStream(*target, *compressor, *options);
  return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG formatSize) {
  if (platform::win::faultAt(platform::win::fault::kAVIStreamSetFormat)) return AVIERR_ERROR;
  AviStream* s = AviStream::live(stream);
  // A stream kind that doesn't override setFormat answers AVIERR_UNSUPPORTED, which callers can
  // tell apart from a bad handle.
  return s ? s->setFormat(position, format, formatSize) : AVIERR_BADHANDLE;
}

// The unnamed parameter is the caller's sample count, which is ignored: the buffer goes to the
// stream as one frame, so asking for three samples still reports one written.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG, LPVOID buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten) {
  if (samplesWritten) *samplesWritten = 0;
  if (bytesWritten) *bytesWritten = 0;
  AviStream* s = AviStream::live(stream);
  if (!s) return AVIERR_BADHANDLE;
  const HRESULT result = s->write(start, buffer, bufferSize, flags, bytesWritten);
  if (result == AVIERR_OK && samplesWritten) *samplesWritten = 1;
  return result;
}

HRESULT AVIFileEndWrite(PAVIFILE file) {
  AviFileObject* f = AviFileObject::live(file);
  if (!f) return AVIERR_BADHANDLE;
  // Must come before close(), which would otherwise finish the file without the frames still being
  // encoded. The call names no file, so it isn't limited to this one.
  media::EncodingTrack::settleAll();  // the frames written so far go in before the end
  return aviResult(f->output()->close());
}

ULONG AVIFileRelease(PAVIFILE file) {
  AviFileObject* f = AviFileObject::live(file);
  // 0 means either that the last reference has just gone or that the handle wasn't live. When the
  // object goes, the writer stays alive while a stream still shares it.
  return f ? f->release() : 0;
}
