// libFuzzer target over a movie's sound. The input is a movie file, read from memory; its last
// bytes pick the container the sound is encoded for (AAC in MP4, Opus in Matroska, PCM in AVI),
// the time it is taken from and how much of it. The sound is opened, decoded, resampled to what
// the encoder takes and encoded a few packets' worth, as an output's sound track does, and
// opened once more through the render's face for it. The feed gives exactly the samples asked
// for, and the encoder's packets come out in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "fuzz_check.h"
#include "media/movie/movie_sound.h"
#include "media/movie/movie_source.h"
#include "media/reading/movie_input.h"
#include "media/sound/sound_encoder.h"
#include "media/sound/sound_feed.h"
#include "media/sound/sound_reader.h"

namespace {

struct Container {
  const char* muxer;
  bool globalHeader;
};
const Container kContainers[] = {{"avi", false}, {"matroska", true}, {"mp4", true}};
// Encoder frames at most: a few are enough to reach every state of the feed and the encoder.
constexpr int kMostSteps = 6;
// An encoder that takes any number of samples (PCM) takes them in steps of this many.
constexpr int kAnySamplesStep = 512;

void encodeSound(FuzzedDataProvider& picks, std::span<const uint8_t> movie) {
  const Container& container = picks.PickValueInArray(kContainers);
  // From before the sound starts to well into it.
  const double startSeconds = picks.ConsumeIntegralInRange(-10, 40) / 10.0;
  const int steps = picks.ConsumeIntegralInRange(1, kMostSteps);

  std::unique_ptr<media::SoundReader> reader;
  if (media::SoundReader::open(media::MovieInput::inMemory(movie), reader) != media::Status::Ok) {
    FUZZ_REQUIRE(!reader);
    return;
  }
  FUZZ_REQUIRE(reader->sampleRate() > 0 && reader->layout().nb_channels > 0);
  std::unique_ptr<media::SoundEncoder> encoder;
  if (media::SoundEncoder::open(container.muxer, reader->sampleRate(), reader->layout(), container.globalHeader,
                                encoder) != media::Status::Ok)
    return;
  std::unique_ptr<media::SoundFeed> feed;
  if (media::SoundFeed::open(std::move(reader), startSeconds, encoder->format(), feed) != media::Status::Ok) return;

  int64_t lastDts = INT64_MIN;
  const media::PacketSink inOrder = [&](AVPacket& packet) {
    FUZZ_REQUIRE(packet.dts == AV_NOPTS_VALUE || lastDts == INT64_MIN || packet.dts >= lastDts);
    if (packet.dts != AV_NOPTS_VALUE) lastDts = packet.dts;
    return media::Status::Ok;
  };
  media::FramePtr frame = media::makeFrame();
  if (!frame) return;
  const int samples = encoder->frameSamples() > 0 ? encoder->frameSamples() : kAnySamplesStep;
  for (int step = 0; step < steps; ++step) {
    if (feed->take(samples, *frame) != media::Status::Ok) break;
    FUZZ_REQUIRE(frame->nb_samples == samples);
    const media::Status encoded = encoder->encode(*frame, inOrder);
    av_frame_unref(frame.get());
    if (encoded != media::Status::Ok) break;
  }
  encoder->flush(inOrder);
}

// The render's way to the same sound: from a frame of the movie's video.
void openForTheRender(std::span<const uint8_t> movie) {
  std::string reason;
  std::unique_ptr<media::MovieSource> source = media::MovieSource::openInMemory(movie, reason);
  if (!source) return;
  std::unique_ptr<media::MovieSound> sound = media::MovieSound::open(*source, source->start(), reason);
  if (!sound) FUZZ_REQUIRE(!reason.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  duvo::fuzz::prepareEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> movie(data, size);
  FuzzedDataProvider picks(data, size);
  encodeSound(picks, movie);
  // Opening the video costs more than the sound: one input in four.
  if (picks.ConsumeIntegralInRange(0, 3) == 0) openForTheRender(movie);
  return 0;
}
