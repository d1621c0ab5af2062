// Decodes the frames of one video stream of a movie, by frame number, into 24-bit bottom-up
// BGR images of the size the stream is shown at. Internal.
//
// A movie may be in any container FFmpeg demuxes. An AVI file's frames keep the stream's own
// sample numbers and can be read in any order (avi_numbering.h); any other container's are
// numbered from 0 in presentation order and read fastest forward (presentation_numbering.h).
// Every picture goes through one converter (picture_converter.h), which applies its colour
// matrix and range and turns it upright by the stream's display matrix: width() and height()
// are the shown size.
//
// Only regular files are opened. An image larger than 16384 x 16384 pixels is refused
// (AVIERR_BADFORMAT), and the length never exceeds the frames the file holds nor takes frame
// numbers past the largest LONG, whatever the headers claim; a stream numbered from the largest
// LONG is refused (AVIERR_BADFORMAT).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vfw/avifile.h"
#include "vfw/decode_loop.h"
#include "vfw/frame_numbering.h"
#include "vfw/picture_converter.h"

namespace platform::vfw {

class FrameReader {
 public:
  // Opens the videoNumber-th video stream (from 0), decoded on as many threads as the machine
  // has. AVIERR_OK, or an error with reader unset.
  static HRESULT open(const std::string& path, int videoNumber, std::unique_ptr<FrameReader>& reader);
  // Opens the first video stream, decoded on the calling thread alone (callers that want more
  // run readers side by side). AVIERR_FILEOPEN: not a movie that can be read; AVIERR_NODATA: no
  // video stream, or no frames; AVIERR_NOCOMPRESSOR: no decoder.
  static HRESULT openMovie(const std::string& path, std::unique_ptr<FrameReader>& reader);

  LONG start() const { return m_numbering->start(); }
  LONG length() const { return m_numbering->length(); }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Frames per second: an AVI stream's rate and scale, any other stream's average rate or else
  // its base rate; 30 when the file gives none.
  AVRational frameRate() const;
  // The shape of a shown pixel, width over height, as the ffmpeg program takes it: the
  // container's, else the coded picture's; 1:1 when neither says. Turned with the picture.
  // Worked out when first asked, which may decode the first frame.
  AVRational pixelAspect();
  // Whether pictures are shown as they are stored, so that readPicture gives them upright.
  bool storedUpright() const { return m_converter.orientation().upright(); }
  // Whether an earlier frame is found by seeking to the key frame at or before it (an AVI file's
  // index); else by reading the file again from its start.
  bool seeksToKeyFrames() const { return m_loop.isAvi(); }

  // Decodes frame `frame` into dst: height rows of DibRowBytes(width, 24) bytes, bottom row first.
  // Writes nothing unless it returns AVIERR_OK.
  HRESULT read(LONG frame, uint8_t* dst);
  // The same, scaled into width x height pixels (bicubic, as the ffmpeg program scales).
  HRESULT readScaled(LONG frame, int width, int height, uint8_t* dst);
  // Frame `frame` as the decoder gave it (as stored: not turned), a new reference in picture,
  // for callers that convert it themselves. picture is emptied unless it returns AVIERR_OK.
  HRESULT readPicture(LONG frame, AVFrame& picture);
  // A picture that readPicture gave, into dst exactly as read() gives that frame.
  HRESULT toDib(const AVFrame& picture, uint8_t* dst) { return m_converter.toDib(picture, m_width, m_height, dst); }

 private:
  FrameReader() = default;
  HRESULT openFile(const std::string& path, int videoNumber, int threads);
  bool holds(LONG frame) const;

  DecodeLoop m_loop;
  std::unique_ptr<FrameNumbering> m_numbering;
  PictureConverter m_converter;
  int m_width = 0;
  int m_height = 0;
  AVRational m_pixelAspect{1, 1};
  bool m_pixelAspectKnown = false;
};

}  // namespace platform::vfw
