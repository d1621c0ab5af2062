// Decodes the frames of one video stream of a file, by frame number, into 24-bit bottom-up
// BGR images. Internal.
//
// Frame numbers are the stream's own sample numbers: start() .. start() + length() - 1. A frame
// is found by its timestamp: the demuxer gives packet n the timestamp start + n, and the decoder
// hands frame n out with start + n + delay, where delay (the decoder's reordering delay) is
// measured on the first frame at open. Reading frame n decodes forward from where the decoder
// is when that is nearer than the key frame at or before n, and seeks to that key frame
// otherwise. A frame that the file stores as an empty chunk (a dropped frame) reads as the frame
// before it.
//
// A movie may be in any container FFmpeg demuxes. An AVI file reads as above; in any other container frames are
// numbered from 0 in presentation order and are read forward: reading an earlier frame than the last one starts again
// from the beginning. Packets of an intra-only stream are decoded only for the frames read.
//
// Only regular files are opened. An image larger than 16384 x 16384 pixels is refused
// (AVIERR_BADFORMAT), and the length never exceeds the frames the file can hold nor takes frame
// numbers past the largest LONG, whatever the headers claim; a stream numbered from the largest
// LONG is refused (AVIERR_BADFORMAT).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "vfw/avifile.h"
#include "vfw/dib_conversion.h"
#include "vfw/ffmpeg_ptr.h"

namespace platform::vfw {

class FrameReader {
 public:
  // Opens the videoNumber-th video stream (from 0) of a movie in any container FFmpeg demuxes,
  // decoded on as many threads as the machine has. AVIERR_OK, or an error with reader unset.
  static HRESULT open(const std::string& path, int videoNumber, std::unique_ptr<FrameReader>& reader);
  // Opens the first video stream of a movie in any container, decoded on the calling thread
  // alone (callers that want more run readers side by side). AVIERR_FILEOPEN: not a movie that
  // can be read; AVIERR_NODATA: no video stream, or no frames; AVIERR_NOCOMPRESSOR: no decoder.
  static HRESULT openMovie(const std::string& path, std::unique_ptr<FrameReader>& reader);

  LONG start() const { return m_start; }
  LONG length() const { return m_length; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  // Decodes frame `frame` into dst: height rows of DibRowBytes(width, 24) bytes, bottom row first.
  // Writes nothing unless it returns AVIERR_OK.
  HRESULT read(LONG frame, uint8_t* dst);
  // Frame `frame` as the decoder gave it, a new reference in picture, for callers that convert
  // it themselves. picture is emptied unless it returns AVIERR_OK.
  HRESULT readPicture(LONG frame, AVFrame& picture);

 private:
  enum class Step { Found, Missed, Failed, Undecodable };

  FrameReader() = default;
  HRESULT openFile(const std::string& path, int videoNumber, int threads);
  HRESULT openInput();
  HRESULT openDecoder(int threads);
  HRESULT measureLength();
  // Finds frame `frame` and hands the decoded picture to deliver, whose result it returns.
  using Deliver = std::function<HRESULT(const AVFrame&)>;
  HRESULT find(LONG frame, const Deliver& deliver);
  HRESULT readForward(LONG frame, const Deliver& deliver);
  bool rewind();

  // Puts the decoder at the key frame at or before packet timestamp `packetTs`; seeks further
  // back while the wanted frame comes out of the decoder only after it was passed.
  HRESULT seekAndDecode(int64_t wanted);
  bool seekToKeyFrameAtOrBefore(int64_t packetTs);
  // Decodes forward until the frame for `wanted` (a frame timestamp) is current.
  Step decodeUntil(int64_t wanted);
  // Next decoded frame into m_next; false at the end of the stream.
  bool decodeNext();
  void forgetFrames();
  int64_t keyFrameAtOrBefore(int64_t packetTs) const;
  // Whether the frame between the current and the next one was stored with data: then its
  // absence means it did not decode; else it is a dropped frame that repeats the one before.
  bool repeatsCurrent(int64_t wanted) const;
  HRESULT convert(const AVFrame& frame, uint8_t* dst);

  std::string m_path;
  int64_t m_fileBytes = 0;
  int m_videoNumber = 0;
  // Frames numbered in presentation order, read forward (any container but AVI).
  bool m_forward = false;
  bool m_intraOnly = false;    // every frame a key frame: packets not read are not decoded
  int64_t m_packetNumber = 0;  // forward: the number of the next packet with data
  int64_t m_outputNumber = 0;  // forward: the number of the next frame out of the decoder
  int64_t m_decodeFrom = 0;    // forward, intra-only: packets before this number are skipped

  InputContextPtr m_input;
  CodecContextPtr m_decoder;
  // The converter to BGR24, made again when a frame's size or format changes.
  struct ScalerKey {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    bool fullRange = false;
    bool operator==(const ScalerKey&) const = default;
  };
  ScalerPtr m_scaler;
  ScalerKey m_scalerKey;
  StagingFrame m_staging;  // for widths libswscale may not write in place
  PacketPtr m_packet;
  AVStream* m_stream = nullptr;

  LONG m_start = 0;
  LONG m_length = 0;
  int m_width = 0;
  int m_height = 0;
  int64_t m_delay = 0;                  // frame timestamp minus packet timestamp of the same frame
  int64_t m_lastSentTs = INT64_MIN;     // packet timestamp of the last packet given to the decoder
  int64_t m_firstSentTs = INT64_MIN;    // packet timestamp of the first packet read at all
  std::deque<int64_t> m_recentPackets;  // packet timestamps lately given to the decoder
  bool m_endOfInput = false;            // the demuxer is exhausted and the decoder drained

  FramePtr m_current;  // the latest decoded frame at or before the wanted one
  int64_t m_currentTs = 0;
  FramePtr m_next;  // a decoded frame past the wanted one, kept for the next read
  int64_t m_nextTs = 0;
  bool m_hasCurrent = false;
  bool m_hasNext = false;
};

}  // namespace platform::vfw
