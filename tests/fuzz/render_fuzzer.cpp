// libFuzzer target over a whole render. The input holds two movies and the choices of a command
// line: four bytes give FIRST's length, FIRST and SECOND follow, and the last bytes pick the
// output's container and codec, its size, --fit, --conform, --no-deinterlace, the sound, the
// interval, each source's start (or --align), a section, labels, and HDR kept or a pixel format.
// The command line made of them is parsed as duvo-render parses it, and the render runs for a few
// frames into a file that is emptied for every input. A render either fails with one line that
// says why, or appends frames and finishes its file.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "render/RenderJob.h"
#include "render/RenderOptions.h"
#include "render_arguments.h"

namespace {

using duvo::render::RenderJob;
using duvo::render::RenderOptions;

// Frames rendered at most: enough to pass from one source to the other and back.
constexpr long kMostFrames = 6;
// Bytes at the end that the choices are taken from.
constexpr size_t kChoiceBytes = 12;

std::string g_folder;

void removeFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The command line the choices make. Output sizes stay small: a source may be as large as
// 16384 x 16384, whose canvas alone would take most of the memory a run may use.
std::vector<std::string> commandLine(FuzzedDataProvider& choices, const std::string& first, const std::string& second) {
  static const char* const kOutputs[] = {"out.avi", "out.mkv", "out.mp4"};
  static const char* const kCodecs[] = {"", "DIB", "FFV1", "MJPG"};
  static const char* const kSizes[] = {"16x16", "32x24", "30x18", "2x2"};
  static const char* const kRates[] = {"30", "25", "24000/1001", "1"};
  static const char* const kAudio[] = {"", "first", "second", "third"};
  static const char* const kStarts[] = {"", "1f", "-2f", "0.04"};
  static const char* const kSections[][2] = {{"", ""}, {"-ss", "0.04"}, {"-frames:v", "2"}, {"-t", "0.1"}};
  std::vector<std::string> args = {"duvo-render", first, second,
                                   "-y",          "-o",  g_folder + "/" + choices.PickValueInArray(kOutputs)};
  if (const std::string codec = choices.PickValueInArray(kCodecs); !codec.empty())
    args.insert(args.end(), {"-c", codec});
  args.insert(args.end(), {"-s", choices.PickValueInArray(kSizes), "-r", choices.PickValueInArray(kRates)});
  args.insert(args.end(), {"-n", std::to_string(choices.ConsumeIntegralInRange(1, 4))});
  if (choices.ConsumeBool()) args.push_back("--fit");
  if (choices.ConsumeBool()) args.push_back("--conform");
  if (choices.ConsumeBool()) args.push_back("--no-deinterlace");
  // A third source in the turns, the first again, from a start of its own.
  const bool third = choices.ConsumeBool();
  if (const std::string audio = choices.PickValueInArray(kAudio); !audio.empty() && (third || audio != "third"))
    args.insert(args.end(), {"--audio", audio});
  const std::string firstStart = choices.PickValueInArray(kStarts), secondStart = choices.PickValueInArray(kStarts);
  const std::string thirdStart = third ? choices.PickValueInArray(kStarts) : "";
  if (!firstStart.empty()) args.push_back("--first-start=" + firstStart);
  if (!secondStart.empty()) args.push_back("--second-start=" + secondStart);
  if (!thirdStart.empty()) args.push_back("--start=3=" + thirdStart);
  // Or the starts found by comparing the sources, over a short window.
  if (firstStart.empty() && secondStart.empty() && thirdStart.empty() && choices.ConsumeBool())
    args.insert(args.end(), {"--align", "--align-window=0.5"});
  const auto& section = kSections[choices.ConsumeIntegralInRange<size_t>(0, std::size(kSections) - 1)];
  if (*section[0]) args.insert(args.end(), {section[0], section[1]});
  if (third) args.push_back(first);
  // Labels, with a name of drawtext's markup and every detail.
  static const char* const kLabels[][2] = {
      {"", ""}, {"--labels", ""}, {"--label-first=%{n}:\\'", "--label-info=frame,time,type"}};
  const auto& labels = kLabels[choices.ConsumeIntegralInRange<size_t>(0, std::size(kLabels) - 1)];
  for (const char* label : labels)
    if (*label) args.push_back(label);
  // HDR kept, or a deeper pixel format asked for: held by FFV1, refused by the others here.
  static const char* const kDepths[] = {"", "--hdr=keep", "--pix-fmt=yuv420p10le"};
  if (const std::string depth = choices.PickValueInArray(kDepths); !depth.empty()) args.push_back(depth);
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/duvo-render-fuzzer-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  g_folder = pattern;
  std::atexit(removeFolder);
  duvo::fuzz::prepareEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 + kChoiceBytes) return 0;
  FuzzedDataProvider choices(data + size - kChoiceBytes, kChoiceBytes);
  uint32_t firstBytes = 0;
  std::memcpy(&firstBytes, data, 4);
  const size_t movies = size - 4 - kChoiceBytes;
  const size_t cut = std::min<size_t>(firstBytes, movies);
  const std::string first = g_folder + "/first", second = g_folder + "/second";
  if (!writeFile(first, data + 4, cut) || !writeFile(second, data + 4 + cut, movies - cut)) std::abort();

  RenderOptions options;
  std::string error;
  FUZZ_REQUIRE(duvo::fuzz::parseArguments(commandLine(choices, first, second), options, error));
  std::unique_ptr<RenderJob> job = RenderJob::prepare(options.request, error);
  if (!job) {
    FUZZ_REQUIRE(!error.empty());
    return 0;
  }
  FUZZ_REQUIRE(error.empty() && job->totalFrames() > 0);
  std::atomic<bool> stop{false};
  long done = 0;
  const bool finished = job->run(
      stop,
      [&](long frames) {
        FUZZ_REQUIRE(frames == done + 1);
        done = frames;
        if (frames >= kMostFrames) stop = true;
      },
      error);
  FUZZ_REQUIRE(finished ? job->framesWritten() == done : !error.empty());
  return 0;
}
