/*
 * Encodes sound on a worker thread and writes the packets on the caller's thread. writeUntil and
 * finish raise m_asked under the worker's lock; encodeAsked then pulls samples from the feed
 * through the encoder into m_ready, and writeReady carries them to the output. The lock is
 * released during encoding and during writing, so neither holds up the other. Without a thread,
 * the caller runs encodeAsked itself.
 */
#include "media/sound/sound_track.h"

#include <algorithm>

namespace media {

namespace {

// Packets that the encoder hands out, kept for the caller's thread to write.
SoundEncoder::PacketSink keepIn(std::vector<PacketPtr>& packets) {
  // The sink refers to the vector, so it must not outlive it.
  return [&packets](AVPacket& packet) {
    PacketPtr kept = makePacket();
    if (!kept) return Status::Memory;
    av_packet_move_ref(kept.get(), &packet);
    packets.push_back(std::move(kept));
    return Status::Ok;
  };
}

}  // namespace

Status SoundTrack::create(std::shared_ptr<MovieWriter> output, std::unique_ptr<SoundReader> reader, double startSeconds,
                          AVRational frameRate, std::unique_ptr<SoundTrack>& track) {
  track.reset();
  if (!output || !reader || frameRate.num <= 0 || frameRate.den <= 0) return Status::BadParam;
  std::unique_ptr<SoundTrack> made(new SoundTrack());
  made->m_frameRate = frameRate;
  made->m_frame = makeFrame();
  if (!made->m_frame) return Status::Memory;
  if (const Status opened = SoundEncoder::open(output->muxerName(), reader->sampleRate(), reader->layout(),
                                               output->wantsGlobalHeader(), made->m_encoder);
      opened != Status::Ok)
    return opened;
  made->m_sampleRate = made->m_encoder->context().sample_rate;
  made->m_timeBase = made->m_encoder->context().time_base;
  made->m_label = made->m_encoder->label();
  if (const Status fed = SoundFeed::open(std::move(reader), startSeconds, made->m_encoder->format(), made->m_feed);
      fed != Status::Ok)
    return fed;
  // Added only once the encoder and the feed are open: if either fails, the output gets no stream.
  made->m_stream = output->addStream();
  if (!made->m_stream) return Status::Memory;
  if (avcodec_parameters_from_context(made->m_stream->codecpar, &made->m_encoder->context()) < 0) return Status::Memory;
  made->m_stream->codecpar->codec_tag = 0;  // the muxer's own tag for the codec
  made->m_stream->time_base = made->m_encoder->context().time_base;
  made->m_output = std::move(output);
  // Without a thread, the sound is encoded as it is asked for.
  made->m_noThread = !made->m_worker.start([track = made.get()] { track->work(); });
  // The thread keeps a raw pointer to the object, which stays valid because only its ownership
  // moves here.
  track = std::move(made);
  return Status::Ok;
}

SoundTrack::~SoundTrack() { stopEncoding(); }

void SoundTrack::stopEncoding() { m_worker.stop(); }

int64_t SoundTrack::samplesOf(int64_t frames) const {
  // Computed from the whole count, so rounding does not add up: at 48000 Hz and 30000/1001, one
  // picture gives 1602 samples (1601.6), five give exactly 8008.
  return av_rescale(frames, static_cast<int64_t>(m_sampleRate) * m_frameRate.den, m_frameRate.num);
}

// The half second of slack must cover an encoder frame: nextStep holds back a shorter remainder
// until finish, and the wait would not end without it.
Status SoundTrack::writeUntil(int64_t frames) {
  if (m_finished || m_error != Status::Ok) return m_error;
  const int64_t until = samplesOf(frames);
  Worker::Lock lock(m_worker.mutex());
  m_asked = std::max(m_asked, until);
  if (m_noThread)
    encodeAsked(lock);
  else
    m_worker.wake();
  // Half a second behind at most.
  m_worker.waitFor(lock, [&] { return m_encodeError != Status::Ok || m_encoded + m_sampleRate / 2 >= until; });
  return writeReady(lock);
}

Status SoundTrack::finish(int64_t frames) {
  if (m_finished) return m_error;
  // Set before the work, so that a second finish or a later writeUntil only returns the stored
  // result.
  m_finished = true;
  if (m_error == Status::Ok) {
    Worker::Lock lock(m_worker.mutex());
    m_asked = std::max(m_asked, samplesOf(frames));
    m_last = true;
    if (m_noThread)
      encodeAsked(lock);
    else
      m_worker.wake();
    m_worker.waitFor(lock, [&] { return m_encodeError != Status::Ok || m_drained; });
    writeReady(lock);
  }
  stopEncoding();
  if (m_error != Status::Ok) m_output->noteFailure(m_error);
  return m_error;
}

// Expects the lock held and returns with it released. Packets made before an encoding error are
// still written, and a write error takes precedence over it.
Status SoundTrack::writeReady(std::unique_lock<std::mutex>& lock) {
  std::vector<PacketPtr> packets = std::move(m_ready);
  m_ready.clear();
  const Status encoding = m_encodeError;
  lock.unlock();
  for (PacketPtr& packet : packets) {
    if (m_error != Status::Ok) break;
    packet->stream_index = m_stream->index;
    m_error = m_output->write(*packet, m_timeBase);
  }
  if (m_error == Status::Ok) m_error = encoding;
  return m_error;
}

void SoundTrack::work() {
  Worker::Lock lock(m_worker.mutex());
  while (!m_worker.quitting()) {
    encodeAsked(lock);
    m_worker.sleepUntil(lock, [&] { return workWaiting(); });
  }
}

int SoundTrack::nextStep() const {
  const int64_t left = m_asked - m_fed;
  const int frame = m_encoder->frameSamples();
  // An encoder that takes any number of samples gets what is asked (a second at most).
  if (frame == 0) return static_cast<int>(std::clamp<int64_t>(left, 0, m_sampleRate));
  // With frames of 1024, 2500 asked and 2048 fed, 452 are left: 0 for now, but once m_last is set,
  // 452 or a full 1024.
  if (left >= frame) return frame;
  // The last frame is short, or padded with what the sound goes on with.
  if (m_last && left > 0) return m_encoder->takesShortLastFrame() ? static_cast<int>(left) : frame;
  return 0;
}

// Stays true after the last samples while m_last is set, which gives encodeAsked one more round,
// with step 0, to flush the encoder.
bool SoundTrack::workWaiting() const { return m_encodeError == Status::Ok && !m_drained && (nextStep() > 0 || m_last); }

void SoundTrack::encodeAsked(std::unique_lock<std::mutex>& lock) {
  while (!m_worker.quitting() && workWaiting()) {
    const int step = nextStep();
    lock.unlock();
    std::vector<PacketPtr> packets;
    const Status result = step > 0 ? encodeSamples(step, packets) : m_encoder->flush(keepIn(packets));
    lock.lock();
    for (PacketPtr& packet : packets) m_ready.push_back(std::move(packet));
    if (result != Status::Ok && m_encodeError == Status::Ok) m_encodeError = result;
    if (step == 0) m_drained = true;
    // m_fed changes without the lock, so the caller waits on this copy, made under it.
    m_encoded = m_fed;
    m_worker.tell();
  }
}

Status SoundTrack::encodeSamples(int samples, std::vector<PacketPtr>& packets) {
  if (const Status taken = m_feed->take(samples, *m_frame); taken != Status::Ok) return taken;
  m_fed += samples;
  const Status encoded = m_encoder->encode(*m_frame, keepIn(packets));
  // Emptied even when encoding failed, because take needs a frame that holds no buffer.
  av_frame_unref(m_frame.get());
  return encoded;
}

}  // namespace media
