/*
 * Runs gst-launch-1.0 once for the pictures and, when asked, once more for the sound, then builds
 * a GstreamerReading from two sources: the lines the program prints and the raw files its filesink
 * writes. The printed lines give the caps and, through buffersOf, the times of the buffers. The
 * parsers find their lines by the element names vq, vid and aud, so these must match the names in
 * readWithGstreamer's pipelines. unpaddedFrames is a separate step for callers that compare the
 * pictures with packed frames.
 */
#include "support/gstreamer_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace duvo::test {

namespace {

// A file that cannot be opened reads as empty, so a run that wrote nothing gives empty pictures or
// sound.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "0:00:01.933333333" in seconds; -1 for "none".
double clockTime(const std::string& text) {
  int hours = 0, minutes = 0;
  double seconds = 0;
  // "1:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. Text that does not yield all three numbers, an
  // empty string included, gives -1.
  if (std::sscanf(text.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) != 3) return -1;
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

std::string after(const std::string& line, const std::string& key, const std::string& end) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return {};
  const size_t from = at + key.size();
  // Without an end mark, find returns npos and the count stays larger than the line, so substr
  // takes the rest. That serves the last field of a caps line.
  return line.substr(from, line.find(end, from) - from);
}

// identity's line for a buffer: "chain ******* (vid:sink) (118096 bytes, dts: none, pts:
// 0:00:00.000000000, duration: 0:00:00.033333333, ...".
bool parseBuffer(const std::string& line, GstreamerBuffer& buffer) {
  const std::string bytes = after(line, "sink) (", " bytes");
  if (bytes.empty()) return false;
  buffer.bytes = std::stoul(bytes);
  buffer.pts = clockTime(after(line, "pts: ", ","));
  const double duration = clockTime(after(line, "duration: ", ","));
  // An unknown duration counts as 0, so the buffer ends where it starts; an unknown pts stays -1.
  buffer.duration = duration < 0 ? 0 : duration;
  return true;
}

// The segment that identity passes on: a buffer's time on the file's timeline is its pts less the
// segment's start plus its time (qtdemux puts an edit list so).
struct Segment {
  double start = 0, time = 0;
};
bool parseSegment(const std::string& line, Segment& segment) {
  if (line.find("(type: segment ") == std::string::npos) return false;
  // The leading spaces keep the keys from matching the tail of a longer field name. The values are
  // nanoseconds, hence the division by 1e9.
  const std::string start = after(line, " start=(guint64)", ","), time = after(line, " time=(guint64)", ",");
  if (start.empty() || time.empty()) return false;
  segment.start = std::stod(start) / 1e9;
  segment.time = std::stod(time) / 1e9;
  return true;
}

// The buffers of the identity named `name` on the file's timeline.
std::vector<GstreamerBuffer> buffersOf(const std::string& out, const std::string& name) {
  std::vector<GstreamerBuffer> buffers;
  // Kept from line to line: a buffer is placed by the latest segment printed before it, and until
  // one comes the zeros shift nothing.
  Segment segment;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(" + name + ":sink)") == std::string::npos) continue;
    GstreamerBuffer buffer;
    if (parseSegment(line, segment)) continue;
    if (line.find("chain ") != std::string::npos && parseBuffer(line, buffer)) {
      // With a segment of start 2 and time 0, a pts of 2.5 becomes 0.5. An unknown pts is left at
      // -1, which a shift would disguise as a time.
      if (buffer.pts >= 0) buffer.pts += segment.time - segment.start;
      buffers.push_back(buffer);
    }
  }
  return buffers;
}

int capsInt(const std::string& caps, const std::string& name) {
  const std::string value = after(caps, name + "=(int)", ",");
  return value.empty() ? 0 : std::stoi(value);
}

}  // namespace

std::string GstreamerReading::videoField(const std::string& name) const {
  // The space before the name stops "width" from matching inside a longer name. From "
  // width=(int)322," the type in brackets is skipped and 322 returned; a value with a comma in it
  // is cut there.
  const size_t at = videoCaps.find(" " + name + "=(");
  if (at == std::string::npos) return {};
  const size_t value = videoCaps.find(')', at) + 1;
  return videoCaps.substr(value, videoCaps.find(',', value) - value);
}

namespace {

// gst-launch-1.0 -v with the pipeline; the lines it prints. One branch a run: lines printed by
// two streaming threads at once could be mixed.
ProgramResult launch(const std::string& description) {
  std::vector<std::string> argv = {"gst-launch-1.0", "-v"};
  // Words are split at white space with no quoting, so neither a file's path nor a caps filter may
  // contain a space.
  std::istringstream words(description);
  for (std::string word; words >> word;) argv.push_back(word);
  return runProgram(argv, ProgramLimits{.seconds = 120});
}

bool launched(const ProgramResult& result, GstreamerReading& reading) {
  // An ERROR: line counts as failure even with exit code 0. Messages are appended, so those of
  // both runs are kept.
  if (result.exitCode == 0 && result.out.find("ERROR:") == std::string::npos) return true;
  reading.errors += result.out + result.err;
  return false;
}

}  // namespace

