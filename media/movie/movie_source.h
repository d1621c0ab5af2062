// Movies for the command-line render, read on the same path as the window's video-file service:
// sources in any container FFmpeg demuxes. Plain C++, no window: the render links only the
// engine and the standard library.
//
// Images are in the engine's layout (dib_format.h), as the window's canvas holds them: rows of
// 24-bit BGR pixels padded to 4 bytes, bottom row first. One object is used by one thread at a time; different objects
// may be used on different threads at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/movie/field_order.h"
#include "media/movie/hdr_signal.h"
#include "media/movie/movie_frames.h"
#include "media/movie/movie_picture.h"
#include "media/movie/pixel_aspect.h"
#include "media/picture/colour_matrix.h"
#include "media/picture/picture_target.h"
#include "media/reading/movie_input.h"
#include "media/timing/frame_rate.h"

namespace media {

class FrameReader;
struct FrameTimes;
struct MovieOffset;

// How a source's pictures are made ready to be shown.
struct MovieSourceOptions {
  bool deinterlace = true;  // false: an interlaced stream's pictures keep their two fields
  // HDR pictures handed on as decoded (readPicture, readAhead's pictures) stay HDR, for an output
  // that keeps it (MovieSettings::hdr); images are brought to SDR all the same.
  bool keepHdr = false;
};

// The first video stream of a movie file. An AVI file's frames are numbered as the window
// numbers them (from the stream's start, dropped frames repeating the one before); in any other
// container from 0, in presentation order, and they read fastest in increasing order.
class MovieSource {
 public:
  // The source, or nullptr with `reason` saying why in a few words ("has no video stream").
  // Pictures are shown as an ordinary screen shows them: HDR ones brought to SDR BT.709, an
  // interlaced stream's made progressive (unless the options say not).
  static std::unique_ptr<MovieSource> open(const std::string& path, std::string& reason,
                                           MovieSourceOptions options = {});
  // The same from a movie file's bytes in memory, which stay alive and unchanged as long as the
  // source and any sound opened from it (MovieSound); path() is then empty.
  static std::unique_ptr<MovieSource> openInMemory(std::span<const uint8_t> bytes, std::string& reason,
                                                   MovieSourceOptions options = {});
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
  // The rate its frames keep by their times, which may not be the one the file states (a screen
  // recording's): frames a second from the first frame's time to the last's, and whether they
  // are evenly spaced (frame_spacing.h).
  // Reads the frame times as framesAtRate() does, once for both; the stated rate, as even, when
  // they cannot be read or last no time.
  HeldFrameRate heldFrameRate();

  // Decodes frame `frame` into image (imageBytes() bytes). False, writing nothing, for a frame
  // outside the stream or one that does not decode.
  bool read(long frame, uint8_t* image);
  // Frame `frame` undecoded into an image; false, leaving picture empty, as read() fails, and
  // for a stream that is shown turned (its images are upright, its pictures are not).
  bool readPicture(long frame, MoviePicture& picture);

  // The kind of HDR its pictures are brought to SDR from ("HLG", "HDR10 (PQ)"); empty for
  // pictures of standard range. May decode the first frame.
  std::string hdrKind();
  // Its HDR signal as stored: the transfer, and the mastering display and content light level
  // its first picture states; HdrTransfer::None for pictures of standard range.
  HdrSignal hdrSignal();
  // Whether its pictures are deinterlaced: its first picture is interlaced, and the options
  // allowed it.
  bool deinterlaced() const;
  // The fields its pictures keep, as they are shown: progressive when deinterlaced, or when
  // neither its first picture nor its stream says interlaced. May decode the first frame.
  FieldOrder fieldOrder();

  // The shape of a shown pixel, as the ffmpeg program takes it: the container's word, else the
  // picture's; turned with the picture. May decode the first frame when first asked.
  PixelAspect pixelAspect();
  // The colour matrix of the pictures readPicture() gives, as shown (an HDR one's once brought to
  // SDR); none for pictures that are not YUV or a stream that is shown turned. Decodes the first
  // frame.
  std::optional<ColourMatrix> pictureMatrix();
  // The pixel format of its pictures as decoded, as FFmpeg names it ("yuv420p10le", "gbrp12le";
  // an HDR one's once brought to SDR), shown turned or not; empty when the first frame cannot be
  // read. Decodes the first frame.
  std::string pictureFormat();
  // read() scaled into width x height pixels (at most 16384 x 16384), bicubic as the ffmpeg
  // program scales; the image holds bgr24RowBytes(width) * height bytes.
  bool read(long frame, int width, int height, uint8_t* image);
  // The frames listed (numbered as read() numbers them), in that order, decoded ahead on a thread
  // of their own: as images of width x height, as read(frame, width, height, image) gives them,
  // or, with `pictures`, a frame that readPicture() would give at that size as that picture (an
  // HDR one's, with `aboveWhite`, rolling its highlights off into the codes above nominal white,
  // for an output that keeps them). With `pictures` and `shape`, every frame is a picture made
  // into that output's frames at its own depth (MovieOutput::deepPictureTarget), turned upright
  // and scaled to width x height. A frame that read() cannot read is not read there either.
  // The source is theirs until they go.
  std::unique_ptr<MovieFrames> readAhead(std::vector<long> frames, int width, int height, bool pictures,
                                         bool aboveWhite = false, std::optional<PictureTarget> shape = std::nullopt);
  // The stream brought to `rate` by its frame times: frame i at that rate shows frame frames[i]
  // (numbered as read() numbers them), picked as the ffmpeg program's fps filter picks them with
  // round=near. Reads the file's frame times once (without decoding) for this and the times
  // below. False with `reason` saying why in a few words.
  bool framesAtRate(FrameRate rate, std::vector<long>& frames, std::string& reason);

  // When frame `frame` (numbered as read() numbers them) shows, in seconds on the clock the
  // file's other streams keep: what its sound is cut at. A frame past the last is counted on at
  // the stream's rate. The same for frame `frame` of the stream brought to `rate`: the time it
  // stands for, `frame` ticks of the rate after the first. False when the frame times cannot be
  // read.
  // A frame before the first is counted back at the stream's rate (a source that starts late).
  bool frameSeconds(long frame, double& seconds);
  bool conformedFrameSeconds(long frame, FrameRate rate, double& seconds);

  // The first frame (numbered as read() numbers them) shown `seconds` or more after the first
  // frame, by the frame times; start() + length() when none is. False when the frame times
  // cannot be read.
  bool firstFrameAfter(double seconds, long& frame);

  const std::string& path() const { return m_input.path(); }

 private:
  friend class MovieSound;
  friend bool findMovieOffset(MovieSource&, MovieSource&, double, const std::atomic<bool>&, MovieOffset&, std::string&);
  static std::unique_ptr<MovieSource> openFrom(const MovieInput& input, std::string& reason,
                                               MovieSourceOptions options);
  MovieSource(std::unique_ptr<FrameReader> reader, MovieInput input);
  // Frame `frame` as decoded and as it is shown (an HDR one brought to SDR unless kept), stored
  // turned or not; false, leaving picture empty, when it cannot be read.
  bool readShownPicture(long frame, MoviePicture& picture);
  // The frame times, read once, when first asked for; nullptr when they cannot be read.
  const FrameTimes* frameTimes();

  std::unique_ptr<FrameReader> m_reader;
  MovieInput m_input;  // what its sound is read from as well
  std::unique_ptr<FrameTimes> m_times;
  bool m_timesRead = false;
};

}  // namespace media
