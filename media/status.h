// What the engine's calls give back: Status::Ok, or what failed. The video-file service hands
// these on as its own result codes, one for one.
#pragma once

#include <cstdint>

namespace media {

enum class Status : int32_t {
  Ok = 0,
  Unsupported = 1,  // the call is not offered for this object or this kind of file
  BadFormat = 2,    // a picture or stream format that is refused
  Memory = 3,       // out of memory
  Internal = 4,     // a library failed where it should not
  BadFlags = 5,
  BadParam = 6,  // an argument out of range, or out of order
  BadSize = 7,   // a format record too short
  BadHandle = 8,
  FileRead = 9,       // the file could not be read or decoded
  FileWrite = 10,     // the file could not be written
  FileOpen = 11,      // the file could not be opened or is not a movie
  Compressor = 12,    // the encoder failed
  NoCompressor = 13,  // no decoder or encoder for this codec
  ReadOnly = 14,
  NoData = 15,  // no such stream, or no frames in it
  BufferTooSmall = 16,
  CantCompress = 17,
  UserAbort = 98,
  Error = 99,  // a failure with no more particular name
};

}  // namespace media
