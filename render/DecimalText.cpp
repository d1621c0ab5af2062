/*
 * Prints numbers to a fixed count of decimals, then strips the zeros this leaves at the end:
 * 12.500 becomes "12.5", 30.000 becomes "30".
 */
#include "render/DecimalText.h"

#include <cstdio>

namespace duvo::render {

std::string decimalText(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string trimmed = text;
  // Without a point the zeros belong to the number: 30 must not become 3.
  if (trimmed.find('.') == std::string::npos) return trimmed;
  while (trimmed.back() == '0') trimmed.pop_back();
  if (trimmed.back() == '.') trimmed.pop_back();
  return trimmed;
}

std::string framesText(long frames) { return std::to_string(frames) + (frames == 1 ? " frame" : " frames"); }

std::string secondsText(double seconds) { return decimalText(seconds, 3) + " s"; }

}  // namespace duvo::render
