// A one-line progress bar on standard error: the bar, frames done of all, frames per second and
// the time left, redrawn in place at most ten times a second.
#pragma once

#include <chrono>
#include <cstdio>

namespace duvo::render {

class Progress {
 public:
  // A disabled bar prints nothing at all.
  Progress(bool enabled, long totalFrames, std::FILE* out = stderr);
  // Ends a line left unfinished, so that what is printed next starts on a line of its own.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(long framesDone);
  // The last redraw, whatever the time since the one before, and the end of the line.
  void finish(long framesDone);

 private:
  void draw(long framesDone);

  bool m_enabled;
  long m_total;
  std::FILE* m_out;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastDraw;
  bool m_drawn = false;
  bool m_finished = false;
  size_t m_lastLength = 0;
};

}  // namespace duvo::render
