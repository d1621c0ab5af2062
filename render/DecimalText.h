// Numbers as the render prints them to people: a rate, a speed, seconds.
#pragma once

#include <string>

namespace duvo::render {

// `value` with at most `decimals` decimals, none that are zeros at the end: "30", "29.97", "12.5".
std::string decimalText(double value, int decimals);

}  // namespace duvo::render
