// Decodes the frames of one video stream of a movie, by frame number, into 24-bit bottom-up
// BGR images of the size the stream is shown at. Internal.
//
// A movie may be in any container FFmpeg demuxes. An AVI file's frames keep the stream's own
// sample numbers and can be read in any order (avi_numbering.h); any other container's are
// numbered from 0 in presentation order and read fastest forward (presentation_numbering.h).
// Every picture goes through one converter (picture_converter.h), which applies its colour
// matrix and range and turns it upright by the stream's display matrix: width() and height()
// are the shown size. Pictures are shown as an ordinary screen shows them: an interlaced
// stream's made progressive as they are decoded (deinterlacer.h), unless asked not to, and HDR
// pictures brought to SDR BT.709 when they are read (hdr_to_sdr.h).
//
// Only regular files are opened. An image larger than 16384 x 16384 pixels is refused
// (Status::BadFormat), and the length never exceeds the frames the file holds nor takes frame
// numbers past the largest int32_t, whatever the headers claim; a stream numbered from the largest
// int32_t is refused (Status::BadFormat).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/picture/hdr_to_sdr.h"
#include "media/picture/picture_converter.h"
#include "media/reading/frame_numbering.h"
#include "media/reading/stream_decoder.h"
#include "media/status.h"

namespace media {

// How a reader makes pictures ready to be shown.
struct PictureOptions {
  bool deinterlace = true;  // false: an interlaced stream's pictures keep their two fields
  // The decoder's threads (ThreadBudget::decoder); the conversions of large pictures take the
  // job's budget whatever this says (thread_budget.h).
  int decoderThreads = 1;
  // HDR pictures handed on as decoded (makeShown) stay HDR, for an output that keeps it; its
  // images are brought to SDR all the same, as the canvas holds them.
  bool keepHdr = false;
};

class FrameReader {
 public:
  // Opens the videoNumber-th video stream (from 0), decoded on a source's share of the job's
  // threads (thread_budget.h: the window reads two side by side). Status::Ok, or an error with
  // reader unset.
  static Status open(const std::string& path, int videoNumber, std::unique_ptr<FrameReader>& reader);
  // Opens the first video stream, decoded on the options' threads. Status::FileOpen: not a movie that can be read;
  // Status::NoData: no video stream, or no frames; Status::NoCompressor: no decoder.
  static Status openMovie(const std::string& path, std::unique_ptr<FrameReader>& reader, PictureOptions options = {});
  // The same from a file or from bytes in memory (movie_input.h).
  static Status open(const MovieInput& source, int videoNumber, std::unique_ptr<FrameReader>& reader);
  static Status openMovie(const MovieInput& source, std::unique_ptr<FrameReader>& reader, PictureOptions options = {});

  int32_t start() const { return m_numbering->start(); }
  int32_t length() const { return m_numbering->length(); }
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
  // How its pictures are turned to be shown (readPicture gives them as stored).
  const Orientation& orientation() const { return m_converter.orientation(); }
  // Whether the stream's pictures are made progressive (its first picture is interlaced).
  bool deinterlaced() const { return m_loop.deinterlacing(); }
  // The fields of the pictures as they are shown: AV_FIELD_TT (top first), AV_FIELD_BB or
  // AV_FIELD_PROGRESSIVE. Interlaced as the deinterlacer would take it (its first picture
  // flagged, else the stream tagged), unless deinterlaced; a picture shown upside down swaps
  // its fields, and one turned a quarter has none left across its rows. May decode the first
  // frame.
  AVFieldOrder shownFieldOrder();
  // Whether the stream is HDR, which pictures are brought to SDR from: its tag's word, else its
  // first picture's.
  DynamicRange dynamicRange();
  // Whether an earlier frame is found by seeking to the key frame at or before it (an AVI file's
  // index); else by reading the file again from its start.
  bool seeksToKeyFrames() const { return m_loop.isAvi(); }

  // Decodes frame `frame` into dst: height rows of bgr24RowBytes(width) bytes, bottom row first.
  // Writes nothing unless it returns Status::Ok.
  Status read(int32_t frame, uint8_t* dst);
  // The same, scaled into width x height pixels (bicubic, as the ffmpeg program scales).
  Status readScaled(int32_t frame, int width, int height, uint8_t* dst);
  // Frame `frame` as the decoder gave it (as stored: not turned, an HDR picture still HDR), a new
  // reference in picture, for callers that convert it themselves: a picture decoded ahead that may
  // never be shown costs no tone mapping. picture is emptied unless it returns Status::Ok.
  Status readPicture(int32_t frame, AVFrame& picture);
  // A picture that readPicture gave, as it is shown: an HDR one is replaced by its SDR picture,
  // which rolls its highlights off into the codes above nominal white where asked (for an
  // output that keeps them; an image has none), unless the reader keeps HDR.
  Status makeShown(AVFrame& picture, HdrToSdr::Headroom headroom = HdrToSdr::Headroom::None);
  // A picture that readPicture gave, into dst exactly as read() gives that frame.
  Status toDib(const AVFrame& picture, uint8_t* dst) { return toDib(picture, m_width, m_height, dst); }
  // The same, scaled into width x height pixels exactly as readScaled() gives that frame.
  Status toDib(const AVFrame& picture, int width, int height, uint8_t* dst);

 private:
  FrameReader() = default;
  Status openFile(const MovieInput& source, int videoNumber, PictureOptions options);
  bool holds(int32_t frame) const;
  // The picture of frame `frame` as it is shown (an HDR one brought to SDR); nullptr when it
  // cannot be had.
  const AVFrame* shownPicture(int32_t frame);
  // An HDR picture brought to SDR into m_sdr.
  Status toSdr(const AVFrame& picture, HdrToSdr::Headroom headroom = HdrToSdr::Headroom::None);

  StreamDecoder m_loop;
  std::unique_ptr<FrameNumbering> m_numbering;
  PictureConverter m_converter;
  int m_width = 0;
  int m_height = 0;
  AVRational m_pixelAspect{1, 1};
  bool m_pixelAspectKnown = false;
  HdrToSdr m_toSdr;
  HdrToSdr m_toSdrAboveWhite{HdrToSdr::Headroom::AboveNominalWhite};
  FramePtr m_sdr;           // the last HDR picture brought to SDR
  int64_t m_sdrFrame = -1;  // the frame it is, when read by number
  bool m_keepHdr = false;   // PictureOptions::keepHdr
};

}  // namespace media
