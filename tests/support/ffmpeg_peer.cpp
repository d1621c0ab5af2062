/*
 * Builds ffmpeg and ffprobe command lines, runs them through runProgram and turns their output
 * into DIB images, stream fields and packet lists. Raw BGR24 output carries no picture size, so
 * decoding needs the size first, from ffprobe through frameSize or from the caller, before
 * packedFrames can cut the bytes into frames. The makers of test videos crop a generated picture
 * and go through runFfmpeg, while readStoredFormat searches the file's bytes itself. A failed run
 * shows as false, an empty list or, for decodeAllWithFfmpeg, a list of empty lists.
 */
#include "support/ffmpeg_peer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "support/run_program.h"

namespace duvo::test {

DibImage makeDibImage(int width, int height) {
  DibImage image;
  image.width = width;
  image.height = height;
  // rowBytes() reads width, so width is set before this. A row 3 pixels wide takes 9 bytes of
  // colour and 3 of padding, and packedFrames leaves that padding zero.
  image.bytes.assign(image.rowBytes() * height, 0);
  return image;
}

bool runFfmpeg(const std::vector<std::string>& args) {
  // -nostdin keeps ffmpeg off the test's own standard input, and -y replaces an existing file
  // where it would otherwise refuse.
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProgramResult result = runProgram(argv);
  if (result.exitCode != 0) std::cerr << "ffmpeg failed: " << result.err << "\n";
  return result.exitCode == 0;
}

bool makeTestVideo(const std::string& path, int width, int height, int frames,
                   const std::vector<std::string>& encodeArgs) {
  // (n + 1) & ~1 rounds up to even: 321 gives 322, which the crop cuts back to 321 from the
  // top-left corner, while 320 stays 320.
  std::vector<std::string> args = {
      "-f", "lavfi", "-i",
      // The source rounds odd sizes down, so it is made a little larger and cropped in RGB.
      "testsrc2=size=" + std::to_string((width + 1) & ~1) + "x" + std::to_string((height + 1) & ~1) +
          ":rate=30,format=rgb24,crop=" + std::to_string(width) + ":" + std::to_string(height) + ":0:0",
      "-frames:v", std::to_string(frames)};
  // ffmpeg applies output options to the file named after them, so the encoder's arguments come
  // before the path.
  args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
  args.push_back(path);
  return runFfmpeg(args);
}

bool makeTestVideos(const std::vector<std::string>& paths, const std::vector<std::pair<int, int>>& sizes, int frames,
                    const std::vector<std::string>& encodeArgs) {
  // Width and height grow separately: sizes 321 x 100 and 64 x 241 give a 322 x 242 source, into
  // which both crops fit.
  int widest = 2, tallest = 2;
  for (const auto& [w, h] : sizes) {
    widest = std::max(widest, (w + 1) & ~1);
    tallest = std::max(tallest, (h + 1) & ~1);
  }
  // For two paths this starts as [0:v]split=2[s0][s1], then crops s0 into o0 and s1 into o1. A
  // filter output feeds a single input, hence the split. sizes needs an entry for each path.
  std::string graph = "[0:v]split=" + std::to_string(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) graph += "[s" + std::to_string(i) + "]";
  for (size_t i = 0; i < paths.size(); ++i)
    graph += ";[s" + std::to_string(i) + "]crop=" + std::to_string(sizes[i].first) + ":" +
             std::to_string(sizes[i].second) + ":0:0[o" + std::to_string(i) + "]";
  std::vector<std::string> args = {
      "-f",
      "lavfi",
      "-i",
      "testsrc2=size=" + std::to_string(widest) + "x" + std::to_string(tallest) + ":rate=30,format=rgb24",
      "-filter_complex",
      graph};
  // Output options hold for one file, so they are repeated before each path.
  for (size_t i = 0; i < paths.size(); ++i) {
    args.insert(args.end(), {"-map", "[o" + std::to_string(i) + "]", "-frames:v", std::to_string(frames)});
    args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
    args.push_back(paths[i]);
  }
  return runFfmpeg(args);
}

namespace {

// Splits ffmpeg's packed BGR24 output into DIB images of width x height.
std::vector<DibImage> packedFrames(const std::string& bytes, int width, int height) {
  std::vector<DibImage> frames;
  const size_t packedRow = static_cast<size_t>(width) * 3;
  const size_t frameBytes = packedRow * height;
  // A zero width or height makes frameBytes zero, and the loop would never advance without the
  // first check. An incomplete last frame is dropped: 2 x 2 pictures take 12 bytes, so 30 bytes
  // give two frames.
  for (size_t offset = 0; frameBytes > 0 && offset + frameBytes <= bytes.size(); offset += frameBytes) {
    DibImage image = makeDibImage(width, height);
    // ffmpeg's rows run from the top without padding; pixel(0, y) counts from the top too and
    // finds the row's place in the bottom-up image.
    for (int y = 0; y < height; ++y) std::memcpy(image.pixel(0, y), bytes.data() + offset + y * packedRow, packedRow);
    frames.push_back(std::move(image));
  }
  return frames;
}

bool frameSize(const std::string& path, int& width, int& height) {
  for (const ProbedStream& s : probeStreams(path)) {
    if (s.codecType == "video") {
      // ffmpeg turns a picture upright by the stream's display rotation.
      const bool turned = s.rotation % 180 != 0;
      // Rotations of 90 and -90 leave a remainder and swap the sides, so 1920 x 1080 becomes 1080
      // x 1920; 0 and 180 keep them.
      width = turned ? s.height : s.width;
      height = turned ? s.width : s.height;
      return width > 0 && height > 0;
    }
  }
  return false;
}

}  // namespace

std::vector<DibImage> decodeWithFfmpeg(const std::string& path, const std::string& filter) {
  std::vector<DibImage> frames;
  int width = 0, height = 0;
  if (!frameSize(path, width, height)) return frames;
  // The frames arrive on standard output, which runFfmpeg does not hand back, so runProgram is
  // called directly.
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error"};
  // This is an input option and must precede -i. frameSize still gives the turned size, so the
  // filter has to deliver pictures of that size for the frames to be cut in the right places.
  if (!filter.empty()) args.push_back("-noautorotate");
  args.insert(args.end(), {"-i", path, "-map", "0:v:0", "-vsync", "passthrough"});
  if (!filter.empty()) args.insert(args.end(), {"-vf", filter});
  args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
  const ProgramResult result = runProgram(args);
  if (result.exitCode != 0) {
    std::cerr << "ffmpeg decode failed: " << result.err << "\n";
    return frames;
  }
  return packedFrames(result.out, width, height);
}

std::vector<DibImage> decodeFilteredWithFfmpeg(const std::string& path, const std::string& filter, int width,
                                               int height) {
  // ffmpeg turns the picture before the filter sees it. Nothing compares width and height with
  // what the filter yields, and a wrong size shifts the frame boundaries.
  const ProgramResult result = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:v:0", "-vsync",
                                           "passthrough", "-vf", filter, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
  if (result.exitCode != 0) {
    std::cerr << "ffmpeg decode failed: " << result.err << "\n";
    return {};
  }
  return packedFrames(result.out, width, height);
}

std::vector<std::vector<DibImage>> decodeAllWithFfmpeg(const std::vector<std::string>& paths,
                                                       const std::vector<std::pair<int, int>>& sizes) {
  // One thread for each decoder and conversion: with hundreds of files in one run, a thread pool
  // for each on a many-core machine runs out of threads.
  std::vector<std::string> args = {"-filter_threads", "1"};
  for (const std::string& path : paths) args.insert(args.end(), {"-threads", "1", "-i", path});
  // Several raw videos would run together on standard output, so each goes to a .bgr file beside
  // its source, which stays there after the call.
  for (size_t i = 0; i < paths.size(); ++i)
    args.insert(args.end(), {"-map", std::to_string(i) + ":v:0", "-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt",
                             "bgr24", paths[i] + ".bgr"});
  // Sized before the run, so a failure still gives one list per path, all empty.
  std::vector<std::vector<DibImage>> decoded(paths.size());
  if (!runFfmpeg(args)) return decoded;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::ifstream in(paths[i] + ".bgr", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decoded[i] = packedFrames(bytes, sizes[i].first, sizes[i].second);
  }
  return decoded;
}

std::vector<ProbedStream> probeStreams(const std::string& path) {
  std::vector<ProbedStream> streams;
  const ProgramResult result =
      runProgram({"ffprobe", "-v", "error", "-show_entries",
                  "stream=codec_type,codec_name,codec_tag_string,r_frame_rate,width,height,nb_frames,"
                  "sample_aspect_ratio,field_order,color_transfer,color_primaries,color_space:"
                  "stream_tags=title:stream_side_data=rotation",
                  "-of", "default=noprint_wrappers=0", path});
  if (result.exitCode != 0) return streams;
  std::istringstream lines(result.out);
  std::string line;
  ProbedStream current;
  while (std::getline(lines, line)) {
    if (line == "[STREAM]") {
      // Starting afresh keeps fields that ffprobe leaves out at their defaults, not at the
      // previous stream's values.
      current = ProbedStream{};
    } else if (line == "[/STREAM]") {
      streams.push_back(current);
    } else {
      const size_t eq = line.find('=');
      // Wrapper lines of side data inside a stream hold no '=' and are passed over, so the
      // rotation between them lands in the current stream.
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
      if (key == "codec_type")
        current.codecType = value;
      else if (key == "codec_name")
        current.codecName = value;
      else if (key == "codec_tag_string")
        current.codecTag = value;
      else if (key == "r_frame_rate")
        current.frameRate = value;
      else if (key == "TAG:title")
        current.title = value;
      else if (key == "width")
        current.width = std::atoi(value.c_str());
      else if (key == "height")
        current.height = std::atoi(value.c_str());
      else if (key == "nb_frames" && value != "N/A")
        current.frames = std::atol(value.c_str());
      else if (key == "rotation")
        current.rotation = std::atoi(value.c_str());
      else if (key == "sample_aspect_ratio")
        current.sampleAspect = value;
      else if (key == "field_order")
        current.fieldOrder = value;
      else if (key == "color_transfer")
        current.colourTransfer = value;
      else if (key == "color_primaries")
        current.colourPrimaries = value;
      else if (key == "color_space")
        current.colourSpace = value;
    }
  }
  return streams;
}

std::vector<StoredPacket> storedPackets(const std::string& path) {
  std::vector<StoredPacket> packets;
  const ProgramResult result = runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "packet=flags,size", "-of", "csv=p=0", path});
  if (result.exitCode != 0) return packets;
  std::istringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    // ffprobe prints the size before the flags, whatever order the request names them in:
    // "5120,K__" is a key packet of 5120 bytes.
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    packets.push_back({line.compare(comma + 1, 1, "K") == 0, std::atol(line.substr(0, comma).c_str())});
  }
  return packets;
}

