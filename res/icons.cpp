// Icon groups 128 (the application: a green, bevelled capital D on a transparent background, in
// four sizes with alpha) and 129 (a document page, 16 colours, in two sizes), drawn here.
#include <algorithm>
#include <cmath>

#include "res/resource.h"
#include "res/resources.h"

namespace duvo::res {

namespace {

// The letter's outline, in coordinates where the icon spans 0 to 1.
struct LetterD {
  double left = 0.20, right = 0.84, top = 0.10, bottom = 0.90, stroke = 0.18, stem = 0.30;

  bool outer(double x, double y, double inset) const {
    const double l = left + inset, r = right - inset, t = top + inset, b = bottom - inset;
    const double middle = left + stem;
    if (x < l || y < t || y > b) return false;
    if (x <= middle) return true;
    const double dx = (x - middle) / (r - middle), dy = (y - (t + b) / 2) / ((b - t) / 2);
    return dx * dx + dy * dy <= 1.0;
  }
  bool contains(double x, double y) const { return outer(x, y, 0) && !outer(x, y, stroke); }
};

uint32_t argb(double a, double r, double g, double b) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Light from the upper left: edges facing it are bright, edges away from it dark.
AfxIconImage applicationIcon(WORD imageId, int size) {
  const LetterD d;
  const double bevel = std::max(0.045, 1.2 / size);
  struct Rgb {
    double r, g, b;
  };
  const Rgb face{40, 160, 60}, light{150, 225, 140}, shade{18, 90, 30};
  AfxIconImage image;
  image.nImageId = imageId;
  image.width = image.height = size;
  image.bitCount = 32;
  image.pixels.resize(static_cast<size_t>(size) * size);
  const int samples = 4;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double coverage = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const double x = (px + (sx + 0.5) / samples) / size, y = (py + (sy + 0.5) / samples) / size;
          if (!d.contains(x, y)) continue;
          Rgb c = face;
          if (!d.contains(x - bevel, y - bevel))
            c = light;
          else if (!d.contains(x + bevel, y + bevel))
            c = shade;
          coverage += 1;
          r += c.r;
          g += c.g;
          b += c.b;
        }
      const double n = samples * samples;
      image.pixels[static_cast<size_t>(py) * size + px] =
          coverage == 0 ? 0u : argb(255 * coverage / n, r / coverage, g / coverage, b / coverage);
    }
  return image;
}

// A page with a curled lower-right corner, red letters at the top and grey text lines.
AfxIconImage documentIcon(WORD imageId, int size) {
  enum : uint32_t { black = 0, darkGrey = 8, lightGrey = 7, red = 9, white = 15 };
  AfxIconImage image;
  image.nImageId = imageId;
  image.width = image.height = size;
  image.bitCount = 4;
  image.pixels.assign(static_cast<size_t>(size) * size, AfxTransparentPixel);
  const int left = size * 5 / 32, right = size * 26 / 32, top = size / 32, bottom = size - 1 - size / 32;
  const int curl = size * 7 / 32;
  auto at = [&](int x, int y) -> uint32_t& { return image.pixels[static_cast<size_t>(y) * size + x]; };
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int beyond = (x - (right - curl)) + (y - (bottom - curl)) - curl;
      if (beyond > 0) continue;  // the curled-away corner
      const bool edge = x == left || x == right || y == top || y == bottom || beyond == 0;
      at(x, y) = edge ? black : white;
    }
  // The curl: the page's back, folded up inside the cut.
  for (int i = 1; i < curl; ++i)
    for (int j = 1; j < curl - i; ++j) at(right - curl + i, bottom - curl + j + i - 1) = lightGrey;
  // Red letters along the top.
  const int letterTop = top + size * 3 / 32, letterHeight = std::max(2, size * 3 / 32);
  const int step = std::max(2, size * 3 / 32);
  for (int x = left + 2 + (size >= 32 ? 1 : 0), n = 0; x + 1 < right - 1 - size / 8; x += step, ++n)
    for (int y = letterTop; y < letterTop + letterHeight; ++y)
      for (int w = 0; w < step - 1; ++w)
        if (n % 4 != 3 && x + w < right - 1) at(x + w, y) = red;
  // Grey text lines below.
  const int lineGap = size >= 32 ? 3 : 2;
  for (int y = letterTop + letterHeight + lineGap; y < bottom - curl / 2; y += lineGap)
    for (int x = left + 2; x <= right - 2; ++x)
      if (at(x, y) == white) at(x, y) = darkGrey;
  return image;
}

}  // namespace

void AddIcons(AfxResourceTable& table) {
  table.iconGroups[IDR_MAINFRAME] = {applicationIcon(1, 48), applicationIcon(2, 32), applicationIcon(3, 24),
                                     applicationIcon(4, 16)};
  table.iconGroups[IDI_DOCUMENT] = {documentIcon(5, 32), documentIcon(6, 16)};
}

}  // namespace duvo::res
