// The codecs duvo-render offers, as the media engine's catalogue names and describes them
// (media/movie/movie_codecs.h): which one an output gets when none is asked for, the warning for
// one that is slow at the frame size, and the table that --list-codecs prints.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

// The codec an output gets when none is asked for: an AVI file the window's first choice
// (uncompressed frames); MP4, MOV and Matroska H.264, or where its container or the frame size
// does not suit it, the first compressing codec that suits both. nullptr when none does.
const media::MovieCodec* defaultRenderCodec(const std::string& output, int width, int height);

// One line, without the program's name, when the codec that MP4, MOV and Matroska files get
// cannot take the size and `chosen` is written in its place: why, what is written, and the
// nearest size, not larger where one will do, that keeps the usual codec. Empty otherwise.
std::string fallbackCodecWarning(const std::string& output, const media::MovieCodec& chosen, int width, int height);

// One line, without the program's name, when the codec encodes fewer than 10 frames a second at
// this size by its rough speed on one core, on the `cores` the process may use where its threads
// share the work, else on one; empty otherwise.
std::string slowCodecWarning(const media::MovieCodec& codec, int width, int height, int cores);

// The table for --list-codecs: code, name and what it suits, in aligned columns, and for a codec
// that is slow at a usual size on `cores` cores the smallest such size.
std::string codecListText(int cores);

}  // namespace duvo::render
