/*
 * Compares two images row by row or column by column through DibImage::pixel, so the padding at
 * the end of rows is left out. Each function checks the sizes first, because the loops index both
 * images with the dimensions of one.
 */
#include "support/image_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace duvo::test {

double psnr(const DibImage& a, const DibImage& b) {
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) return 0;
  double squared = 0;
  for (int y = 0; y < a.height; ++y) {
    const uint8_t* pa = a.pixel(0, y);
    const uint8_t* pb = b.pixel(0, y);
    for (int i = 0; i < a.width * 3; ++i) {
      const double d = double(pa[i]) - double(pb[i]);
      squared += d * d;
    }
  }
  // Equal images would divide by zero below. For comparison, one component off by 10 in a 16 x 8
  // image gives a mean of 100 / 384 and about 54 dB.
  if (squared == 0) return 99;
  const double mse = squared / (double(a.width) * a.height * 3);
  return 10 * std::log10(255.0 * 255.0 / mse);
}

bool samePixels(const DibImage& a, const DibImage& b) {
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) return false;
  for (int y = 0; y < a.height; ++y)
    if (std::memcmp(a.pixel(0, y), b.pixel(0, y), static_cast<size_t>(a.width) * 3) != 0) return false;
  return true;
}

std::string columnsDiffer(const DibImage& got, const DibImage& want, int tolerance) {
  if (got.width != want.width || got.height != want.height) return "size differs";
  for (int x = 0; x < got.width; ++x) {
    int worst = 0;
    for (int y = 0; y < got.height; ++y)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got.pixel(x, y)[c] - want.pixel(x, y)[c]));
    // Tested after the whole column, so the message gives that column's largest difference, not
    // its first.
    if (worst > tolerance) {
      std::ostringstream out;
      out << "column " << x << " differs by " << worst;
      return out.str();
    }
  }
  return {};
}

}  // namespace duvo::test