GstreamerReading readWithGstreamer(const std::string& path, const GstreamerPipeline& p) {
  // The folder goes when this function returns, so the raw files are read into the result before
  // that.
  TempDir dir("duvo-gstreamer");
  const std::string pictures = dir.file("pictures.raw"), sound = dir.file("sound.raw");
  const std::string source = "filesrc location=" + path + " ! " + p.demuxer + " name=d ";
  GstreamerReading reading;
  // The queue vq stands directly behind the demuxer, so the caps at its sink are the container's,
  // before a parser or decoder changes them. identity with silent=false prints a line for each
  // buffer.
  const ProgramResult video =
      launch(source + "d.video_0 ! queue name=vq ! " + (p.video.empty() ? "" : p.video + " ! ") +
             "videoconvert ! video/x-raw,format=" + p.rawFormat +
             " ! identity name=vid silent=false ! filesink location=" + pictures);
  reading.opened = launched(video, reading);
  std::istringstream lines(video.out);
  // If the caps are printed more than once, the last ones stay.
  for (std::string line; std::getline(lines, line);)
    if (line.find("GstQueue:vq.GstPad:sink: caps = ") != std::string::npos)
      reading.videoCaps = after(line, "caps = ", "\n");
  reading.frames = buffersOf(video.out, "vid");
  reading.pictures = readAll(pictures);
  if (!p.readsSound) return reading;

  const ProgramResult heard = launch(source + "d.audio_0 ! queue ! " + (p.sound.empty() ? "" : p.sound + " ! ") +
                                     "audioconvert ! audio/x-raw,format=S16LE ! identity name=aud silent=false ! "
                                     "filesink location=" +
                                     sound);
  // launched comes first in the condition so that the sound run's errors are recorded even when
  // the video run failed.
  reading.opened = launched(heard, reading) && reading.opened;
  std::istringstream soundLines(heard.out);
  for (std::string line; std::getline(soundLines, line);)
    if (line.find("GstIdentity:aud.GstPad:sink: caps = ") != std::string::npos) {
      reading.soundRate = capsInt(line, "rate");
      reading.soundChannels = capsInt(line, "channels");
    }
  reading.soundBuffers = buffersOf(heard.out, "aud");
  const std::string samples = readAll(sound);
  // Two bytes make a sample, and an odd last byte is dropped. The copy takes S16LE as it lies,
  // which needs a little-endian host.
  reading.sound.resize(samples.size() / 2);
  std::memcpy(reading.sound.data(), samples.data(), reading.sound.size() * 2);
  return reading;
}

std::vector<std::string> unpaddedFrames(const std::string& pictures, const std::string& rawFormat, int width,
                                        int height) {
  struct Plane {
    size_t rowBytes, stride, rows;
  };
  auto padded = [](size_t bytes) { return (bytes + 3) / 4 * 4; };
  std::vector<Plane> planes;
  if (rawFormat == "BGR") {
    planes.push_back({size_t(width) * 3, padded(size_t(width) * 3), size_t(height)});
  } else {
    // Anything but BGR is taken as three planes with chroma halved both ways, rounded up. A 6 x 4
    // I420 frame has luma rows of 6 bytes in 8 and chroma rows of 3 in 4: 32 + 8 + 8 = 48 bytes
    // stored, 24 + 6 + 6 = 36 packed.
    const size_t sample = rawFormat == "I420_10LE" ? 2 : 1;
    const size_t lumaBytes = width * sample, chromaBytes = (width + 1) / 2 * sample, chromaRows = (height + 1) / 2;
    planes.push_back({lumaBytes, padded(lumaBytes), size_t(height)});
    planes.push_back({chromaBytes, padded(chromaBytes), chromaRows});
    planes.push_back({chromaBytes, padded(chromaBytes), chromaRows});
  }
  size_t frameBytes = 0;
  for (const Plane& plane : planes) frameBytes += plane.stride * plane.rows;
  std::vector<std::string> frames;
  for (size_t at = 0; at + frameBytes <= pictures.size(); at += frameBytes) {
    std::string frame;
    size_t from = at;
    // from runs on through all planes by the stride, while rowBytes alone is copied, which leaves
    // the padding out.
    for (const Plane& plane : planes)
      for (size_t row = 0; row < plane.rows; ++row, from += plane.stride) frame.append(pictures, from, plane.rowBytes);
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace duvo::test
