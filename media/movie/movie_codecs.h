// The codecs and containers a movie output offers: the compressor catalogue as the command-line
// render names and describes it, and which file name extension gives which container. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace media {

struct CompressorInfo;

// A compressor of the catalogue as the render names it. Each entry of the catalogue is made into
// one of these once; a codec is looked up once and handed on by its address.
struct MovieCodec {
  std::string code;                            // the four-character code without trailing blanks: "H264", "DIB"
  std::string name;                            // as the window's compressor chooser shows it
  std::string encoder;                         // FFmpeg's encoder: "libx264"; "rawvideo" for uncompressed frames
  std::string format;                          // FFmpeg's name of what it writes: "h264", "rawvideo"
  std::string suits;                           // what it is good for, in a few words
  double pixelsPerCoreSecond = 0;              // what one core encodes, roughly; 0: fast at any size
  bool everyCore = false;                      // its threads share the work over every core; else one core
  const CompressorInfo* compressor = nullptr;  // the catalogue's entry, which an output writes with
};
// Every codec of the catalogue, in the window's order. The entries stay where they are for as
// long as the program runs.
const std::vector<MovieCodec>& movieCodecs();
// The codec a user means by `given`: its code (trailing blanks aside), its name, FFmpeg's name of
// its encoder or of its format ("libx264", "h264", "rawvideo"), letter case aside. nullptr for
// none.
const MovieCodec* findMovieCodec(const std::string& given);
// Whether the codec encodes width x height frames (tried once per size).
bool codecTakesSize(const MovieCodec& codec, int width, int height);
// The pixel format (FFmpeg's name) that an output of `codec` keeps pictures of these formats in
// (as MovieSource::pictureFormat() names them), for a codec that takes more than 8 bits: the
// deepest picture's depth and chroma (RGB as chroma at every pixel; the finest chroma among the
// deepest), or the nearest that the encoder takes, deeper and finer before shallower and coarser. Empty where no
// picture has more than 8 bits or the codec keeps none: the codec's own format stays.
std::string keptPixelFormat(const MovieCodec& codec, const std::vector<std::string>& pictureFormats);
// Empty when the codec's encoder takes the pixel format of that name (or none is named); else
// why not, as ": it takes yuv420p, yuv420p10le" or ": FFmpeg knows no such pixel format".
std::string pixelFormatRule(const MovieCodec& codec, const std::string& pixelFormat);
// Empty when an output of path's container and the codec, in `pixelFormat` (empty: the one it
// would take for HDR pictures), holds HDR: a container that stores colour tags and 10 bits or
// more; else why not and what would, as ": it has 8 bits (HEVC, VP9, AV1 or ProRes have 10)".
std::string hdrRule(const std::string& path, const MovieCodec& codec, const std::string& pixelFormat);
// Whether FFmpeg knows a pixel format of that name.
bool isPixelFormat(const std::string& name);

// The cores this process may run on (its affinity, as taskset or a container's limit sets it),
// over which an encoder's threads share the work; at least 1 (defined with the engine's workers,
// worker.h).
int usableCores();

// The output containers by file name extension: ".avi", ".mkv", ".mp4", ".mov", ".webm" (letter
// case aside). False for any other name.
bool isMovieExtension(const std::string& path);
// The extension of path's container as listed above (".avi" for "CLIP.AVI"); empty for none.
std::string movieExtension(const std::string& path);
// The extensions as a sentence: ".avi, .mkv, .mp4, .mov or .webm".
std::string movieExtensionsText();
// Whether the container of path's extension holds the codec.
bool containerHolds(const std::string& path, const MovieCodec& codec);

// For MovieOutput, which writes with the catalogue's own entries.
// FFmpeg's muxer of the container that path's extension names ("matroska"); nullptr for none.
const char* containerMuxer(const std::string& path);
// Whether the container written by FFmpeg's muxer of that name holds the compressor's frames.
bool muxerHolds(const char* muxer, const CompressorInfo& info);
// Why the compressor refuses width x height, when its input format says: ": it takes even sizes".
std::string sizeRule(const CompressorInfo& info, int width, int height);

}  // namespace media
