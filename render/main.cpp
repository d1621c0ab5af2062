// duvo-render: the window's alternating recording as a command. Parses the command line, checks
// what can be checked before anything is created, then renders with a progress bar until done
// or stopped by SIGINT or SIGTERM; a stopped render still leaves a finished file.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "render/Progress.h"
#include "render/RenderJob.h"
#include "render/RenderOptions.h"
#include "win/large_buffers.h"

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
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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

std::string framesText(long frames) { return std::to_string(frames) + (frames == 1 ? " frame" : " frames"); }

int render(const RenderRequest& request, ProgressMode progressMode) {
  std::string error;
  if (!checkRenderRequest(request, error)) return failure(error);
  std::unique_ptr<RenderJob> job = RenderJob::prepare(request, error);
  if (!job) return failure(error);

  const bool showProgress =
      progressMode == ProgressMode::Shown || (progressMode == ProgressMode::Automatic && isatty(STDERR_FILENO));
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
    case RenderAction::ListCodecs: return printText(codecListText());
    case RenderAction::Render: break;
  }

  platform::vfw::silenceLibraryMessages();
  platform::win::keepLargeBuffersForReuse();
  // From here on a stop request is only noted: the render looks at it between frames, and a
  // file created by then is finished, not left without its index.
  installStopHandlers();
  // The job is gone, and its file finished, by the time a failure is told.
  try {
    return render(options.request, options.progress);
  } catch (const std::bad_alloc&) {
    return failure(options.request.output + ": " + std::strerror(ENOMEM));
  } catch (const std::exception& e) {
    return failure(options.request.output + ": " + e.what());
  }
}
