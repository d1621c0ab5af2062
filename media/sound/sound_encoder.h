// The encoder of an output's sound, chosen by the container: AAC (FFmpeg's own encoder) in MP4
// and QuickTime files, Opus (libopus) in Matroska, whose header stores the encoder's delay and
// the last frame's padding so that the sound starts and ends exactly where it should, and 16-bit
// PCM in AVI, which every player reads and which has neither delay nor padding (an AVI file
// cannot say so). It keeps the source's sample rate and channel layout where it takes them,
// else takes the nearest ones. Internal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "media/ffmpeg_ptr.h"
#include "media/output/encoder_packets.h"
#include "media/sound/sound_feed.h"
#include "media/status.h"

namespace media {

class SoundEncoder {
 public:
  using PacketSink = media::PacketSink;

  // For the muxer named (FFmpeg's name: "avi", "matroska", "mp4", "mov") and a source of this
  // rate and layout. Status::NoCompressor when this FFmpeg lacks the encoder.
  static Status open(const std::string& muxer, int sourceRate, const AVChannelLayout& sourceLayout, bool globalHeader,
                     std::unique_ptr<SoundEncoder>& encoder);
  // The encoder's name, for messages ("aac").
  static std::string encoderFor(const std::string& muxer);

  const AVCodecContext& context() const { return *m_context; }
  // The codec as players name it: "AAC", "Opus", "PCM".
  const std::string& label() const { return m_label; }
  // What encode() takes, but for the number of samples.
  SoundFormat format() const;
  // Samples in every frame but the last; 0 when any number will do.
  int frameSamples() const { return m_frameSamples; }
  // Whether the last frame may be shorter than the others.
  bool takesShortLastFrame() const;

  // Encodes the next samples (timestamps counted here); every packet that comes out goes to
  // sink, its timestamps in samples at the encoder's rate.
  Status encode(AVFrame& frame, const PacketSink& sink);
  Status flush(const PacketSink& sink);

 private:
  SoundEncoder() = default;
  Status drain(const PacketSink& sink);

  CodecContextPtr m_context;
  std::string m_label;
  PacketPtr m_packet;
  int m_frameSamples = 0;
  int64_t m_samples = 0;  // samples encoded so far
  bool m_flushed = false;
};

}  // namespace media
