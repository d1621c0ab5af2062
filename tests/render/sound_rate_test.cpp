// A sound whose header claims a sample rate past any recording's is refused as damaged when it
// is opened, before a resampler's filter for it takes gigabytes; the highest real rates are
// read.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "media/movie/movie_sound.h"
#include "media/movie/movie_source.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::sound_rate {

// Writes `rate` into the sample rate of the file's last stream format (an AVI file's sound
// stream, whose WAVEFORMATEX follows its "strf" tag and size).
bool setLastSoundRate(const std::string& path, uint32_t rate) {
  std::string bytes = fileBytes(path);
  const size_t strf = bytes.rfind("strf");
  if (strf == std::string::npos || strf + 16 > bytes.size()) return false;
  for (int i = 0; i < 4; ++i) bytes[strf + 12 + i] = static_cast<char>((rate >> (8 * i)) & 255);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

TEST(SoundRate, RefusesARatePastAnyRecordingsAndReadsTheHighestReal) {
  TempDir dir("duvo-sound-rate");
  const struct {
    uint32_t rate;
    bool read;
  } cases[] = {{768'000, true}, {768'001, false}, {544'502'080, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::string path = dir.file("sound.avi");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=16x16:rate=10", "-f", "lavfi", "-i",
                           "sine=duration=0.5:sample_rate=8000", "-frames:v", "5", "-c:v", "mjpeg", "-c:a", "pcm_s16le",
                           "-shortest", "-y", path}));
    ASSERT_TRUE(setLastSoundRate(path, c.rate));
    std::string reason;
    std::unique_ptr<media::MovieSource> source = media::MovieSource::open(path, reason);
    ASSERT_TRUE(source) << reason;
    std::unique_ptr<media::MovieSound> sound = media::MovieSound::open(*source, 0, reason);
    EXPECT_EQ(sound != nullptr, c.read) << reason;
    if (!c.read) {
      EXPECT_EQ(reason, "has sound that cannot be read");
    }
  }
}

}  // namespace duvo::test::render::sound_rate
