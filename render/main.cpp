// duvo-render: the window's alternating recording as a command. Parses the command line, then
// renders with a progress bar until done or stopped by SIGINT, SIGTERM or SIGHUP (the terminal
// closed); a stopped render still leaves a finished file. A finished run closes with one line
// that says what was made.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <string>

#include "media/large_buffers.h"
#include "media/library_messages.h"
#include "render/CodecTable.h"
#include "render/DecimalText.h"
#include "render/Progress.h"
#include "render/RenderJob.h"
#include "render/RenderOptions.h"

using namespace duvo::render;

namespace {

std::atomic<bool> g_stop{false};
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// The first signal decides the exit status; later ones are taken and ignored, so that a second
// Ctrl+C cannot cut the file's trailer short.
extern "C" void onStopSignal(int signal) {
  int none = 0;
  g_stopSignal.compare_exchange_strong(none, signal);
  g_stop.store(true);
}

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int stopSignal : stopSignals) sigaddset(&action.sa_mask, stopSignal);
  for (const int stopSignal : stopSignals) sigaction(stopSignal, &action, nullptr);
  // A closed standard error must not end a render halfway: the bar's writes just fail then.
  signal(SIGPIPE, SIG_IGN);
}

int usageError(const std::string& what) {
  std::fprintf(stderr, "duvo-render: %s\nTry 'duvo-render --help' for more information.\n", what.c_str());
  return kExitUsage;
}

int failure(const std::string& line) {
  std::fprintf(stderr, "duvo-render: %s\n", line.c_str());
  return kExitFailed;
}

// Help, version and the codec list go to standard output; a failed write is a failure.
int printText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return failure(std::string("write error: ") + std::strerror(errno));
  return kExitRendered;
}

std::string bytesText(long long bytes) {
  const char* units[] = {"kB", "MB", "GB", "TB"};
  std::string text = std::to_string(bytes) + " bytes";
  if (bytes < 1000) return text;
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  for (value /= 1000; value >= 1000 && unit + 1 < std::size(units); ++unit) value /= 1000;
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.1f", value);
  return std::string(rounded) + " " + units[unit] + " (" + text + ")";
}

// "wrote both.mp4: 269 frames, 1920 x 1080 at 30 fps, H264, 12.4 MB (12401234 bytes) in 3.2 s", and,
// where they were asked for, the section and the sources' starts: "wrote both.mp4: 300 frames
// (output frames 301 to 600 of 1799, from 10 s), ... in 1.2 s; FIRST at its first frame, SECOND
// at its frame 7 (0.233 s)"; with more than two sources, the order of their turns before the
// starts: "...; turns of 4 frames: b.mp4, c.mp4, a.mp4"
std::string closingLine(const RenderRequest& request, const RenderJob& job, double seconds) {
  const RenderSummary summary = job.summary();
  struct stat info {};
  const long long bytes = stat(request.output.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
  const std::string section = summary.section.empty() ? "" : " (" + summary.section + ")";
  const std::string starts = summary.starts.empty() ? "" : "; " + summary.starts;
  const std::string turns = summary.turns.empty() ? "" : "; " + summary.turns;
  return "wrote " + request.output + ": " + framesText(job.framesWritten()) + section + ", " +
         std::to_string(summary.width) + " x " + std::to_string(summary.height) + " at " +
         decimalText(summary.rate.value(), 3) + " fps, " + summary.codec +
         (summary.sound.empty() ? "" : " with " + summary.sound + " sound") + ", " + bytesText(bytes) + " in " +
         decimalText(std::round(seconds * 10) / 10, 3) + " s" + turns + starts;
}

int render(const RenderRequest& request, ProgressMode progressMode, bool quiet) {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  std::unique_ptr<RenderJob> job = RenderJob::prepare(request, error, &g_stop);
  if (!job) {
    // Stopped while the sources were being aligned: nothing was written.
    if (const int stopSignal = g_stopSignal.load(); stopSignal != 0) {
      std::fprintf(stderr, "duvo-render: interrupted before %s was created\n", request.output.c_str());
      return 128 + stopSignal;
    }
    return failure(error);
  }
  if (!quiet) {
    for (const std::string& note : job->notes()) std::fprintf(stderr, "duvo-render: %s\n", note.c_str());
    for (const std::string& warning : job->warnings())
      std::fprintf(stderr, "duvo-render: warning: %s\n", warning.c_str());
  }

  const bool showProgress = !quiet && (progressMode == ProgressMode::Shown ||
                                       (progressMode == ProgressMode::Automatic && isatty(STDERR_FILENO)));
  Progress progress(showProgress, job->totalFrames());
  long framesDone = 0;
  const bool complete = job->run(
      g_stop,
      [&](long done) {
        framesDone = done;
        progress.update(done);
      },
      error);
  progress.finish(framesDone);
  if (!complete) return failure(error);

  const int stopSignal = g_stopSignal.load();
  if (stopSignal != 0) {
    std::fprintf(stderr, "duvo-render: interrupted; %s holds %s\n", request.output.c_str(),
                 framesText(job->framesWritten()).c_str());
    return 128 + stopSignal;
  }
  if (!quiet) {
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    std::fprintf(stderr, "duvo-render: %s\n", closingLine(request, *job, taken.count()).c_str());
  }
  return kExitRendered;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  std::string error;
  if (!parseRenderOptions(argc, argv, options, error)) return usageError(error);
  switch (options.action) {
    case RenderAction::Help: return printText(renderHelpText());
    case RenderAction::Version: return printText(renderVersionText());
    case RenderAction::ListCodecs: return printText(codecListText(media::usableCores()));
    case RenderAction::Render: break;
  }

  // The render says what went wrong in its own words.
  media::quietLibraryMessages(media::LibraryMessages::None);
  media::keepLargeBuffersForReuse();
  // From here on a stop request is only noted: the render looks at it between frames, and a
  // file created by then is finished, not left without its index.
  installStopHandlers();
  // The job is gone, and its file finished, by the time a failure is told.
  try {
    return render(options.request, options.progress, options.quiet);
  } catch (const std::bad_alloc&) {
    return failure(options.request.output + ": " + std::strerror(ENOMEM));
  } catch (const std::exception& e) {
    return failure(options.request.output + ": " + e.what());
  }
}
