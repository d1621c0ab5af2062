// The demuxer and decoder of one video stream, and the loop between them: packets in, pictures
// out, the decoder drained at the end of the file. Internal.
//
// Which packets reach the decoder, and what number each picture gets, is the business of the
// numbering that drives the loop (frame_numbering.h): every packet of the stream is offered to
// it first.
#pragma once

#include <string>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

// Says, for each packet of the stream, whether the decoder gets it; it may renumber the packet.
class PacketGate {
 public:
  virtual bool admit(AVPacket& packet) = 0;

 protected:
  ~PacketGate() = default;
};

class DecodeLoop {
 public:
  // Opens the videoNumber-th video stream (from 0) of the file at path, and a decoder for it on
  // `threads` threads (0: as many as the machine has). Status::FileOpen: not a movie that can be
  // read; Status::NoData: no such video stream; Status::NoCompressor: no decoder;
  // Status::BadFormat: an image larger than the largest.
  Status open(const std::string& path, int videoNumber, int threads);
  // The same without a decoder, for a pass over the stream's packets (readPacket).
  Status openDemuxer(const std::string& path, int videoNumber);

  // The next packet of the stream, as stored; false at the end of the file.
  bool readPacket(AVPacket& packet);

  // Whether the container is AVI, whose frames keep the stream's own sample numbers.
  bool isAvi() const { return m_avi; }
  AVStream& stream() const { return *m_stream; }
  const AVFormatContext& input() const { return *m_input; }
  int64_t fileBytes() const { return m_fileBytes; }

  // The next decoded picture, in presentation order, into picture; false once the file is read
  // and the decoder drained.
  bool receive(AVFrame& picture, PacketGate& gate);
  bool endOfInput() const { return m_endOfInput; }

  // Puts the demuxer at the key frame at or before packet timestamp packetTs and empties the
  // decoder.
  bool seek(int64_t packetTs);
  // Back to the beginning of the file, the decoder emptied.
  bool rewind();

 private:
  Status openInput();

  std::string m_path;
  int m_videoNumber = 0;
  int64_t m_fileBytes = 0;
  bool m_avi = false;
  InputContextPtr m_input;
  CodecContextPtr m_decoder;
  PacketPtr m_packet;
  AVStream* m_stream = nullptr;
  bool m_endOfInput = false;
};

// The largest image handed out, 768 MiB at 24 bits: far beyond any video, and small enough that
// a damaged header cannot make the reader or its callers allocate gigabytes.
constexpr int64_t kMaxImagePixels = int64_t{16384} * 16384;
bool beyondLargestImage(int64_t width, int64_t height);

}  // namespace media
