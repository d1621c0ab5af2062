// A movie file written for the command-line render on the window's own writing path (an
// encoding track over a video track), in the container its file name says. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "media/movie/field_order.h"
#include "media/movie/hdr_signal.h"
#include "media/movie/movie_codecs.h"
#include "media/movie/movie_picture.h"
#include "media/movie/movie_sound.h"
#include "media/movie/pixel_aspect.h"
#include "media/picture/colour_matrix.h"
#include "media/picture/picture_target.h"
#include "media/timing/frame_rate.h"

namespace media {

struct MovieSettings {
  const MovieCodec* codec = nullptr;  // one of movieCodecs(); an output without one is refused
  FrameRate rate;                     // frames per second
  int quality = -1;                   // 0..100; -1: the codec's default
  long keyFrameEvery = 0;             // 0: the codec's choice
  long kilobytesPerSecond = 0;        // 0: no data rate asked
  PixelAspect pixelAspect;            // stored with the stream, for the containers that keep it
  // The fields every frame holds, said by the stream (where the container keeps it) and by every
  // frame, and coded as fields where the codec can (compressor_catalogue.h).
  FieldOrder fields = FieldOrder::Progressive;
  // The matrix of the pictures that appendPicture() will be given (MovieSource::pictureMatrix()):
  // a YUV output that states its matrix takes a BT.601 or BT.709 one as its own, so that they
  // are encoded as they are. None: the output's matrix goes by its size.
  std::optional<ColourMatrix> pictureMatrix;
  // The frames alternate between sources: the first frame of each turn is most like the frame
  // this many before it, the last its source showed (N + 1 for two sources switching every N
  // frames). H.264 and HEVC then reference that far back and code no key frame at a switch.
  // 0: no alternation known.
  long turnDistance = 0;
  // The pixel format the codec encodes in, as FFmpeg names it ("yuv420p10le"): one the codec
  // takes (pixelFormatRule), asked for by the user or kept from the sources (keptPixelFormat).
  // Empty: the codec's own.
  std::string pixelFormat;
  // An HDR output: BT.2020 in that transfer, 10 bits or more, with the mastering display and
  // light levels stated in the stream (Matroska, MP4), HEVC's SEI and SVT-AV1's metadata;
  // pictures of the other transfer, SDR pictures and images are carried into it as BT.2408
  // carries them. Refused by a container or codec that cannot hold it. HdrTransfer::None: SDR.
  HdrSignal hdr;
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
  // Whether the pictures it takes in `matrix` (MovieSource::pictureMatrix()) keep the codes
  // above nominal white (YUV of video range, in that matrix), where HDR pictures brought to SDR
  // can roll their highlights off.
  bool keepsCodesAboveWhite(std::optional<ColourMatrix> matrix) const;
  // Whether appendPicture takes pictures in `matrix` without a trip through their 24-bit image:
  // the output's own, or another that is converted straight into the encoder's YUV. Otherwise
  // the trip is better made where they are decoded (MovieSource::readAhead).
  bool encodesMatrix(std::optional<ColourMatrix> matrix) const;
  // What pictures are made into where the codec keeps more than 8 bits, so that every picture
  // keeps its depth whatever its size, orientation or colour (MovieSource::readAhead); none for
  // an output of 8 bits, whose pictures other than its own frame are better drawn as images.
  std::optional<PictureTarget> deepPictureTarget() const;
  // Appends a picture as the next frame, converted straight to what the encoder takes: the
  // same frame as append() of its 24-bit image, without the rounding and clipping of the trip
  // through it. A picture the encoder does not take (takesPicture) takes that trip.
  bool appendPicture(const MoviePicture& picture);
  // Drains the encoder, ends the sound with the last frame and writes the index and trailer.
  // True when every frame, its sound and the finishing reached the file; `reason` otherwise.
  // Later calls give the same answer.
  bool finish(std::string& reason);
  // Frames that the file took (a refused frame is not one).
  long framesAppended() const { return m_frames; }
  // The sound's codec as players name it ("AAC", "Opus", "PCM"); empty without sound.
  std::string soundCodec() const;
  // The code its pictures are written with: the codec's, or the one the encoder chose within it
  // (ProRes's profile by the quality: "apco" for Proxy).
  const std::string& pictureCode() const { return m_pictureCode; }

 private:
  struct Streams;
  MovieOutput() = default;
  // Counts a frame that reached the file (or not) and writes the sound that goes with it.
  bool appended(bool written);
  std::unique_ptr<Streams> m_streams;
  size_t m_imageBytes = 0;
  int m_width = 0, m_height = 0;
  long m_nextSample = 0;  // a refused frame uses its sample up too
  long m_frames = 0;
  bool m_finished = false, m_failed = false;
  std::string m_reason;
  std::string m_pictureCode;
};

}  // namespace media
