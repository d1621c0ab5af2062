/*
 * Feeds a movie's sound through an encoder into an output, in step with a count of pictures. After
 * create, writeUntil is called with growing counts and finish with the final one. Both turn the
 * count into samples, and write takes the missing ones from the feed, encodes them and passes the
 * packets on. m_written holds how far the sound has come; the first error is kept and ends the
 * writing.
 */
#include "vfw/sound_track.h"

#include <algorithm>

namespace platform::vfw {

HRESULT SoundTrack::create(std::shared_ptr<AviOutput> output, std::unique_ptr<SoundReader> reader, double startSeconds,
                           AVRational frameRate, std::unique_ptr<SoundTrack>& track) {
  track.reset();
  if (!output || !reader || frameRate.num <= 0 || frameRate.den <= 0) return AVIERR_BADPARAM;
  std::unique_ptr<SoundTrack> made(new SoundTrack());
  made->m_frameRate = frameRate;
  made->m_frame = makeFrame();
  if (!made->m_frame) return AVIERR_MEMORY;
  if (const HRESULT opened = SoundEncoder::open(output->muxerName(), reader->sampleRate(), reader->layout(),
                                                output->wantsGlobalHeader(), made->m_encoder);
      opened != AVIERR_OK)
    return opened;
  if (const HRESULT fed = SoundFeed::open(std::move(reader), startSeconds, made->m_encoder->format(), made->m_feed);
      fed != AVIERR_OK)
    return fed;
  // Added only when the encoder and the feed are open, so sound that cannot be used leaves no
  // empty stream in the output.
  made->m_stream = output->addStream();
  if (!made->m_stream) return AVIERR_MEMORY;
  if (avcodec_parameters_from_context(made->m_stream->codecpar, &made->m_encoder->context()) < 0) return AVIERR_MEMORY;
  made->m_stream->codecpar->codec_tag = 0;  // the muxer's own tag for the codec
  made->m_stream->time_base = made->m_encoder->context().time_base;
  made->m_output = std::move(output);
  track = std::move(made);
  return AVIERR_OK;
}

int64_t SoundTrack::samplesOf(int64_t frames) const {
  // Worked out from the whole count each time, so rounding does not add up: at 48000 Hz and
  // 30000/1001 pictures a second, one picture gives 1602 samples (from 1601.6) and 100 give
  // exactly 160160.
  return av_rescale(frames, static_cast<int64_t>(m_encoder->context().sample_rate) * m_frameRate.den, m_frameRate.num);
}

HRESULT SoundTrack::noteError(HRESULT result) {
  if (result != AVIERR_OK && m_error == AVIERR_OK) m_error = result;
  return result;
}

HRESULT SoundTrack::writeUntil(int64_t frames) {
  if (m_finished || m_error != AVIERR_OK) return m_error;
  const int64_t until = samplesOf(frames);
  const int frameSamples = m_encoder->frameSamples();
  if (frameSamples == 0) {
    // An encoder that takes any number of samples gets each picture's worth (a second at most).
    const int64_t most = m_encoder->context().sample_rate;
    while (until > m_written)
      if (const HRESULT written = write(static_cast<int>(std::min(until - m_written, most))); written != AVIERR_OK)
        return written;
    return AVIERR_OK;
  }
  // What is short of a whole frame waits for the next picture. With 1600 samples a picture and
  // frames of 1024, the first picture writes one frame and the second two, leaving 128 samples.
  while (until - m_written >= frameSamples)
    if (const HRESULT written = write(frameSamples); written != AVIERR_OK) return written;
  return AVIERR_OK;
}

HRESULT SoundTrack::finish(int64_t frames) {
  if (m_finished) return m_error;
  if (writeUntil(frames) == AVIERR_OK) {
    // Less than one encoder frame, since writeUntil has written the whole ones; 0 for an encoder
    // that takes any number.
    const int64_t rest = samplesOf(frames) - m_written;
    // An encoder that cannot take a short last frame gets a whole one, the rest of it silence
    // or what the sound goes on with.
    if (rest > 0) write(m_encoder->takesShortLastFrame() ? static_cast<int>(rest) : m_encoder->frameSamples());
  }
  m_finished = true;
  if (m_error == AVIERR_OK) noteError(m_encoder->flush([this](AVPacket& packet) { return writePacket(packet); }));
  if (m_error != AVIERR_OK) m_output->noteFailure(m_error);
  return m_error;
}

HRESULT SoundTrack::write(int samples) {
  if (const HRESULT taken = m_feed->take(samples, *m_frame); taken != AVIERR_OK) return noteError(taken);
  m_written += samples;
  const HRESULT encoded = m_encoder->encode(*m_frame, [this](AVPacket& packet) { return writePacket(packet); });
  av_frame_unref(m_frame.get());
  return noteError(encoded);
}

HRESULT SoundTrack::writePacket(AVPacket& packet) {
  packet.stream_index = m_stream->index;
  return m_output->write(packet, m_encoder->context().time_base);
}

}  // namespace platform::vfw
