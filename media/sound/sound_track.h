// An output's sound stream: a source's sound from the time the output's first picture shows,
// encoded for the container and written in step with the pictures: after each picture that
// reaches the file, the sound up to that picture's end, as far as it is encoded. Its length is
// the pictures' duration to the sample. Internal.
//
// The sound is read, converted and encoded on a thread of its own, never further than the
// pictures written; the packets are written on the caller's thread, so that a failure to write
// is reported by the call that met it. The sound written keeps within half a second of the
// pictures: a caller faster than that waits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/output/movie_writer.h"
#include "media/sound/sound_encoder.h"
#include "media/sound/sound_feed.h"
#include "media/sound/sound_reader.h"
#include "media/worker.h"

namespace media {

class SoundTrack {
 public:
  // Adds the stream to output (before anything is written) for pictures at frameRate a second;
  // the sound heard at startSeconds on the reader's clock comes with the first picture.
  static Status create(std::shared_ptr<MovieWriter> output, std::unique_ptr<SoundReader> reader, double startSeconds,
                       AVRational frameRate, std::unique_ptr<SoundTrack>& track);
  // Stops the encoding, whatever it has left.
  ~SoundTrack();
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  // The codec as players name it: "AAC".
  const std::string& codecLabel() const { return m_label; }
  // Asks for the sound of the first `frames` pictures, in whole encoder frames, and writes what
  // is encoded of it. The first failure of any write or of the encoding.
  Status writeUntil(int64_t frames);
  // Writes the rest of the sound of exactly `frames` pictures and drains the encoder. The first
  // failure of any write or of the encoding; later calls repeat it.
  Status finish(int64_t frames);

 private:
  SoundTrack() = default;
  // The samples that `frames` pictures last.
  int64_t samplesOf(int64_t frames) const;

  // On the encoding thread (or the caller's, when no thread could be started), under the lock.
  void work();
  // The samples of the next step, or 0: none yet, or the encoder is to be drained.
  int nextStep() const;
  bool workWaiting() const;
  // Encodes what is asked and not encoded yet, a step at a time, without the lock meanwhile.
  void encodeAsked(std::unique_lock<std::mutex>& lock);
  Status encodeSamples(int samples, std::vector<PacketPtr>& packets);

  // On the caller's thread: writes the packets that are ready; the lock is released.
  Status writeReady(std::unique_lock<std::mutex>& lock);
  void stopEncoding();

  std::shared_ptr<MovieWriter> m_output;
  AVStream* m_stream = nullptr;
  AVRational m_frameRate{30, 1};
  // The encoder's, for the caller's thread.
  int m_sampleRate = 0;
  AVRational m_timeBase{1, 1};
  std::string m_label;

  // The encoding thread's own once it runs.
  std::unique_ptr<SoundEncoder> m_encoder;
  std::unique_ptr<SoundFeed> m_feed;
  FramePtr m_frame;
  int64_t m_fed = 0;  // samples given to the encoder

  // Under the worker's lock. It wakes the thread when more is asked, or the end; it tells the
  // caller of a step encoded.
  int64_t m_asked = 0;  // samples asked for
  bool m_last = false;  // m_asked is the whole length: drain the encoder after it
  bool m_drained = false;
  int64_t m_encoded = 0;  // m_fed as the caller may see it
  std::vector<PacketPtr> m_ready;
  Status m_encodeError = Status::Ok;
  bool m_noThread = false;

  // The caller's.
  bool m_finished = false;
  Status m_error = Status::Ok;

  Worker m_worker;
};

}  // namespace media
