/*
 * Turns a command-line time into a RenderTime, that into a number of frames at a rate, and back
 * into text. parseRenderTime takes off the sign and parseSize reads the rest, so the stored size
 * is never negative and the sign travels apart from it. framesBefore ignores the sign, which its
 * caller has to apply.
 */
#include "render/RenderTime.h"

#include <cstdio>
#include <cstring>

#include "render/DecimalText.h"

namespace duvo::render {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at`, at most `most` of them and at least one; false for none or too many.
bool readDigits(const char*& at, int most, int64_t& value, int& count) {
  value = 0;
  count = 0;
  while (isDigit(*at)) {
    if (++count > most) return false;
    value = value * 10 + (*at++ - '0');
  }
  return count > 0;
}

bool parseSize(const char* text, RenderTime& time) {
  const char* at = text;
  int64_t value = 0;
  int count = 0;
  if (!readDigits(at, 12, value, count)) return false;
  if (*at == 'f' && at[1] == '\0') {
    if (value > kMostFrames) return false;
    time.inFrames = true;
    time.count = value;
    return true;
  }
  // [[HH:]MM:]SS[.fraction]: minutes and seconds below 60 after a colon, as the ffmpeg program takes them.
  int64_t seconds = value;
  // Each colon moves what was read up by a factor of 60: "1:02:03" goes 1, 62, 3723. The first
  // number has no limit of 60, so "90:00" is 5400 seconds, while "1:99" is refused.
  for (int colons = 0; *at == ':'; ++colons) {
    ++at;
    if (colons == 2 || !readDigits(at, 2, value, count) || value >= 60) return false;
    seconds = seconds * 60 + value;
  }
  int64_t micro = 0;
  if (*at == '.') {
    ++at;
    int64_t fraction = 0;
    if (!readDigits(at, 9, fraction, count)) return false;
    // To the nearest microsecond.
    for (; count < 9; ++count) fraction *= 10;
    // Digits are padded to nanoseconds, then rounded: ".5" gives 500000. ".9999996" gives 1000000,
    // a full second that the sum below carries over.
    micro = (fraction + 500) / 1000;
  }
  if (*at != '\0') return false;
  // Checked before multiplying, which could overflow 64 bits; the last check catches a fraction
  // beyond the limit.
  if (seconds > kLongestMicroseconds / 1000000) return false;
  time.microseconds = seconds * 1000000 + micro;
  return time.microseconds <= kLongestMicroseconds;
}

}  // namespace

bool parseRenderTime(const char* text, const char* what, bool negativeAllowed, RenderTime& time, std::string& error) {
  // Filled apart, so `time` keeps its value when the text is refused.
  RenderTime parsed;
  parsed.given = true;
  const char* at = text;
  if (*at == '-' && negativeAllowed) {
    parsed.negative = true;
    ++at;
  }
  if (!parseSize(at, parsed)) {
    error = std::string("invalid ") + what + " '" + text +
            "': expected seconds (1.5), a time stamp (00:01:02.500) or frames (12f)" +
            (negativeAllowed ? ", with '-' before it for a delay" : "");
    return false;
  }
  // "-0" is no delay, nor is a fraction that rounds to zero.
  if (parsed.zero()) parsed.negative = false;
  time = parsed;
  return true;
}

int64_t framesBefore(const RenderTime& time, media::FrameRate rate) {
  if (time.inFrames) return time.count;
  if (rate.num <= 0 || rate.den <= 0) return 0;
  // 128 bits, as the longest time multiplied by 30000 no longer fits in 64. Adding per - 1 rounds
  // up: 1.5 s at 30000/1001 is 44.96 frames, so 45.
  const __int128 scaled = static_cast<__int128>(time.microseconds) * rate.num;
  const __int128 per = static_cast<__int128>(rate.den) * 1000000;
  return static_cast<int64_t>((scaled + per - 1) / per);
}

std::string renderTimeText(const RenderTime& time) {
  const std::string sign = time.negative ? "-" : "";
  if (time.inFrames) return sign + framesText(static_cast<long>(time.count));
  const int64_t whole = time.microseconds / 1000000;
  const double fraction = static_cast<double>(time.microseconds % 1000000) / 1e6;
  if (whole < 60) return sign + decimalText(static_cast<double>(whole) + fraction, 6) + " s";
  // As a time stamp: "1:02.5", "1:00:00".
  char stamp[48];
  if (whole >= 3600)
    std::snprintf(stamp, sizeof stamp, "%lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  else
    std::snprintf(stamp, sizeof stamp, "%lld:%02lld", static_cast<long long>(whole / 60),
                  static_cast<long long>(whole % 60));
  std::string text = sign + stamp;
  if (fraction > 0) text += decimalText(fraction, 6).substr(1);  // ".5"
  return text;
}

}  // namespace duvo::render
