/*
 * Draws the progress line over itself with '\r' and flushes it at once. Calls to update are
 * throttled by the time of the last draw, while finish draws regardless, ends the line and turns
 * later calls into no-ops. The destructor ends a line that was drawn but not finished.
 */
#include "render/Progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace duvo::render {

namespace {

using Clock = std::chrono::steady_clock;

const auto kRedrawEvery = std::chrono::milliseconds(100);
// Before this much time the rate says more about start-up than about the render.
const double kSteadySeconds = 0.25;

// Falls back to 80 columns when the stream is no terminal or reports no width.
int terminalColumns(std::FILE* out) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string minutesAndSeconds(double seconds) {
  // Rounded before the split, so 59.6 seconds gives 1:00 and not 0:60.
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

Progress::Progress(bool enabled, long totalFrames, std::FILE* out)
    : m_enabled(enabled), m_total(std::max(0L, totalFrames)), m_out(out), m_start(Clock::now()) {}

Progress::~Progress() {
  if (m_drawn && !m_finished) {
    std::fputc('\n', m_out);
    std::fflush(m_out);
  }
}

void Progress::update(long framesDone) {
  if (!m_enabled || m_finished) return;
  // The first call draws at once, as nothing has been drawn yet.
  if (m_drawn && Clock::now() - m_lastDraw < kRedrawEvery) return;
  draw(framesDone);
}

void Progress::finish(long framesDone) {
  if (!m_enabled || m_finished) return;
  // Set before drawing, because draw then shows a rate even for a run shorter than kSteadySeconds.
  m_finished = true;
  draw(framesDone);
  std::fputc('\n', m_out);
  std::fflush(m_out);
}

void Progress::draw(long framesDone) {
  m_lastDraw = Clock::now();
  m_drawn = true;
  const long done = std::clamp(framesDone, 0L, m_total);
  const double elapsed = std::chrono::duration<double>(m_lastDraw - m_start).count();
  const bool rateKnown = done > 0 && (elapsed >= kSteadySeconds || m_finished);
  const double rate = rateKnown && elapsed > 0 ? done / elapsed : 0;

  // The count is padded to the total's digits, so the line does not shift as it grows.
  const int digits = static_cast<int>(std::to_string(m_total).size());
  char counts[96];
  std::snprintf(counts, sizeof counts, " %*ld/%ld frames %3d%%", digits, done, m_total,
                m_total > 0 ? static_cast<int>(done * 100 / m_total) : 100);
  char speed[32] = "    -- fps";
  if (rateKnown) std::snprintf(speed, sizeof speed, "%6.1f fps", rate);
  std::string left = "-:--";
  if (done >= m_total)
    left = "0:00";
  else if (rate > 0)
    left = minutesAndSeconds((m_total - done) / rate);
  const std::string tail = std::string(counts) + "  " + speed + "  " + left + " left";

  // The line stays shorter than the terminal, with room for the "^C" a terminal echoes: a
  // wrapped line cannot be redrawn with '\r'.
  const int room = terminalColumns(m_out) - 3 - static_cast<int>(tail.size()) - 2;
  // With 80 columns and a 45-character tail, room is 30, and the line with its brackets takes 77.
  // Under 10 cells the bar is left out.
  const int barWidth = std::min(40, room);
  std::string line = "\r";
  if (barWidth >= 10) {
    const int filled = m_total > 0 ? static_cast<int>(static_cast<double>(done) * barWidth / m_total) : barWidth;
    line += "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "]";
  }
  line += tail;
  // Taken before the blanks are added, so that padding does not carry over into the next line's
  // length.
  const size_t length = line.size();
  // Whatever a longer line before left on the screen is blanked.
  if (length < m_lastLength) line += std::string(m_lastLength - length, ' ');
  m_lastLength = length;
  std::fputs(line.c_str(), m_out);
  std::fflush(m_out);
}

}  // namespace duvo::render
