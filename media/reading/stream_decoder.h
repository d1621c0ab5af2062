// One stream of a movie file, demuxed and, when asked, decoded: the input opened, the other
// streams left unread, and the one send/receive loop between packets and frames, for pictures
// and sound alike. Internal.
//
// Which packets reach the decoder, and what each frame out is, is the business of the caller: a
// gate (frame_numbering.h) sees every packet of the stream before the decoder does.
#pragma once

#include <memory>
#include <string>

#include "media/ffmpeg_ptr.h"
#include "media/picture/deinterlacer.h"
#include "media/picture/dib_format.h"
#include "media/reading/memory_input.h"
#include "media/reading/movie_input.h"
#include "media/status.h"

namespace media {

// Says, for each packet of the stream, whether the decoder gets it; it may renumber the packet.
class PacketGate {
 public:
  virtual bool admit(AVPacket& packet) = 0;

 protected:
  ~PacketGate() = default;
};

// Which stream of a file: the number-th (from 0) of a media type, or the one a player plays.
struct StreamChoice {
  static constexpr int kPlayed = -1;
  AVMediaType type = AVMEDIA_TYPE_VIDEO;
  int number = 0;
};

class StreamDecoder {
 public:
  // Opens the chosen stream of the file at path, and a decoder for it on `threads` threads (0:
  // as many as the machine has). Status::FileOpen: not a movie that can be read;
  // Status::NoData: no such stream; Status::NoCompressor: no decoder; Status::BadFormat: an
  // image larger than the largest, or parameters the decoder refuses.
  Status open(const std::string& path, StreamChoice choice, int threads);
  // The same without a decoder, for a pass over the stream's packets (readPacket).
  Status openDemuxer(const std::string& path, StreamChoice choice);
  // Makes an opened video stream's pictures progressive on their way out, when its first
  // picture shows it interlaced (deinterlacer.h), its slices on `threads` threads.
  void deinterlace(int threads);
  // Whether pictures are deinterlaced: asked for, and the first picture received is interlaced.
  bool deinterlacing() const { return m_deinterlacer && m_deinterlacer->active(); }
  // The same from a file or from bytes in memory, which are probed and demuxed as a file's are.
  Status open(const MovieInput& source, StreamChoice choice, int threads);
  Status openDemuxer(const MovieInput& source, StreamChoice choice);
  // A video stream opened for a glance at its pictures rather than for showing them: the decoder
  // takes its shortcuts (no loop filter, fast flags) and, where it can, decodes at a fraction of
  // the size, down to no less than `smallestWidth` across.
  Status openForGlance(const MovieInput& source, int threads, int smallestWidth);

  // The next packet of the stream, as stored; false at the end of the file.
  bool readPacket(AVPacket& packet);

  // Whether the container is AVI, whose frames keep the stream's own sample numbers.
  bool isAvi() const { return m_avi; }
  AVStream& stream() const { return *m_stream; }
  const AVFormatContext& input() const { return *m_input; }
  const AVCodecContext& decoder() const { return *m_decoder; }
  int64_t fileBytes() const { return m_fileBytes; }
  // What was opened, for a pass of its own over the same stream.
  const MovieInput& source() const { return m_source; }
  const std::string& path() const { return m_source.path(); }
  StreamChoice choice() const { return m_choice; }

  // The next decoded frame, in presentation order, into frame; false once the file is read and
  // the decoder drained. Every packet of the stream goes to the decoder, or those the gate
  // admits; one the decoder refuses (damaged data) is left out, as players do.
  bool receive(AVFrame& frame);
  bool receive(AVFrame& frame, PacketGate& gate);
  bool endOfInput() const { return m_endOfInput; }

  // Puts the demuxer at the key frame at or before packet timestamp packetTs and empties the
  // decoder.
  bool seek(int64_t packetTs);
  // Back to the beginning of the file, the decoder emptied.
  bool rewind();

 private:
  Status openInput();
  // The decoder for the opened stream; `glanceWidth` > 0 opens it for a glance (openForGlance).
  Status openDecoder(int threads, int glanceWidth);
  bool receiveFrom(AVFrame& frame, PacketGate* gate);
  // Empties the decoder, and the deinterlacer, after the demuxer moved.
  void emptyDecoder();
  // The decoder's next picture, as it gave it.
  bool decodeFrom(AVFrame& frame, PacketGate* gate);

  MovieInput m_source;
  StreamChoice m_choice;
  int64_t m_fileBytes = 0;
  bool m_avi = false;
  std::unique_ptr<MemoryInput> m_memory;  // what m_input reads bytes in memory through
  InputContextPtr m_input;
  CodecContextPtr m_decoder;
  PacketPtr m_packet;
  AVStream* m_stream = nullptr;
  bool m_drained = false;  // the file is read and the decoder told so
  bool m_endOfInput = false;
  std::unique_ptr<Deinterlacer> m_deinterlacer;
};

// Whether a picture of that size is past kMaxImagePixels (dib_format.h).
bool beyondLargestImage(int64_t width, int64_t height);

}  // namespace media
