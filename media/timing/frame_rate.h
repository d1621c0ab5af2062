// A movie's frame rate, as the command-line render's movies give and take it. Plain C++.
#pragma once

namespace media {

// Frames per second as a fraction: 30000/1001 for NTSC's 29.97.
struct FrameRate {
  int num = 30;
  int den = 1;
  double value() const { return den > 0 ? static_cast<double>(num) / den : 0.0; }
};

// The rate a stream's frames keep by their times, whatever rate its file states.
struct HeldFrameRate {
  double average = 0;     // frames a second, from the first frame's time to the last's; 0: unknown
  bool variable = false;  // the times between its frames vary widely, as a screen recording's do
};

}  // namespace media
