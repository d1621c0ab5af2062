// duvo-render --audio: the chosen source's sound from the time the output's first frame shows
// in that source, for exactly as long as the output lasts, encoded for the container, in step
// with the pictures. The sources carry a chirp at a known time; ffmpeg decodes the output's
// sound and its own cut of the source's, and the two must line up to the sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "media/movie/movie_output.h"
#include "media/movie/movie_source.h"
#include "render_fixture.h"
#include "support/avi_builder.h"
#include "support/camera_footage.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_audio {

const int kFrameRate = 30;

// A sound source: pictures and a sound that is silent but for a chirp.
struct SoundSpec {
  int rate = 48000;
  int channels = 2;
  double delay = 0;      // the sound starts this long after the pictures
  double length = 3;     // seconds of sound
  double chirpAt = 0.5;  // on the sound's own time
  std::vector<std::string> encoding;
  int frameRate = kFrameRate;  // the pictures'
};

// A rising chirp of a tenth of a second: unlike a steady tone it lines up with itself at one
// offset only. The second channel's is half as loud and lower, so that swapped or mixed
// channels show.
std::string chirp(double at, double amplitude, int from) {
  const std::string t = "(t-" + std::to_string(at) + ")";
  return "if(between(t\\," + std::to_string(at) + "\\," + std::to_string(at + 0.1) + ")\\," +
         std::to_string(amplitude) + "*sin(2*PI*(" + std::to_string(from) + "*" + t + "+4000*" + t + "*" + t +
         "))\\,0)";
}

bool makeSoundSource(const std::string& path, double seconds, const SoundSpec& spec) {
  std::string exprs = chirp(spec.chirpAt, 0.5, 300);
  if (spec.channels == 2) exprs += "|" + chirp(spec.chirpAt, 0.25, 150);
  std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=" + std::to_string(spec.frameRate)};
  if (spec.delay > 0) args.insert(args.end(), {"-itsoffset", std::to_string(spec.delay)});
  args.insert(args.end(),
              {"-f", "lavfi", "-i",
               "aevalsrc=exprs=" + exprs + ":s=" + std::to_string(spec.rate) + ":d=" + std::to_string(spec.length),
               "-map", "0:v", "-map", "1:a", "-t", std::to_string(seconds)});
  args.insert(args.end(), spec.encoding.begin(), spec.encoding.end());
  args.push_back(path);
  return runFfmpeg(args);
}

// A silent AVI of `frames` uncompressed frames numbered from `start`.
bool makeSilentAvi(const std::string& path, uint32_t start, int frames) {
  AviLayout layout;
  layout.width = 64;
  layout.height = 48;
  layout.start = start;
  layout.format = bitmapFormat(64, 48, 24, 0, 64 * 48 * 3);
  for (int i = 0; i < frames; ++i) layout.frames.push_back({std::vector<uint8_t>(64 * 48 * 3, uint8_t(i * 4))});
  return writeAvi(path, layout);
}

// The offset of b against a, within +-maxLag samples, at which one channel of the two matches
// best, and how well (the normalised correlation, 1 at best).
struct Match {
  int lag = 0;
  double correlation = 0;
};
Match bestMatch(const std::vector<float>& a, const std::vector<float>& b, int channels, int channel, int maxLag) {
  const long n = static_cast<long>(std::min(a.size(), b.size()) / channels);
  Match best{0, -2};
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (long i = std::max<long>(0, -lag); i < std::min(n, n - lag); ++i) {
      const double x = a[(i + lag) * channels + channel], y = b[i * channels + channel];
      ab += x * y;
      aa += x * x;
      bb += y * y;
    }
    const double correlation = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
    if (correlation > best.correlation) best = Match{lag, correlation};
  }
  return best;
}

// The first sample frame of a channel louder than `level`; -1 when none is.
long onset(const std::vector<float>& samples, int channels, int channel, float level) {
  for (size_t i = channel; i < samples.size(); i += channels)
    if (std::fabs(samples[i]) > level) return static_cast<long>(i / channels);
  return -1;
}

