#include "win/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace platform::win {

namespace {

int g_pipe[2] = {-1, -1};
int g_signal = 0;

// Only what is safe in a signal handler: the number goes down a pipe that the loop watches.
void onSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

void endLoopOnTerminationSignals() {
  if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char number = 0;
    while (read(g_pipe[0], &number, 1) == 1) {
      // The first one counts; more while the windows close change nothing.
      if (g_signal != 0) continue;
      g_signal = number;
      QCoreApplication::exit(128 + number);
    }
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int terminationSignal() { return g_signal; }

}  // namespace platform::win
