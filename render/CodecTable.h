// The codecs duvo-render offers: each compressor of the window's catalogue with the names a user
// may give it (its four-character code, its name in the window, FFmpeg's names for its encoder
// and for what it writes), what it suits, and the sizes from which it is slow; which one an
// output gets when none is asked for.
#pragma once

#include <string>
#include <vector>

#include "media/movie/movie_codecs.h"

namespace duvo::render {

struct RenderCodec {
  media::MovieCodec codec;
  std::string suits;          // what it is good for, in a few words
  long slowFromPixels = 0;    // frames of this many pixels or more encode slowly; 0: never
  const char* slowness = "";  // how slow, for the warning: "very slow (seconds a frame)"
};

std::vector<RenderCodec> renderCodecs();
// The codec a user means by `given`: its code (trailing blanks aside), its name, FFmpeg's name of
// its encoder or of its format ("libx264", "h264", "rawvideo"), letter case aside.
bool findRenderCodec(const std::string& given, RenderCodec& codec);

// The codec an output gets when none is asked for: an AVI file the window's first choice
// (uncompressed frames); MP4, MOV and Matroska H.264, or where its container or the frame size
// does not suit it, the first compressing codec that suits both. False when none does.
bool defaultRenderCodec(const std::string& output, int width, int height, RenderCodec& codec);

// One line, without the program's name, when the codec is known to be very slow at this size;
// empty otherwise.
std::string slowCodecWarning(const RenderCodec& codec, int width, int height);

// The table for --list-codecs: code, name and what it suits, in aligned columns.
std::string codecListText();

}  // namespace duvo::render
