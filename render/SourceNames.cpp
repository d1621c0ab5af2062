/*
 * Converts between a source's index, counted from 0, and its name outside: a word from one table
 * for the first ten, a number from 1 beyond. Parsing takes the words in lower case only.
 */
#include "render/SourceNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

namespace duvo::render {

namespace {

const char* const kOrdinals[] = {"first", "second",  "third",  "fourth", "fifth",
                                 "sixth", "seventh", "eighth", "ninth",  "tenth"};

}  // namespace

std::string sourceOrdinal(int index) {
  if (index >= 0 && index < static_cast<int>(std::size(kOrdinals))) return kOrdinals[index];
  return "source " + std::to_string(index + 1);
}

std::string sourceCapitals(int index) {
  std::string name = sourceOrdinal(index);
  // toupper is undefined for negative values, hence the unsigned char.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

bool parseSourceName(const std::string& text, int& index) {
  for (size_t i = 0; i < std::size(kOrdinals); ++i) {
    if (text == kOrdinals[i]) {
      index = static_cast<int>(i);
      return true;
    }
  }
  // Digits only, from 1.
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // Six digits at most fit an int, so the conversion cannot fail here. "0" is refused, and "03"
  // gives index 2.
  int place = 0;
  std::from_chars(text.data(), text.data() + text.size(), place);
  if (place < 1) return false;
  index = place - 1;
  return true;
}

}  // namespace duvo::render
