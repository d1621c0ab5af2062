// Which extensions name movies, worked out from the running FFmpeg's formats.
//
// FFmpeg's demuxers of the common containers (MPEG-TS, MPEG-PS, MXF, ASF) know a file by its
// content and name no extension, so the names come from the muxers, by which FFmpeg names the files
// it writes; it reads back every container it writes. A muxer's extensions name movies when it
// writes
// - a file of its own: not a playlist or a numbered series of images (AVFMT_NOFILE);
// - moving pictures by default: a video codec that this FFmpeg decodes and that is not a still
//   picture's (those carry an image MIME type: MP3, FLAC and AIFF default to PNG cover art);
// - a container around them: a bare picture stream (no sound and no time stamps: .h264, .m2v, raw
//   .yuv) has no rate of its own, and a raw one not even its size;
// - and is not an audio or image format by its MIME type (Ogg Audio, AVIF).
// An extension that a muxer of sound or subtitles alone also claims is left out. The MP4, ASF,
// RealMedia and Smooth Streaming muxers also take the names of their sound-only files, which
// FFmpeg reads and writes as the same format: only their names say so.
#include "media/reading/video_file_extensions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

namespace {

const char* const kSoundOnlyNames[] = {"m4a", "m4b", "wma", "ra", "isma"};

bool startsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool isStillPictureCodec(AVCodecID id) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  if (descriptor == nullptr || descriptor->type != AVMEDIA_TYPE_VIDEO) return true;
  if (descriptor->mime_types != nullptr)
    for (const char* const* type = descriptor->mime_types; *type != nullptr; ++type)
      if (startsWith(*type, "image/")) return true;
  return false;
}

bool writesMovies(const AVOutputFormat& muxer) {
  if (muxer.flags & AVFMT_NOFILE) return false;
  if (muxer.video_codec == AV_CODEC_ID_NONE || avcodec_find_decoder(muxer.video_codec) == nullptr) return false;
  if (isStillPictureCodec(muxer.video_codec)) return false;
  if ((muxer.flags & AVFMT_NOTIMESTAMPS) && muxer.audio_codec == AV_CODEC_ID_NONE) return false;
  return !startsWith(muxer.mime_type, "audio/") && !startsWith(muxer.mime_type, "image/");
}

// "a64, A64" as {"a64"}.
std::set<std::string> extensionsOf(const AVOutputFormat& muxer) {
  std::set<std::string> names;
  std::istringstream list(muxer.extensions != nullptr ? muxer.extensions : "");
  for (std::string name; std::getline(list, name, ',');) {
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!name.empty()) names.insert(name);
  }
  return names;
}

std::vector<std::string> workedOut() {
  std::set<std::string> movies;
  std::set<std::string> others(std::begin(kSoundOnlyNames), std::end(kSoundOnlyNames));
  void* opaque = nullptr;
  while (const AVOutputFormat* muxer = av_muxer_iterate(&opaque)) {
    const std::set<std::string> names = extensionsOf(*muxer);
    if (writesMovies(*muxer))
      movies.insert(names.begin(), names.end());
    else if (muxer->video_codec == AV_CODEC_ID_NONE)
      others.insert(names.begin(), names.end());
  }
  std::vector<std::string> listed;
  std::set_difference(movies.begin(), movies.end(), others.begin(), others.end(), std::back_inserter(listed));
  return listed;
}

}  // namespace

const std::vector<std::string>& videoFileExtensions() {
  static const std::vector<std::string> listed = workedOut();
  return listed;
}

}  // namespace media