std::vector<bool> keyFrameFlags(const std::string& path) {
  std::vector<bool> flags;
  for (const StoredPacket& p : storedPackets(path)) flags.push_back(p.key);
  return flags;
}

long storedBytes(const std::string& path) {
  long bytes = 0;
  // A failed probe lists no packets and so gives 0.
  for (const StoredPacket& p : storedPackets(path)) bytes += p.size;
  return bytes;
}

bool readStoredFormat(const std::string& path, StoredFormat& format) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Copies the bytes because a field may sit at any alignment, and takes them in the host's byte
  // order. It checks no bounds; the callers do that first.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  for (size_t at = bytes.find("strh"); at != std::string::npos; at = bytes.find("strh", at + 4)) {
    // The chunk's name and size take 8 bytes, then come 56 of header, which open with the stream
    // type. Audio streams and chance matches fail here, and the search goes on 4 bytes later.
    if (at + 8 + 56 > bytes.size() || bytes.compare(at + 8, 4, "vids") != 0) continue;
    format.handler = u32(at + 12);
    const size_t strf = bytes.find("strf", at);
    // The format must hold a whole 40-byte BITMAPINFOHEADER. On this false, format.handler has
    // already been written.
    if (strf == std::string::npos || strf + 8 + 40 > bytes.size()) return false;
    const size_t bih = strf + 8;
    std::memcpy(&format.height, bytes.data() + bih + 8, 4);
    std::memcpy(&format.bitCount, bytes.data() + bih + 14, 2);
    format.compression = u32(bih + 16);
    return true;
  }
  return false;
}

}  // namespace duvo::test
