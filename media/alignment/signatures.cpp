#include "media/alignment/signatures.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr int kCells = 8;  // squares across and down that each picture is compared by
// An edge row or column of squares is a black bar when its brightness never moves by more than
// this (of the full scale) across the picture and over time.
constexpr double kBarSpread = 0.02;

// The rows (or columns) of grey squares from the first to the last that is not a bar: `at(line,
// i)` is square i of that line in picture p.
struct Lines {
  int from = 0, to = kGreySide;
};

template <class At>
Lines picturedLines(const GreyPictures& pictures, At at) {
  std::vector<bool> bar(kGreySide);
  for (int line = 0; line < kGreySide; ++line) {
    int low = kGreyWhite, high = 0;
    for (size_t p = 0; p < pictures.count(); ++p)
      for (int i = 0; i < kGreySide; ++i) {
        const int v = at(pictures.picture(p), line, i);
        low = std::min(low, v);
        high = std::max(high, v);
      }
    bar[line] = high - low < kBarSpread * kGreyWhite;
  }
  Lines lines;
  while (lines.from < kGreySide && bar[lines.from]) ++lines.from;
  while (lines.to > lines.from && bar[lines.to - 1]) --lines.to;
  // Nothing but bars is a still picture or an empty one: all of it is compared.
  if (lines.to - lines.from < kGreySide / 4) lines = Lines{};
  return lines;
}

// Each picture as kCells x kCells squares of its pictured part, measured against their mean and
// spread.
std::vector<float> measuredCells(const GreyPictures& pictures) {
  const Lines rows = picturedLines(pictures, [](const uint8_t* p, int line, int i) { return p[line * kGreySide + i]; });
  const Lines columns =
      picturedLines(pictures, [](const uint8_t* p, int line, int i) { return p[i * kGreySide + line]; });
  constexpr int kSquares = kCells * kCells;
  std::vector<float> cells(pictures.count() * kSquares);
  const auto edge = [](const Lines& lines, int cell) { return lines.from + (lines.to - lines.from) * cell / kCells; };
  for (size_t p = 0; p < pictures.count(); ++p) {
    const uint8_t* grey = pictures.picture(p);
    float* out = cells.data() + p * kSquares;
    for (int cy = 0; cy < kCells; ++cy)
      for (int cx = 0; cx < kCells; ++cx) {
        const int y0 = edge(rows, cy), y1 = std::max(y0 + 1, edge(rows, cy + 1));
        const int x0 = edge(columns, cx), x1 = std::max(x0 + 1, edge(columns, cx + 1));
        double sum = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) sum += grey[y * kGreySide + x];
        out[cy * kCells + cx] = static_cast<float>(sum / ((y1 - y0) * (x1 - x0)) / kGreyWhite);
      }
    double mean = 0, square = 0;
    for (int i = 0; i < kSquares; ++i) mean += out[i];
    mean /= kSquares;
    for (int i = 0; i < kSquares; ++i) square += (out[i] - mean) * (out[i] - mean);
    // A flat picture (black, a fade) has no pattern to measure: all its squares are alike.
    const double spread = std::sqrt(square / kSquares);
    for (int i = 0; i < kSquares; ++i) out[i] = spread > 1e-3 ? static_cast<float>((out[i] - mean) / spread) : 0.0f;
  }
  return cells;
}

}  // namespace

GridSignal pictureMotion(const GreyPictures& pictures, double rate) {
  constexpr int kSquares = kCells * kCells;
  GridSignal motion;
  motion.dims = kSquares;
  if (pictures.count() < 2 || rate <= 0) return motion;
  const std::vector<float> cells = measuredCells(pictures);
  // Each step's picture, between the two pictures shown around its time.
  const size_t steps = static_cast<size_t>(std::floor(pictures.seconds.back() * rate)) + 1;
  std::vector<float> grid(steps * kSquares);
  size_t p = 0;
  for (size_t n = 0; n < steps; ++n) {
    const double at = static_cast<double>(n) / rate;
    while (p + 1 < pictures.count() && pictures.seconds[p + 1] <= at) ++p;
    const size_t q = std::min(p + 1, pictures.count() - 1);
    const double span = pictures.seconds[q] - pictures.seconds[p];
    const float w = span > 0 ? static_cast<float>(std::clamp((at - pictures.seconds[p]) / span, 0.0, 1.0)) : 0.0f;
    for (int i = 0; i < kSquares; ++i)
      grid[n * kSquares + i] = (1 - w) * cells[p * kSquares + i] + w * cells[q * kSquares + i];
  }
  motion.values.resize((steps - 1) * kSquares);
  for (size_t n = 0; n + 1 < steps; ++n)
    for (int i = 0; i < kSquares; ++i)
      motion.values[n * kSquares + i] = grid[(n + 1) * kSquares + i] - grid[n * kSquares + i];
  return motion;
}

GridSignal soundChanges(const SoundEnvelope& envelope, double rate, size_t steps) {
  GridSignal changes;
  changes.dims = 1;
  if (steps < 2 || rate <= 0 || envelope.energy.empty()) return changes;
  const double loudest = *std::max_element(envelope.energy.begin(), envelope.energy.end());
  // Quieter than 40 dB under the loudest is silence, whatever its noise does.
  const double floor = std::max(1e-12, loudest * 1e-4);
  std::vector<double> level(steps);
  for (size_t n = 0; n < steps; ++n) {
    const size_t from = static_cast<size_t>(std::floor(static_cast<double>(n) / rate * kEnvelopeRate));
    const size_t to =
        std::max(from + 1, static_cast<size_t>(std::floor(static_cast<double>(n + 1) / rate * kEnvelopeRate)));
    double sum = 0;
    size_t counted = 0;
    for (size_t b = from; b < to && b < envelope.energy.size(); ++b, ++counted) sum += envelope.energy[b];
    level[n] = std::log(std::max(floor, counted ? sum / static_cast<double>(counted) : 0.0));
  }
  changes.values.resize(steps - 1);
  for (size_t n = 0; n + 1 < steps; ++n) changes.values[n] = static_cast<float>(level[n + 1] - level[n]);
  return changes;
}

}  // namespace media
