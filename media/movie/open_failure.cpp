/*
 * Maps a status and a stream kind to a fixed phrase, with one general phrase for each stream where
 * the status has no wording of its own.
 */
#include "media/movie/open_failure.h"

namespace media {

std::string openFailure(Status result, MovieStream stream) {
  const bool video = stream == MovieStream::Video;
  switch (result) {
    case Status::FileOpen: return "is not a movie file that can be read";
    case Status::NoData: return video ? "has no video frames" : "has no sound";
    case Status::NoCompressor:
      return std::string("has ") + (video ? "video" : "sound") + " in a format that cannot be decoded";
    case Status::BadFormat:
      // Sound with this status leaves the switch and gets the general "has sound that cannot be
      // read".
      if (video) return "has video frames that do not decode";
      break;
    case Status::Memory: return "is too large to read";
    default: break;
  }
  return video ? "cannot be read" : "has sound that cannot be read";
}

}  // namespace media