// What ffprobe says of the first audio stream.
struct ProbedSound {
  std::string codec;
  int rate = 0;
  int channels = 0;
};
bool probeSound(const std::string& path, ProbedSound& sound) {
  const ProgramResult result = runProgram({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                                           "stream=codec_name,sample_rate,channels", "-of", "csv=p=0", path});
  std::istringstream line(result.out);
  std::string rate, channels;
  if (result.exitCode != 0 || !std::getline(line, sound.codec, ',') || !std::getline(line, rate, ',') ||
      !std::getline(line, channels))
    return false;
  sound.rate = std::stoi(rate);
  sound.channels = std::stoi(channels);
  return true;
}

const std::vector<std::string> kH264Aac = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"};
// Without B-frames, the video's stored frames begin at its media time 0.
const std::vector<std::string> kH264NoReorderAac = {"-c:v",     "libx264", "-bf",  "0",
                                                    "-pix_fmt", "yuv420p", "-c:a", "aac"};
const std::vector<std::string> kMjpegPcm = {"-c:v", "mjpeg", "-c:a", "pcm_s16le"};

struct SoundCase {
  const char* name;
  const char* source;  // its extension names the container
  SoundSpec sound;
  bool soundInSecond = false;   // --audio second, with a silent first source; else --audio first
  int soundInThird = -1;        // --audio 3 of three sources, the two others silent, from this frame (--start)
  uint32_t silentAviStart = 0;  // the silent source: 0, an MP4 from 0; else an AVI numbered from this
  const char* output;
  std::vector<std::string> options = {};
  const char* codec;  // as ffprobe names the output's sound
  int rate;
  int channels;
  bool exact = false;  // the output holds the source's samples unchanged
  int outputRate = kFrameRate;
  bool conform = false;   // with --conform
  int editedOut = 0;      // an MP4 source's first frames that its video's edit list leaves out
  uint32_t aviStart = 0;  // an AVI source's video numbered from this
};

std::string soundCaseName(const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; }
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class RenderSound : public ::testing::TestWithParam<SoundCase> {};

const int kSourceFrames = 60;

