// Numbers as the render prints them to people: a rate, a speed, seconds.
#pragma once

#include <string>

namespace duvo::render {

// `value` with at most `decimals` decimals, none that are zeros at the end: "30", "29.97", "12.5".
std::string decimalText(double value, int decimals);
// A count of frames: "1 frame", "12 frames".
std::string framesText(long frames);
// Seconds to the millisecond: "0.233 s".
std::string secondsText(double seconds);

}  // namespace duvo::render
