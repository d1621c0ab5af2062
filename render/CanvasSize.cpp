/*
 * Turns a typed frame size into two integers in two stages: the text is split at the first x or X
 * and both halves must parse as digits, then both numbers are held to the allowed range. width and
 * height are written only on success, error only on failure.
 */
#include "render/CanvasSize.h"

#include <algorithm>
#include <charconv>

#include "media/movie/movie.h"

namespace duvo::render {

namespace {

// Digits only; false for anything else, or a number past the largest side.
bool parseSide(const std::string& text, int& side) {
  // Checked before from_chars, which would accept a leading minus sign.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), side);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool parseCanvasSize(const std::string& text, int& width, int& height, std::string& error) {
  const std::string prefix = "invalid size '" + text + "': ";
  const size_t x = text.find_first_of("xX");
  int w = 0, h = 0;
  // A second x ends up in the right half and fails its digit test, so 1x2x3 is refused.
  if (x == std::string::npos || !parseSide(text.substr(0, x), w) || !parseSide(text.substr(x + 1), h)) {
    // Digits that overflow an int are a size, just too large.
    const bool digitsAround = x != std::string::npos && x > 0 && x + 1 < text.size() &&
                              text.find_first_not_of("0123456789", 0) == x &&
                              text.find_first_not_of("0123456789", x + 1) == std::string::npos;
    // 99999999999x720 fails in parseSide yet gets the range message; x720 gets the format hint.
    error = prefix + (digitsAround ? "width and height must be from 1 to " + std::to_string(media::kLargestImageSide)
                                   : std::string("expected WIDTHxHEIGHT in pixels, e.g. 1280x720"));
    return false;
  }
  if (w < 1 || h < 1 || w > media::kLargestImageSide || h > media::kLargestImageSide) {
    error = prefix + "width and height must be from 1 to " + std::to_string(media::kLargestImageSide);
    return false;
  }
  width = w;
  height = h;
  return true;
}

}  // namespace duvo::render
