// Movies for the command-line render, read and written on the same paths as the AVIFile
// service: sources in any container FFmpeg demuxes, outputs in the container their file name
// says. Plain C++, no window: the render links only this and the standard library.
//
// Images are 24-bit BI_RGB DIBs as the window's canvas holds them: rows of bgr24 pixels padded
// to 4 bytes, bottom row first. One object is used by one thread at a time; different objects
// may be used on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace platform::vfw {

class FrameReader;
class SoundReader;

// Frames per second as a fraction: 30000/1001 for NTSC's 29.97.
struct FrameRate {
  int num = 30;
  int den = 1;
  double value() const { return den > 0 ? static_cast<double>(num) / den : 0.0; }
};

// The shape of a shown pixel: num wide for den high.
struct PixelAspect {
  int num = 1;
  int den = 1;
};

// A decoded picture as its decoder gave it, for an output that encodes it without the trip
// through a 24-bit image (MovieOutput::takesPictures). Move-only.
class MoviePicture {
 public:
  MoviePicture();
  ~MoviePicture();
  MoviePicture(MoviePicture&& other) noexcept;
  MoviePicture& operator=(MoviePicture&& other) noexcept;
  bool empty() const;
  void clear();
  int width() const;
  int height() const;
  // The picture as a 24-bit bottom-up DIB of its size; false when it cannot be converted.
  bool toImage(uint8_t* image) const;

 private:
  friend class MovieSource;
  friend class MovieOutput;
  AVFrame* m_frame = nullptr;
};

// The first video stream of a movie file. An AVI file's frames are numbered as the window
// numbers them (from the stream's start, dropped frames repeating the one before); in any other
// container from 0, in presentation order, and they read fastest in increasing order.
class MovieSource {
 public:
  // The source, or nullptr with `reason` saying why in a few words ("has no video stream").
  static std::unique_ptr<MovieSource> open(const std::string& path, std::string& reason);
  ~MovieSource();
  MovieSource(const MovieSource&) = delete;
  MovieSource& operator=(const MovieSource&) = delete;

  long start() const;
  long length() const;
  int width() const;
  int height() const;
  size_t imageBytes() const;
  // Frames per second: an AVI stream's rate, any other stream's average (30 when the file does
  // not say).
  FrameRate frameRate() const;

  // Decodes frame `frame` into image (imageBytes() bytes). False, writing nothing, for a frame
  // outside the stream or one that does not decode.
  bool read(long frame, uint8_t* image);
  // Frame `frame` undecoded into an image; false, leaving picture empty, as read() fails, and
  // for a stream that is shown turned (its images are upright, its pictures are not).
  bool readPicture(long frame, MoviePicture& picture);

  // The shape of a shown pixel, as the ffmpeg program takes it: the container's word, else the
  // picture's; turned with the picture. May decode the first frame when first asked.
  PixelAspect pixelAspect();
  // read() scaled into width x height pixels (at most 16384 x 16384), bicubic as the ffmpeg
  // program scales; the image holds DibRowBytes(width, 24) * height bytes.
  bool read(long frame, int width, int height, uint8_t* image);
  // The stream brought to `rate` by its frame times: frame i at that rate shows frame frames[i]
  // (numbered as read() numbers them), picked as the ffmpeg program's fps filter picks them with
  // round=near. Reads the file once more, without decoding. False with `reason` saying why in
  // a few words.
  bool framesAtRate(FrameRate rate, std::vector<long>& frames, std::string& reason);

 private:
  MovieSource(std::unique_ptr<FrameReader> reader, std::string path);
  std::unique_ptr<FrameReader> m_reader;
  std::string m_path;
};

// The sound of a movie file (its main audio stream) from the time a frame of its video shows,
// for an output that carries it along (MovieOutput::create).
class MovieSound {
 public:
  // The sound heard from the presentation time of video frame `frame`, numbered as MovieSource
  // numbers it. nullptr with `reason` saying why in a few words ("has no sound").
  static std::unique_ptr<MovieSound> open(const std::string& path, long frame, std::string& reason);
  // The same for frame `frame` of the video brought to `rate` (MovieSource::framesAtRate): the
  // time that frame stands for, `frame` ticks of the rate after the first.
  static std::unique_ptr<MovieSound> openConformed(const std::string& path, long frame, FrameRate rate,
                                                   std::string& reason);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

 private:
  friend class MovieOutput;
  MovieSound(std::unique_ptr<SoundReader> reader, double startSeconds);
  // From startSeconds on the file's clock; `timed`: that time could be found.
  static std::unique_ptr<MovieSound> openFrom(const std::string& path, bool timed, double startSeconds,
                                              std::string& reason);
  std::unique_ptr<SoundReader> m_reader;
  double m_startSeconds = 0;
};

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

struct MovieSettings {
  std::string code = "DIB";     // the codec's four-character code (trailing blanks may be left out)
  FrameRate rate;               // frames per second
  int quality = -1;             // 0..100; -1: the codec's default
  long keyFrameEvery = 0;       // 0: the codec's choice
  long kilobytesPerSecond = 0;  // 0: no data rate asked
};

// An output movie of one video stream named "VIDEO" at the settings' frame rate, and a sound
// stream when it is given one.
class MovieOutput {
 public:
  // Creates path, emptying a file there, for width x height images. nullptr with `reason` when
  // the container, the codec, the size or the file refuse; what was created is removed again.
  // With `sound`, the file carries it from its first frame for as long as its frames last,
  // encoded for the container (AAC in MP4 and QuickTime, Opus in Matroska, 16-bit PCM in AVI)
  // and written in step with them.
  static std::unique_ptr<MovieOutput> create(const std::string& path, int width, int height,
                                             const MovieSettings& settings, std::string& reason,
                                             std::unique_ptr<MovieSound> sound = nullptr);
  // Finishes the file if finish() was not called.
  ~MovieOutput();
  MovieOutput(const MovieOutput&) = delete;
  MovieOutput& operator=(const MovieOutput&) = delete;

  size_t imageBytes() const { return m_imageBytes; }
  // Appends one image as the next frame, a key frame as the window hands every frame over.
  bool append(const uint8_t* image);
  // Whether appendPicture takes pictures of this size: the output's own size, for a codec that
  // encodes YUV (not "DIB " or the RGB ones, whose output the window's canvas fixes exactly).
  bool takesPictures(int width, int height) const;
  // Appends a picture as the next frame, converted straight to what the encoder takes: the
  // same frame as append() of its 24-bit image, without the rounding of the trip through it.
  // A picture of another colour matrix than the output's takes that trip.
  bool appendPicture(const MoviePicture& picture);
  // Drains the encoder, ends the sound with the last frame and writes the index and trailer.
  // True when every frame, its sound and the finishing reached the file; `reason` otherwise.
  // Later calls give the same answer.
  bool finish(std::string& reason);
  // Frames that the file took (a refused frame is not one).
  long framesAppended() const { return m_frames; }
  // The sound's codec as players name it ("AAC", "Opus", "PCM"); empty without sound.
  std::string soundCodec() const;

 private:
  struct Streams;
  MovieOutput() = default;
  // Counts a frame that reached the file (or not) and writes the sound that goes with it.
  bool appended(bool written);
  std::unique_ptr<Streams> m_streams;
  size_t m_imageBytes = 0;
  int m_width = 0;
  int m_height = 0;
  long m_nextSample = 0;
  long m_frames = 0;
  bool m_finished = false;
  bool m_failed = false;
  std::string m_reason;
};

}  // namespace platform::vfw