TEST_P(RenderSound, CarriesTheChosenSoundInStepForTheOutputsLength) {
  const SoundCase& c = GetParam();
  TempDir dir("duvo-render-sound");
  const std::string sounding = dir.file(c.source), out = dir.file(c.output);
  const std::string silent = dir.file(c.silentAviStart ? "silent.avi" : "silent.mp4");
  ASSERT_TRUE(makeSoundSource(sounding, double(kSourceFrames) / kFrameRate, c.sound));
  // The movie's time scale counts 1000 a second, the video track's 15360 (512 a frame).
  if (c.editedOut > 0) {
    ASSERT_TRUE(setEditList(sounding, (kSourceFrames - c.editedOut) * 1000 / kFrameRate, c.editedOut * 512));
  }
  if (c.aviStart > 0) {
    ASSERT_TRUE(setAviStart(sounding, c.aviStart));
  }
  ASSERT_TRUE(c.silentAviStart ? makeSilentAvi(silent, c.silentAviStart, kSourceFrames)
                               : makeFootage(silent, 64, 48, kSourceFrames, kH264));

  std::vector<std::string> args = c.options;
  args.insert(args.end(), {"--audio", c.soundInThird >= 0 ? "3" : c.soundInSecond ? "second" : "first"});
  if (c.conform) args.push_back("--conform");
  if (c.soundInThird >= 0)
    args.insert(args.end(), {"--start=3=" + std::to_string(c.soundInThird) + "f", silent, silent, sounding});
  else if (c.soundInSecond)
    args.insert(args.end(), {silent, sounding});
  else
    args.insert(args.end(), {sounding, silent});
  args.insert(args.end(), {"-o", out});
  const ProgramResult result = runRender(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ProbedSound probed;
  ASSERT_TRUE(probeSound(out, probed));

  // The closing line names the sound's codec.
  const std::string codec = c.codec, label = codec == "aac" ? "AAC" : codec == "opus" ? "Opus" : "PCM";
  EXPECT_NE(result.err.find(" with " + label + " sound, "), std::string::npos) << result.err;
  EXPECT_EQ(probed.codec, c.codec);
  EXPECT_EQ(probed.rate, c.rate);
  EXPECT_EQ(probed.channels, c.channels);
  // It plays: ffmpeg decodes every stream without a complaint.
  const ProgramResult played = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", out, "-f", "null", "-"});
  EXPECT_EQ(played.exitCode, 0);
  EXPECT_EQ(played.err, "");

  // SECOND's frames but the first: its first frame is frame start + 1 of the chosen source, shown
  // there at start + 1 of its frame times (the sources start at 0); conformed, one tick of the
  // output's rate after its first frame's tick. The sound runs at its own speed for as long as
  // the output's frames last at the output's rate.
  const long frames = kSourceFrames - 1;
  const double firstTick = std::round(double(c.aviStart) * c.outputRate / c.sound.frameRate);
  const double from = c.conform ? (firstTick + 1) / c.outputRate
                                : (c.silentAviStart + 1.0 + std::max(0, c.soundInThird)) / c.sound.frameRate;
  const double length = double(frames) / c.outputRate;
  ASSERT_EQ(countFrames(out), frames);
  const std::vector<float> heard = decodedSound({"-i", out, "-map", "0:a:0"}, c.rate, c.channels);
  // As long as the pictures, give or take the last frame of an encoder that codes whole frames.
  const long expected = std::lround(length * c.rate);
  const long samples = static_cast<long>(heard.size() / c.channels);
  EXPECT_GE(samples, expected - 1);
  EXPECT_LE(samples, expected + (c.exact ? 0 : 1024)) << "expected " << expected;

  // ffmpeg's own cut of the source from that time, with silence where the source's sound has
  // not begun yet or has ended, as its timestamps say.
  const std::vector<float> cut =
      decodedSound({"-ss", std::to_string(from), "-i", sounding, "-map", "0:a:0", "-t", std::to_string(length)}, c.rate,
                   c.channels, "aresample=async=1:first_pts=0,apad");
  ASSERT_NEAR(static_cast<long>(cut.size()) / c.channels, expected, 1);
  for (int channel = 0; channel < c.channels; ++channel) {
    const Match match = bestMatch(heard, cut, c.channels, channel, c.rate / 500);
    EXPECT_EQ(match.lag, 0) << "channel " << channel;
    EXPECT_GT(match.correlation, 0.99) << "channel " << channel;
  }
  if (c.exact) {
    float worst = 0;
    for (size_t i = 0; i < cut.size(); ++i) worst = std::max(worst, std::fabs(heard[i] - cut[i]));
    EXPECT_EQ(worst, 0.0f);
  }
  // And without ffmpeg's word for it: the chirp starts where the source's timing puts it, and
  // where the sound has ended there is silence.
  const double chirpSeconds = c.sound.delay + c.sound.chirpAt - from;
  const long chirpAt = onset(heard, c.channels, 0, 0.1f);
  EXPECT_NEAR(chirpAt, chirpSeconds * c.rate, 0.0015 * c.rate);
  const long soundEnds = std::lround((c.sound.delay + c.sound.length - from) * c.rate);
  if (soundEnds < samples) {
    const std::vector<float> after(heard.begin() + (soundEnds + c.rate / 50) * c.channels, heard.end());
    EXPECT_EQ(onset(after, c.channels, 0, 0.001f), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, RenderSound,
    ::testing::Values(SoundCase{.name = "AacStereoIntoMp4",
                                .source = "sound.mp4",
                                .sound = {.encoding = kH264Aac},
                                .output = "out.mp4",
                                .options = {"-c", "H264"},
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 2},
                      // Opus takes no 44.1 kHz: the nearest rate it takes.
                      SoundCase{.name = "AacMono44kIntoMkv",
                                .source = "sound.mp4",
                                .sound = {.rate = 44100, .channels = 1, .encoding = kH264Aac},
                                .output = "out.mkv",
                                .options = {"-c", "FFV1"},
                                .codec = "opus",
                                .rate = 48000,
                                .channels = 1},
                      SoundCase{.name = "PcmStereo44kIntoAvi",
                                .source = "sound.avi",
                                .sound = {.rate = 44100, .encoding = kMjpegPcm},
                                .soundInSecond = true,
                                .output = "out.avi",
                                .codec = "pcm_s16le",
                                .rate = 44100,
                                .channels = 2,
                                .exact = true},
                      SoundCase{.name = "PcmMonoIntoMov",
                                .source = "sound.mov",
                                .sound = {.channels = 1, .encoding = kMjpegPcm},
                                .output = "out.mov",
                                .options = {"-c", "MJPG"},
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 1},
                      SoundCase{.name = "AacIntoAvi",
                                .source = "sound.mp4",
                                .sound = {.rate = 44100, .encoding = kH264Aac},
                                .soundInSecond = true,
                                .output = "out.avi",
                                .options = {"-c", "MJPG"},
                                .codec = "pcm_s16le",
                                .rate = 44100,
                                .channels = 2},
                      // The sound begins 0.4 s after the pictures: silence until then.
                      SoundCase{.name = "SoundStartsLate",
                                .source = "sound.mp4",
                                .sound = {.delay = 0.4, .length = 1, .chirpAt = 0.3, .encoding = kH264Aac},
                                .output = "out.mp4",
                                .options = {"-c", "H264"},
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 2},
                      // The sound ends after 0.4 s: silence from then on, for the output's whole length.
                      SoundCase{.name = "SoundShorterThanOutput",
                                .source = "sound.mp4",
                                .sound = {.length = 0.4, .chirpAt = 0.2, .encoding = kH264Aac},
                                .output = "out.mp4",
                                .options = {"-c", "H264"},
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 2},
                      // Frames taken by number at 25 a second: the pictures drift from the sound, which
                      // lasts as long as they do.
                      SoundCase{.name = "AtAnotherFrameRate",
                                .source = "sound.mp4",
                                .sound = {.encoding = kH264Aac},
                                .output = "out.mkv",
                                .options = {"-r", "25"},
                                .codec = "opus",
                                .rate = 48000,
                                .channels = 2,
                                .outputRate = 25},
                      // FIRST at 25 frames a second taken frame by frame: its frame 1 shows at 0.04 s.
                      SoundCase{.name = "TakenFrameByFrame",
                                .source = "sound.mp4",
                                .sound = {.encoding = kH264Aac, .frameRate = 25},
                                .output = "out.mp4",
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 2},
                      // The same brought to 30 frames a second: the output's first frame stands for 1/30 s.
                      SoundCase{.name = "Conformed",
                                .source = "sound.mp4",
                                .sound = {.encoding = kH264Aac, .frameRate = 25},
                                .output = "out.mp4",
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 2,
                                .conform = true},
                      // The same from an AVI whose video starts at frame 1, shown a 25th of a second in: its
                      // first frame falls on the output's first tick, and the sound goes from the tick after.
                      SoundCase{.name = "ConformedFromAnAviStart",
                                .source = "sound.avi",
                                .sound = {.rate = 44100, .encoding = kMjpegPcm, .frameRate = 25},
                                .output = "out.avi",
                                .codec = "pcm_s16le",
                                .rate = 44100,
                                .channels = 2,
                                .exact = true,
                                .conform = true,
                                .aviStart = 1},
                      // The video's edit list starts half a second into its frames, the sound's none: the
                      // first frame shown is the sixteenth stored, at 1/30 s, and the sound goes from there.
                      SoundCase{.name = "AfterTheVideosEditList",
                                .source = "sound.mp4",
                                .sound = {.encoding = kH264NoReorderAac},
                                .output = "out.mp4",
                                .codec = "aac",
                                .rate = 48000,
                                .channels = 2,
                                .editedOut = 15},
                      // The third of three sources, from its frame 6: the sound goes from its frame 7.
                      SoundCase{.name = "OfTheThirdFromItsStart",
                                .source = "sound.mp4",
                                .sound = {.encoding = kH264NoReorderAac},
                                .soundInThird = 6,
                                .output = "out.mkv",
                                .codec = "opus",
                                .rate = 48000,
                                .channels = 2},
                      // SECOND is an AVI numbered from 5: the output starts with frame 6, a fifth of a second
                      // into FIRST, whose sound is taken from there.
                      SoundCase{.name = "FromTheFrameSecondsStartGives",
                                .source = "sound.avi",
                                .sound = {.rate = 44100, .encoding = kMjpegPcm},
                                .silentAviStart = 5,
                                .output = "out.avi",
                                .codec = "pcm_s16le",
                                .rate = 44100,
                                .channels = 2,
                                .exact = true}),
    soundCaseName);

TEST(RenderSoundRefusal, WantsASourceWithSoundAndAKnownChoice) {
  TempDir dir("duvo-render-sound-refusal");
  const std::string sounding = dir.file("sound.mp4"), silent = dir.file("day.mp4"), out = dir.file("out.mp4");
  ASSERT_TRUE(makeSoundSource(sounding, 0.4, SoundSpec{.length = 1, .chirpAt = 0.1, .encoding = kH264Aac}));
  ASSERT_TRUE(makeFootage(silent, 64, 48, 12, kH264));
  struct Refusal {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Refusal refusals[] = {
      {{"--audio", "first", silent, sounding}, 1, "duvo-render: " + silent + ": has no sound (--audio first)\n"},
      {{"--audio", "second", sounding, silent}, 1, "duvo-render: " + silent + ": has no sound (--audio second)\n"},
      {{"--audio", "both", sounding, sounding},
       2,
       "duvo-render: invalid audio source 'both': expected first, second, third... or the source's place from 1\n"
       "Try 'duvo-render --help' for more information.\n"},
      {{"--audio", "third", sounding, sounding},
       2,
       "duvo-render: --audio third names the third source, but 2 were given\n"
       "Try 'duvo-render --help' for more information.\n"},
  };
  for (const Refusal& r : refusals) {
    std::vector<std::string> args = r.args;
    args.insert(args.end(), {"-c", "H264", "-o", out});
    const ProgramResult result = runRender(args);
    EXPECT_EQ(result.exitCode, r.exitCode) << args[1];
    EXPECT_EQ(result.err, r.message);
    // Refused before anything was created.
    EXPECT_FALSE(std::filesystem::exists(out)) << args[1];
  }
}

TEST(RenderSoundRefusal, LeavesTheSoundOutWhenNotAskedFor) {
  TempDir dir("duvo-render-no-sound");
  const std::string sounding = dir.file("sound.mp4"), out = dir.file("out.mkv");
  ASSERT_TRUE(makeSoundSource(sounding, 0.4, SoundSpec{.length = 1, .chirpAt = 0.1, .encoding = kH264Aac}));
  const ProgramResult result = runRender({sounding, sounding, "-c", "FFV1", "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.find(" sound, "), std::string::npos) << result.err;
  const std::vector<ProbedStream> streams = probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].codecType, "video");
}

// A render that stops early (Ctrl+C, SIGTERM) finishes its output after the frames it has: the
// sound then ends with the last of them, to the sample.
TEST(RenderSoundEnding, EndsWithTheLastFrameAppended) {
  TempDir dir("duvo-render-sound-ending");
  const std::string sounding = dir.file("sound.avi"), out = dir.file("out.avi");
  ASSERT_TRUE(makeSoundSource(sounding, 2, SoundSpec{.rate = 44100, .encoding = kMjpegPcm}));
  std::string reason;
  std::unique_ptr<media::MovieSource> source = media::MovieSource::open(sounding, reason);
  ASSERT_TRUE(source) << reason;
  std::unique_ptr<media::MovieSound> sound = media::MovieSound::open(*source, 1, reason);
  ASSERT_TRUE(sound) << reason;
  media::MovieSettings settings;
  settings.codec = media::findMovieCodec("DIB");
  std::unique_ptr<media::MovieOutput> output =
      media::MovieOutput::create(out, source->width(), source->height(), settings, reason, std::move(sound));
  ASSERT_TRUE(output) << reason;
  std::vector<uint8_t> image(output->imageBytes());
  const long appended = 17;
  for (long frame = 1; frame <= appended; ++frame) {
    ASSERT_TRUE(source->read(frame, image.data()));
    ASSERT_TRUE(output->append(image.data()));
  }
  ASSERT_TRUE(output->finish(reason)) << reason;
  EXPECT_EQ(countFrames(out), appended);
  const std::vector<float> heard = decodedSound({"-i", out, "-map", "0:a:0"}, 44100, 2);
  EXPECT_EQ(static_cast<long>(heard.size() / 2), appended * 44100 / kFrameRate);
}

// A disk that fills up with sound and pictures: the render says so in one line, as without
// sound, and what reached the disk plays.
TEST(RenderSoundEnding, SaysWhenTheDiskIsFull) {
  SmallDisk disk(512 * 1024);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  TempDir dir("duvo-render-sound-full");
  const std::string sounding = dir.file("sound.avi");
  ASSERT_TRUE(makeSoundSource(sounding, 4, SoundSpec{.length = 5, .encoding = kMjpegPcm}));
  const std::string out = disk.file("out.avi");
  const ProgramResult result = runRender({"--no-progress", "--audio", "first", sounding, sounding, "-o", out});
  expectStoppedByFullDisk(result, out);
  const ProgramResult played = runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", out, "-f", "null", "-"});
  EXPECT_EQ(played.exitCode, 0) << played.err;
}

}  // namespace duvo::test::render::render_audio
