#include "media/movie/movie_alignment.h"

#include <algorithm>
#include <cmath>

#include "media/alignment/grey_pictures.h"
#include "media/alignment/offset_search.h"
#include "media/alignment/signatures.h"
#include "media/alignment/sound_envelope.h"
#include "media/worker.h"

namespace media {

namespace {

// The seconds of each source compared beyond the window, and the most of them that the
// offsets searched must have in common.
constexpr double kComparedSeconds = 10;

// What the search reads of one source.
struct Glance {
  GreyPictures pictures;
  SoundEnvelope sound;
  Status status = Status::Ok;
  bool heard = false;
};

void readGlance(const MovieInput& input, double seconds, int threads, const std::atomic<bool>& stop, Glance& glance) {
  glance.status = readGreyPictures(input, seconds, threads, stop, glance.pictures);
  if (glance.status != Status::Ok) return;
  // The sound from the first picture on, on the file's clock, as the pictures are.
  const Status heard = readSoundEnvelope(input, glance.pictures.firstSeconds, seconds, stop, glance.sound);
  if (heard == Status::UserAbort) glance.status = heard;
  glance.heard = heard == Status::Ok;
}

// The steps a second of the grid both sources are compared on: the faster one's frame rate,
// so that an offset is found to the nearest frame of either.
double gridRate(const GreyPictures& a, const GreyPictures& b) {
  const auto rateOf = [](const GreyPictures& p) {
    if (p.rate > 0) return p.rate;
    return p.count() > 1 && p.seconds.back() > 0 ? (p.count() - 1) / p.seconds.back() : 25.0;
  };
  // Beyond 60 steps a second the search would cost more than the decoding; a faster source is
  // then found to within a frame.
  return std::clamp(std::max(rateOf(a), rateOf(b)), 10.0, 60.0);
}

std::string unreadable(Status status) {
  switch (status) {
    case Status::UserAbort: return "interrupted";
    case Status::NoData: return "has no pictures to compare";
    case Status::NoCompressor: return "its pictures have no decoder here";
    case Status::Memory: return "out of memory";
    default: return "its pictures cannot be read";
  }
}

}  // namespace

bool findMovieOffset(MovieSource& first, MovieSource& second, double windowSeconds, const std::atomic<bool>& stop,
                     MovieOffset& offset, std::string& reason) {
  offset = MovieOffset{};
  const double seconds = windowSeconds + kComparedSeconds;
  // Both at once, each decoder on every core: the one that ends first leaves its cores to the other.
  const int threads = usableCores();
  Glance a, b;
  {
    Worker worker;
    if (!worker.start([&] { readGlance(second.m_input, seconds, threads, stop, b); }))
      readGlance(second.m_input, seconds, threads, stop, b);
    readGlance(first.m_input, seconds, threads, stop, a);
  }
  for (const Glance* glance : {&a, &b})
    if (glance->status != Status::Ok) {
      offset.unreadable = glance == &a ? 0 : 1;
      reason = unreadable(glance->status);
      return false;
    }
  const double rate = gridRate(a.pictures, b.pictures);
  const GridSignal motionA = pictureMotion(a.pictures, rate), motionB = pictureMotion(b.pictures, rate);
  // No lag beyond what the longer one holds.
  const int maxLag = static_cast<int>(
      std::min(std::floor(windowSeconds * rate), static_cast<double>(std::max(motionA.steps(), motionB.steps()))));
  const size_t shorter = std::min(motionA.steps(), motionB.steps());
  const size_t overlap = std::min(static_cast<size_t>(kComparedSeconds * rate), std::max<size_t>(1, shorter / 2));
  const LagCurve pictures = agreementByLag(motionA, motionB, maxLag, overlap, stop);
  LagPeak peak = clearestPeak(pictures, rate);
  offset.basis = OffsetBasis::Pictures;
  if (!peak.clear && a.heard && b.heard) {
    // Where the pictures cannot tell, the sound: alone where they are too still to compare,
    // else with them, so that pictures which agree nowhere are not outvoted by the sound.
    const GridSignal soundA = soundChanges(a.sound, rate, motionA.steps() + 1);
    const GridSignal soundB = soundChanges(b.sound, rate, motionB.steps() + 1);
    const LagCurve sound = agreementByLag(soundA, soundB, maxLag, overlap, stop);
    const bool still = !peak.found;
    const LagPeak heard = still ? clearestPeak(sound, rate) : clearestPeak(meanCurve(pictures, sound), rate);
    if (heard.found && (heard.clear || still || heard.match > peak.match)) {
      peak = heard;
      offset.basis = still ? OffsetBasis::Sound : OffsetBasis::PicturesAndSound;
    }
  }
  if (stop.load()) {
    reason = unreadable(Status::UserAbort);
    return false;
  }
  if (!peak.found) {
    reason = "neither their pictures nor their sound change enough to compare";
    return false;
  }
  offset.clear = peak.clear;
  offset.seconds = peak.lag / rate;
  offset.match = peak.match;
  offset.runnerUp = peak.runnerUp;
  return true;
}

}  // namespace media
