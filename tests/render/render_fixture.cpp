/*
 * Assembles command lines for the render program, ffmpeg and ffprobe, and turns what they print
 * into values a test can compare. Most helpers build an argument vector in the order the tool
 * reads it, hand it to runProgram or runFfmpeg, and parse the captured text. Problems come back as
 * values (false, -1 or something empty), so the caller has to assert on them;
 * expectStoppedByFullDisk alone raises gtest expectations itself.
 */
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace duvo::test::render {

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
const std::vector<std::string> kLossless = {"-c:v", "ffv1", "-pix_fmt", "bgr0"};
const std::vector<std::string> kMjpeg = {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"};

std::string renderProgram() { return DUVO_RENDER_PATH; }

ProgramResult runRender(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {renderProgram()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv);
}

void expectStoppedByFullDisk(const ProgramResult& result, const std::string& out) {
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> lines = linesOf(result.err);
  EXPECT_EQ(lines.size(), 1u) << result.err;
  // The count comes from decoding the file, not from the message, so the message is checked
  // against it. An unreadable file gives -1 and fails the lower bound.
  const long frames = countFrames(out);
  EXPECT_GT(frames, 20);
  EXPECT_LT(frames, 119);
  // EXPECT_EQ does not return on failure, so an empty err still gets here and lines[0] would be
  // out of range.
  if (!lines.empty()) {
    EXPECT_EQ(lines[0], "duvo-render: " + out +
                            ": could not be written completely (disk full or removed?); it holds the first " +
                            std::to_string(frames) + " frames");
  }
}

bool isClosingLine(const std::string& text, const std::string& output) {
  const std::string start = "duvo-render: wrote " + output + ": ";
  // The first newline must also be the last character, which rules out both a second line and a
  // missing line end. The prefix test comes first, so text is not empty when size() - 1 is taken.
  return text.rfind(start, 0) == 0 && text.find('\n') == text.size() - 1 && text.find(" frame") != std::string::npos &&
         text.find(" bytes) in ") != std::string::npos;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines inside the text are kept, but a final newline adds no empty entry: "a\n\nb\n"
  // gives "a", "", "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool makeSources(const std::vector<SourceMovie>& sources, const std::vector<std::string>& encodeArgs) {
  // Saw-tooth ramps that move by whole steps each frame, plus a plane that changes with the
  // frame number alone: neighbouring frames are some 15 dB apart.
  const char* const planes[] = {"r='mod(X*4+N*23\\,256)':g='mod(Y*5+N*41\\,256)':b='mod(N*20\\,256)'",
                                "r='mod(N*29+128\\,256)':g='mod(X*3+N*53\\,256)':b='mod(Y*6+N*31\\,256)'",
                                "r='mod(Y*7+N*37\\,256)':g='mod(N*17+64\\,256)':b='mod(X*5+N*43\\,256)'"};
  // Each input ends after its frames: ffmpeg reads several inputs on threads of their own, and
  // with endless ones it now and then waited for ever at the end, on a busy machine of many cores.
  std::vector<std::string> args;
  // Inputs go in the order of sources, because the -map indexes below rely on it. Patterns wrap,
  // so 4 draws the same as 1.
  for (const SourceMovie& s : sources)
    args.insert(args.end(), {"-f", "lavfi", "-i",
                             "nullsrc=size=" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                 ":rate=30,trim=end_frame=" + std::to_string(s.frames) +
                                 ",format=gbrp,geq=" + planes[s.pattern % 3]});
  // ffmpeg applies options to the next output named, so each output repeats its map, frame limit
  // and encoding before its path.
  for (size_t i = 0; i < sources.size(); ++i) {
    args.insert(args.end(), {"-map", std::to_string(i) + ":v", "-frames:v", std::to_string(sources[i].frames)});
    args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
    args.push_back(sources[i].path);
  }
  return runFfmpeg(args);
}

long countFrames(const std::string& path) {
  const ProgramResult result = runProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                           "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path});
  if (result.exitCode != 0 || result.out.empty()) return -1;
  char* end = nullptr;
  const long frames = std::strtol(result.out.c_str(), &end, 10);
  // Text without leading digits leaves end at the start, which tells it apart from a real count of
  // 0.
  return end != result.out.c_str() ? frames : -1;
}

std::string probedEntries(const std::string& path, const std::string& entries,
                          const std::vector<std::string>& options) {
  std::vector<std::string> args = {"ffprobe", "-v", "error", "-select_streams", "v:0"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-show_entries", entries, "-of", "csv=p=0", path});
  const ProgramResult result = runProgram(args);
  std::string joined;
  // Each line is a copy, so its trailing commas can be trimmed; lines left empty add no separator.
  // "a,b,\n\nc\n" becomes "a,b;c".
  for (std::string line : linesOf(result.out)) {
    while (!line.empty() && line.back() == ',') line.pop_back();
    if (!line.empty()) joined += (joined.empty() ? "" : ";") + line;
  }
  return joined;
}

std::string fileBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<float> decodedSound(const std::vector<std::string>& input, int rate, int channels,
                                const std::string& filter) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
  argv.insert(argv.end(), input.begin(), input.end());
  // The filter follows the input arguments, so it acts on the output.
  if (!filter.empty()) argv.insert(argv.end(), {"-af", filter});
  argv.insert(argv.end(),
              {"-ar", std::to_string(rate), "-ac", std::to_string(channels), "-f", "f32le", "-c:a", "pcm_f32le", "-"});
  const ProgramResult result = runProgram(argv);
  // Counts samples over all channels, dropping an incomplete last one: 10 bytes give 2 floats.
  std::vector<float> samples(result.exitCode == 0 ? result.out.size() / sizeof(float) : 0);
  // The bytes are copied unconverted, which relies on a little-endian host to match f32le.
  std::memcpy(samples.data(), result.out.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace duvo::test::render
