// duvo-render as its users run it: the built program as a child process, on fixture movies made
// by the ffmpeg program and checked by ffmpeg and ffprobe.
#pragma once

#include <string>
#include <vector>

#include "support/ffmpeg_peer.h"
#include "support/run_program.h"

namespace duvo::test::render {

// The built duvo-render with these arguments.
ProgramResult runRender(const std::vector<std::string>& args);
std::string renderProgram();

// The lines of a program's output, without their ends.
std::vector<std::string> linesOf(const std::string& text);
// A render that a full disk stopped while writing out: exit status 1 and one line saying how
// many frames the finished file holds, which ffmpeg counts too, more than 20 and fewer than
// 119.
void expectStoppedByFullDisk(const ProgramResult& result, const std::string& out);
// Whether text is exactly the one line that closes a finished render of output.
bool isClosingLine(const std::string& text, const std::string& output);

// Encodings for sources: H.264 4:2:0 as cameras and players make it, and FFV1 RGB, which
// decodes to exactly the pixels it was made from.
extern const std::vector<std::string> kH264;
extern const std::vector<std::string> kLossless;
extern const std::vector<std::string> kMjpeg;  // full-range 4:2:0, as cameras and ffmpeg write it

// A source of width x height with `frames` frames of pattern 0, 1 or 2. Every frame differs
// plainly from its neighbours and from the other pattern's frames, so a frame taken from the
// wrong source or the wrong place cannot pass for the right one.
struct SourceMovie {
  std::string path;
  int pattern = 0;
  int width = 64;
  int height = 48;
  int frames = 12;
};
// All of them in one run of ffmpeg, in one encoding.
bool makeSources(const std::vector<SourceMovie>& sources, const std::vector<std::string>& encodeArgs);

// Frames ffmpeg decodes from the first video stream when it counts them all; -1 on failure.
long countFrames(const std::string& path);
// ffprobe's entries (as "stream=codec_name,pix_fmt") of the first video stream, comma-separated,
// one line of them for each element, the lines joined by ';'. Empty on failure.
// `options` go before them, as {"-read_intervals", "%+#1"} for the first frame's.
std::string probedEntries(const std::string& path, const std::string& entries,
                          const std::vector<std::string>& options = {});

std::string fileBytes(const std::string& path);

// ffmpeg's reading of a sound (`input`: its arguments up to the output's, "-i" included) as
// interleaved floats at the rate and channels given, through `filter` where given; empty on
// failure.
std::vector<float> decodedSound(const std::vector<std::string>& input, int rate, int channels,
                                const std::string& filter = {});

}  // namespace duvo::test::render
