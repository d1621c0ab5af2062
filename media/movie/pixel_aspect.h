// The shape of a pixel as shown, for a movie read or written. Plain C++.
#pragma once

namespace media {

// num wide for den high; 1:1 is square.
struct PixelAspect {
  int num = 1;
  int den = 1;
  bool square() const { return num == den; }
  bool sameShape(PixelAspect other) const {
    return static_cast<long long>(num) * other.den == static_cast<long long>(den) * other.num;
  }
};

}  // namespace media
