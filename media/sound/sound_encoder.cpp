/*
 * Opens an audio encoder picked by the container's name and turns frames of samples into packets
 * for a sink. A table gives the encoder for each container, and three helpers fit the source's
 * rate, layout and sample format to what that encoder accepts. The settings are fixed before the
 * codec is opened; the frame size is read back after it. From then on a running sample count
 * stamps each frame, and packets are drained after each send until a flush ends the stream.
 */
#include "media/sound/sound_encoder.h"

#include <climits>
#include <cstdlib>

namespace media {

namespace {

struct SoundCodec {
  const char* muxer;
  const char* encoder;
  int64_t bitsPerChannel;  // a second's data rate for each channel; 0: not compressed
  const char* label;       // as players name it
};
const SoundCodec kSoundCodecs[] = {
    {"avi", "pcm_s16le", 0, "PCM"}, {"matroska", "libopus", 64000, "Opus"}, {"mp4", "aac", 96000, "AAC"},
    {"mov", "aac", 96000, "AAC"},   {"webm", "libopus", 64000, "Opus"},
};

// Matches the whole name, case included; nullptr for a container outside the table, which open()
// turns into NoCompressor.
const SoundCodec* soundCodecFor(const std::string& muxer) {
  for (const SoundCodec& c : kSoundCodecs)
    if (muxer == c.muxer) return &c;
  return nullptr;
}

// The encoder's rate nearest the source's (the higher of two as near); the source's when the
// encoder takes any.
int nearestRate(const AVCodec& codec, int rate) {
  if (!codec.supported_samplerates) return rate;
  int best = 0;
  for (const int* r = codec.supported_samplerates; *r; ++r) {
    // A best of 0 means nothing is chosen yet. With 32000 and 48000 on offer, a source at 40000 is
    // 8000 from both and gets 48000.
    const long distance = std::labs(static_cast<long>(*r) - rate),
               bestDistance = std::labs(static_cast<long>(best) - rate);
    if (best == 0 || distance < bestDistance || (distance == bestDistance && *r > best)) best = *r;
  }
  return best;
}

// The source's layout when the encoder takes it; else one of as many channels; else the
// largest of fewer; else the smallest it has.
void nearestLayout(const AVCodec& codec, const AVChannelLayout& source, AVChannelLayout& layout) {
  // An unspecified order carries only a channel count, so the default layout of that count stands
  // in for it in the comparisons.
  AVChannelLayout usual{};
  if (source.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&usual, source.nb_channels);
  else
    av_channel_layout_copy(&usual, &source);
  // For a 5.1 source, another six-channel layout scores 2000, stereo 1002, mono 1001 and eight
  // channels 992. Below 1000 fewer channels score higher, so the smallest of the larger layouts
  // wins.
  auto score = [&](const AVChannelLayout& l) {
    if (av_channel_layout_compare(&l, &usual) == 0) return 3000;
    if (l.nb_channels == usual.nb_channels) return 2000;
    return l.nb_channels < usual.nb_channels ? 1000 + l.nb_channels : 1000 - l.nb_channels;
  };
  const AVChannelLayout* best = nullptr;
  if (codec.ch_layouts)
    for (const AVChannelLayout* l = codec.ch_layouts; l->nb_channels; ++l)
      if (!best || score(*l) > score(*best)) best = l;
  av_channel_layout_uninit(&layout);
  av_channel_layout_copy(&layout, best ? best : &usual);
  // Released only after the copy, since best may be null and the layout then comes from usual.
  av_channel_layout_uninit(&usual);
}

// Float where the encoder takes it (the decoders' and the resampler's own), else its first.
AVSampleFormat sampleFormatFor(const AVCodec& codec) {
  if (!codec.sample_fmts) return AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) return *f;
  return codec.sample_fmts[0];
}

}  // namespace

// Reads the table alone, so the name is given even when this FFmpeg lacks the encoder; empty for
// an unknown container.
std::string SoundEncoder::encoderFor(const std::string& muxer) {
  const SoundCodec* codec = soundCodecFor(muxer);
  return codec ? codec->encoder : "";
}

Status SoundEncoder::open(const std::string& muxer, int sourceRate, const AVChannelLayout& sourceLayout,
                          bool globalHeader, std::unique_ptr<SoundEncoder>& encoder) {
  // Emptied first, so after any failure the caller holds no encoder.
  encoder.reset();
  const SoundCodec* choice = soundCodecFor(muxer);
  const AVCodec* codec = choice ? avcodec_find_encoder_by_name(choice->encoder) : nullptr;
  if (!codec) return Status::NoCompressor;
  std::unique_ptr<SoundEncoder> made(new SoundEncoder());
  made->m_label = choice->label;
  made->m_context.reset(avcodec_alloc_context3(codec));
  made->m_packet = makePacket();
  if (!made->m_context || !made->m_packet) return Status::Memory;
  AVCodecContext& c = *made->m_context;
  c.sample_rate = nearestRate(*codec, sourceRate);
  nearestLayout(*codec, sourceLayout, c.ch_layout);
  c.sample_fmt = sampleFormatFor(*codec);
  // One tick is one sample, which lets encode() use its sample count as the timestamp.
  c.time_base = AVRational{1, c.sample_rate};
  // Stereo AAC gets 2 * 96000 = 192000 bits a second.
  if (choice->bitsPerChannel > 0) c.bit_rate = choice->bitsPerChannel * c.ch_layout.nb_channels;
  if (globalHeader) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (c.sample_rate <= 0 || c.ch_layout.nb_channels <= 0) return Status::BadFormat;
  if (avcodec_open2(&c, codec, nullptr) < 0) return Status::Compressor;
  // The encoder sets frame_size while opening, so this must follow avcodec_open2.
  const bool anySize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c.frame_size <= 0;
  made->m_frameSamples = anySize ? 0 : c.frame_size;
  encoder = std::move(made);
  return Status::Ok;
}

SoundFormat SoundEncoder::format() const {
  return SoundFormat{m_context->sample_rate, m_context->ch_layout, m_context->sample_fmt};
}

bool SoundEncoder::takesShortLastFrame() const {
  return m_frameSamples == 0 || (m_context->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
}

Status SoundEncoder::encode(AVFrame& frame, const PacketSink& sink) {
  if (m_flushed) return Status::Unsupported;
  // Frames of 1024 samples are stamped 0, 1024, 2048; a timestamp the caller set is overwritten.
  frame.pts = m_samples;
  m_samples += frame.nb_samples;
  if (avcodec_send_frame(m_context.get(), &frame) < 0) return Status::Compressor;
  return drain(sink);
}

Status SoundEncoder::flush(const PacketSink& sink) { return flushEncoder(*m_context, *m_packet, m_flushed, sink); }

Status SoundEncoder::drain(const PacketSink& sink) { return drainEncoder(*m_context, *m_packet, sink); }

}  // namespace media
