// The codecs and containers a movie output offers: the compressor catalogue as the command-line
// render names it, and which file name extension gives which container. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace media {

// A compressor of the catalogue, in the window's order.
struct MovieCodec {
  std::string code;     // the four-character code without trailing blanks: "H264", "DIB"
  std::string name;     // as the window's compressor chooser shows it
  std::string encoder;  // FFmpeg's encoder: "libx264"; "rawvideo" for uncompressed frames
  std::string format;   // FFmpeg's name of what it writes: "h264", "rawvideo"
};
std::vector<MovieCodec> movieCodecs();
// Whether the codec encodes width x height frames (tried once per size).
bool codecTakesSize(const MovieCodec& codec, int width, int height);

// The output containers by file name extension: ".avi", ".mkv", ".mp4", ".mov" (letter case
// aside). False for any other name.
bool isMovieExtension(const std::string& path);
// The extensions as a sentence: ".avi, .mkv, .mp4 or .mov".
std::string movieExtensionsText();
// Whether the container of path's extension holds the codec.
bool containerHolds(const std::string& path, const MovieCodec& codec);

// For MovieOutput, which writes with the catalogue's own entries.
struct CompressorInfo;
// FFmpeg's muxer of the container that path's extension names ("matroska"); nullptr for none.
const char* containerMuxer(const std::string& path);
// The catalogue's compressor of a code of up to four characters, trailing blanks left out.
const CompressorInfo* compressorOf(std::string code);
// Whether the container written by FFmpeg's muxer of that name holds the compressor's frames.
bool muxerHolds(const char* muxer, const CompressorInfo& info);
// Why the compressor refuses width x height, when its input format says: ": it takes even sizes".
std::string sizeRule(const CompressorInfo& info, int width, int height);

}  // namespace media
