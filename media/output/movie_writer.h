// One movie file being written by libavformat's muxer: an AVI file for the window's recordings,
// or any container the command-line render names. Shared by whoever holds the file and the
// tracks made in it; the last holder to let go finishes the file (header lengths, index).
// Internal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

class MovieWriter {
 public:
  // Creates the file, or empties an existing one, for the muxer named (FFmpeg's name: "avi",
  // "matroska", "mp4", "mov"). Status::FileOpen when it cannot be written.
  static Status create(const std::string& path, std::shared_ptr<MovieWriter>& output, const char* muxer = "avi");
  ~MovieWriter();
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  static size_t liveCount();

  // A new stream; its format must be set before the first packet of any stream is written.
  // nullptr once writing has begun.
  AVStream* addStream();
  // Writes one packet (timestamps in the stream's own time base at creation). The header goes
  // out with the first packet.
  Status write(AVPacket& packet, AVRational timeBase);
  // Finishes the file now (index, header lengths, trailer). The result tells whether every write
  // since creation, and the finishing itself, reached the file; later calls repeat it.
  Status close();
  // A failure met outside write() (an encoder's last frames), reported by close().
  void noteFailure(Status error) {
    if (m_error == Status::Ok) m_error = error;
  }
  // AVI rows are stored bottom-up as a DIB holds them; other containers store them top-down
  // (Matroska with the height stated positive, as its readers take it).
  bool storesRowsBottomUp() const { return m_avi; }
  bool keepsFourcc() const { return m_avi || std::string(m_context->oformat->name) == "matroska"; }
  // Matroska's Colour element and the colr atom of MP4 and QuickTime store a stream's colour
  // tags; an AVI file has no place for them.
  bool storesColourTags() const { return !m_avi; }
  // MP4, QuickTime and Matroska keep each frame's time apart from its place in the file, so that
  // frames coded out of order (B-frames) show in order; AVI readers show frames as they come.
  bool storesFramesOutOfOrder() const { return !m_avi; }
  // FFmpeg's name of the container ("avi", "matroska", "mp4", "mov"): its sound's encoder goes by it.
  std::string muxerName() const { return m_context->oformat->name; }
  // Containers that keep a codec's set-up once, in their header, rather than in the frames.
  bool wantsGlobalHeader() const { return (m_context->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

 private:
  explicit MovieWriter(AVFormatContext* context) : m_context(context) {}
  Status writeHeader();
  Status finish();

  struct OutputContextDeleter {
    void operator()(AVFormatContext* c) const;
  };
  std::unique_ptr<AVFormatContext, OutputContextDeleter> m_context;
  bool m_headerWritten = false;
  std::vector<int> m_delaySamples;  // a codec delay the muxer leaves to us, for each stream
  bool m_avi = true;
  bool m_closed = false;
  Status m_error = Status::Ok;  // the first write that failed, kept to the end
};

}  // namespace media
