/*
 * Paints a picture whose colours shift visibly when a movie is converted with the wrong matrix,
 * and reads back the colour tags of a movie's first video stream. The tags come from ffprobe's
 * key=value output, and can be compared and printed as one value in a test.
 */
#include "support/colour_check.h"

#include <algorithm>
#include <sstream>

#include "support/run_program.h"

namespace duvo::test {

DibImage colourBarsImage(int width, int height) {
  // Blue, green, red; each bar 255 or 0 in every component.
  static const uint8_t kBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                      {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
  DibImage image = makeDibImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.pixel(x, y);
      if (y < height / 2) {
        // Splits the width into eight bars even when it is not a multiple of 8: at width 100, x 12
        // is still bar 0 and x 13 is bar 1.
        const uint8_t* bar = kBars[std::min(7, x * 8 / width)];
        std::copy(bar, bar + 3, p);
        continue;
      }
      // Red falls and blue rises across, green rises downwards.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
      // At height 100 this runs from 0 at y 50 to 255 at y 99. The max() avoids a division by zero
      // when the gradient is a single row.
      p[1] = static_cast<uint8_t>((y - height / 2) * 255 / std::max(1, height - height / 2 - 1));
      p[2] = static_cast<uint8_t>(255 - p[0]);
    }
  }
  return image;
}

// GoogleTest finds this by its name and namespace and uses it to show the tags in failure
// messages.
void PrintTo(const ColourTags& tags, std::ostream* os) {
  *os << "range " << tags.range << ", space " << tags.space << ", primaries " << tags.primaries << ", transfer "
      << tags.transfer;
}

ColourTags probeColourTags(const std::string& path) {
  ColourTags tags;
  const ProgramResult result = runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "stream=color_range,color_space,color_primaries,color_transfer", "-of",
                                           "default=noprint_wrappers=1", path});
  // The tags are still empty here, which tells a failed probe from a stream that ffprobe reports
  // as "unknown".
  if (result.exitCode != 0) return tags;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "color_range") tags.range = value;
    if (key == "color_space") tags.space = value;
    if (key == "color_primaries") tags.primaries = value;
    if (key == "color_transfer") tags.transfer = value;
  }
  return tags;
}

}  // namespace duvo::test
