// GStreamer as a second reader of movie files, next to ffmpeg: its own demuxers (avidemux,
// qtdemux, matroskademux), edit lists and segments, and decoders that are not FFmpeg's where it
// has them (openh264dec, libde265dec, jpegdec, opusdec). The gst-launch-1.0 program runs the
// pipeline, as a user would; what it prints of the demuxer's caps and of every decoded buffer is
// read back.
#pragma once

#include <string>
#include <vector>

namespace duvo::test {

// The elements a file is read through: `video` and `sound` follow the demuxer's first stream of
// each kind (empty: the demuxer hands out raw frames or samples itself; `sound` absent: the
// file's sound is not read).
struct GstreamerPipeline {
  std::string demuxer;    // "matroskademux"
  std::string video;      // "h264parse ! openh264dec"
  std::string rawFormat;  // what the pictures are converted to: "I420", "I420_10LE" or "BGR"
  std::string sound;      // "opusdec"
  bool readsSound = false;
};

// A decoded buffer's place on the file's timeline as the reader puts it (its pts through the
// segment, which carries an edit list), in seconds.
struct GstreamerBuffer {
  double pts = -1;
  double duration = 0;
  size_t bytes = 0;
};

struct GstreamerReading {
  bool opened = false;
  std::string errors;     // what gst-launch-1.0 said when it failed
  std::string videoCaps;  // the demuxer's caps of the video stream, as the container states it
  std::vector<GstreamerBuffer> frames;
  std::string pictures;  // the decoded frames, in rawFormat as GStreamer lays it out
  std::vector<GstreamerBuffer> soundBuffers;
  std::vector<int16_t> sound;  // the decoded sound, 16-bit, interleaved
  int soundRate = 0;
  int soundChannels = 0;

  // A field of the demuxer's caps: "width" gives "322", "colorimetry" "2:4:5:1"; empty when the
  // caps have none.
  std::string videoField(const std::string& name) const;
  // The first frame's start, and the last one's end.
  double firstFrameAt() const { return frames.empty() ? -1 : frames.front().pts; }
  double lastFrameEnds() const { return frames.empty() ? -1 : frames.back().pts + frames.back().duration; }
  double soundStarts() const { return soundBuffers.empty() ? -1 : soundBuffers.front().pts; }
  double soundEnds() const {
    return soundBuffers.empty() ? -1 : soundBuffers.back().pts + soundBuffers.back().duration;
  }
};

GstreamerReading readWithGstreamer(const std::string& path, const GstreamerPipeline& pipeline);

// GStreamer's rows are padded to 4 bytes, in each plane: the frames of width x height, in
// rawFormat ("I420", "I420_10LE", "BGR"), packed as ffmpeg hands them out (rawvideo yuv420p,
// yuv420p10le, bgr24).
std::vector<std::string> unpaddedFrames(const std::string& pictures, const std::string& rawFormat, int width,
                                        int height);

}  // namespace duvo::test
