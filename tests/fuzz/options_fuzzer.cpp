// libFuzzer target over duvo-render's command line. The input is an argument vector: its
// arguments separated by zero bytes. Whatever it holds, the parser never crashes, gives the same
// answer when asked twice (getopt keeps its state in globals), and either refuses with a message,
// which the program prints before it exits with status 2, or gives a request that the render can
// start from.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "render/RenderOptions.h"
#include "render_arguments.h"

namespace {

using duvo::render::RenderAction;
using duvo::render::RenderOptions;

// More than any command line of the render takes.
constexpr size_t kMostArguments = 24;

std::vector<std::string> argumentsOf(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = {"duvo-render"};
  std::string argument;
  for (size_t i = 0; i < size && arguments.size() < kMostArguments; ++i) {
    if (data[i] != 0) {
      argument += static_cast<char>(data[i]);
      continue;
    }
    arguments.push_back(argument);
    argument.clear();
  }
  if (!argument.empty() && arguments.size() < kMostArguments) arguments.push_back(argument);
  return arguments;
}

bool sameSources(const duvo::render::RenderRequest& x, const duvo::render::RenderRequest& y) {
  if (x.sources.size() != y.sources.size()) return false;
  for (size_t i = 0; i < x.sources.size(); ++i)
    if (x.sources[i].path != y.sources[i].path) return false;
  return true;
}

bool sameRequest(const RenderOptions& a, const RenderOptions& b) {
  const auto& x = a.request;
  const auto& y = b.request;
  return a.action == b.action && a.progress == b.progress && a.quiet == b.quiet && sameSources(x, y) &&
         x.output == y.output && x.interval == y.interval && x.overwrite == y.overwrite && x.width == y.width &&
         x.height == y.height && x.fit == y.fit && x.conform == y.conform && x.deinterlace == y.deinterlace &&
         x.audio == y.audio && x.settings.codec == y.settings.codec && x.settings.rate.num == y.settings.rate.num &&
         x.settings.rate.den == y.settings.rate.den && x.settings.quality == y.settings.quality &&
         x.settings.keyFrameEvery == y.settings.keyFrameEvery &&
         x.settings.kilobytesPerSecond == y.settings.kilobytesPerSecond;
}

}  // namespace

static_assert(duvo::render::kExitUsage == 2, "a command line the render refuses ends it with status 2");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> arguments = argumentsOf(data, size);
  RenderOptions options, again;
  std::string error, errorAgain;
  const bool parsed = duvo::fuzz::parseArguments(arguments, options, error);
  FUZZ_REQUIRE(duvo::fuzz::parseArguments(arguments, again, errorAgain) == parsed);
  if (!parsed) {
    // main() prints "duvo-render: ERROR" and a hint, and returns kExitUsage.
    FUZZ_REQUIRE(!error.empty() && error == errorAgain);
    return 0;
  }
  FUZZ_REQUIRE(error.empty() && sameRequest(options, again));
  if (options.action != RenderAction::Render) return 0;
  const auto& request = options.request;
  FUZZ_REQUIRE(request.sources.size() >= 2);
  for (const auto& source : request.sources) FUZZ_REQUIRE(!source.path.empty());
  FUZZ_REQUIRE(request.audio >= -1 && request.audio < static_cast<int>(request.sources.size()));
  FUZZ_REQUIRE(request.interval >= 1);
  FUZZ_REQUIRE(request.width >= 0 && request.height >= 0 && (request.width == 0) == (request.height == 0));
  FUZZ_REQUIRE(request.settings.rate.num > 0 && request.settings.rate.den > 0);
  FUZZ_REQUIRE(request.settings.quality >= -1 && request.settings.quality <= 100);
  return 0;
}
