#include "render/CodecTable.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace duvo::render {

namespace {

using media::MovieCodec;

// The codec an MP4, MOV or Matroska file gets unless the size rules it out.
const char kPreferredCompressed[] = "H264";

// Columns a terminal gives the UTF-8 text: two for the wide characters of East Asian scripts.
size_t displayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

std::string padded(const std::string& text, size_t width) {
  const size_t used = displayWidth(text);
  return text + std::string(width > used ? width - used : 0, ' ');
}

// The preferred codec of the catalogue; nullptr when this build has none.
const MovieCodec* preferredCodec() {
  for (const MovieCodec& codec : media::movieCodecs())
    if (codec.code == kPreferredCompressed) return &codec;
  return nullptr;
}

// A codec's name without the encoder's in brackets: "H.264" for "H.264 (x264)".
std::string shortName(const MovieCodec& codec) {
  const size_t bracket = codec.name.find(" (");
  return bracket == std::string::npos ? codec.name : codec.name.substr(0, bracket);
}

// Frames a second below which a codec is named slow, "a few frames a second", and below which
// it takes "seconds a frame".
constexpr double kSlowFramesPerSecond = 10;
constexpr double kVerySlowFramesPerSecond = 1;

// The usual frame sizes, smallest first, that --list-codecs names a codec slow from.
constexpr struct {
  int width, height;
} kUsualSizes[] = {{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {7680, 4320}};

// The frames a second that the codec encodes at the size, by its rough speed on one core.
double framesPerSecond(const MovieCodec& codec, int width, int height, int cores) {
  if (codec.pixelsPerCoreSecond <= 0 || width <= 0 || height <= 0) return std::numeric_limits<double>::infinity();
  const int used = codec.everyCore ? std::max(1, cores) : 1;
  return codec.pixelsPerCoreSecond * used / (static_cast<double>(width) * height);
}

bool slowAt(const MovieCodec& codec, int width, int height, int cores) {
  return framesPerSecond(codec, width, height, cores) < kSlowFramesPerSecond;
}

// The cores the codec works on, as a warning says it: " on 4 cores", ", on the one core it uses".
std::string coresText(const MovieCodec& codec, int cores) {
  if (!codec.everyCore) return ", on the one core it uses";
  return cores <= 1 ? " on one core" : " on " + std::to_string(cores) + " cores";
}

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The codec's name, with its code after it unless the name already says it: "Cinepak (cvid)",
// "HEVC (x265)".
std::string namedOnce(const MovieCodec& codec) {
  if (lowered(codec.name).find(lowered(codec.code)) != std::string::npos) return codec.name;
  return codec.name + " (" + codec.code + ")";
}

// The size nearest width x height that the codec takes: a few pixels smaller either way, or,
// where the frame is too small for that, larger. Each size tried opens the encoder; a size
// rule needs a step of 4 at most.
bool nearestSizeTaken(const MovieCodec& codec, int width, int height, int& takenWidth, int& takenHeight) {
  constexpr int kLargestStep = 3;
  for (const int direction : {-1, 1})
    for (int steps = 1; steps <= 2 * kLargestStep; ++steps)
      for (int across = std::min(steps, kLargestStep); across >= 0 && steps - across <= kLargestStep; --across) {
        const int w = width + direction * across, h = height + direction * (steps - across);
        if (w < 1 || h < 1 || !media::codecTakesSize(codec, w, h)) continue;
        takenWidth = w;
        takenHeight = h;
        return true;
      }
  return false;
}

}  // namespace

const MovieCodec* defaultRenderCodec(const std::string& output, int width, int height) {
  const std::vector<MovieCodec>& codecs = media::movieCodecs();
  const auto suits = [&](const MovieCodec& codec) {
    return media::containerHolds(output, codec) && media::codecTakesSize(codec, width, height);
  };
  // The window's compressor chooser has its first entry selected.
  if (media::movieExtension(output) == ".avi" && !codecs.empty() && suits(codecs.front())) return &codecs.front();
  if (const MovieCodec* preferred = preferredCodec(); preferred && suits(*preferred)) return preferred;
  // Uncompressed frames only where nothing compresses: they take a gigabyte for a few seconds.
  for (const bool compressed : {true, false})
    for (const MovieCodec& codec : codecs)
      if (suits(codec) && (codec.encoder != "rawvideo") == compressed) return &codec;
  return nullptr;
}

std::string fallbackCodecWarning(const std::string& output, const MovieCodec& chosen, int width, int height) {
  const MovieCodec* preferred = preferredCodec();
  // An AVI file's first choice is uncompressed frames, which take any size.
  if (!preferred || &chosen == preferred || media::movieExtension(output) == ".avi" ||
      !media::containerHolds(output, *preferred) || media::codecTakesSize(*preferred, width, height))
    return "";
  // ": it takes even sizes"
  std::string rule = media::sizeRule(*preferred->compressor, width, height);
  const std::string it = ": it ";
  rule = rule.rfind(it, 0) == 0 ? rule.substr(it.size())
                                : "does not take " + std::to_string(width) + " x " + std::to_string(height);
  std::string line = shortName(*preferred) + " " + rule + ": writing " + shortName(chosen);
  if (int w = 0, h = 0; nearestSizeTaken(*preferred, width, height, w, h))
    line += " (-s " + std::to_string(w) + "x" + std::to_string(h) + " keeps " + shortName(*preferred) + ")";
  return line;
}

std::string slowCodecWarning(const MovieCodec& codec, int width, int height, int cores) {
  const double rate = framesPerSecond(codec, width, height, cores);
  if (rate >= kSlowFramesPerSecond) return "";
  const bool verySlow = rate < kVerySlowFramesPerSecond;
  return namedOnce(codec) + " is " + (verySlow ? "very slow" : "slow") + " at " + sizeText(width, height) +
         coresText(codec, cores) + (verySlow ? " (seconds a frame)" : " (a few frames a second)") +
         "; MJPG or H264 encode far faster";
}

std::string codecListText(int cores) {
  const std::vector<MovieCodec>& codecs = media::movieCodecs();
  size_t codeWidth = 0, nameWidth = 0;
  for (const MovieCodec& c : codecs) {
    codeWidth = std::max(codeWidth, displayWidth(c.code));
    nameWidth = std::max(nameWidth, displayWidth(c.name));
  }
  std::string text;
  for (const MovieCodec& c : codecs) {
    std::string line = padded(c.code, codeWidth) + "  " + padded(c.name, nameWidth) + "  " + c.suits;
    for (const auto& size : kUsualSizes)
      if (slowAt(c, size.width, size.height, cores)) {
        line += "; slow from " + sizeText(size.width, size.height) + (c.everyCore ? coresText(c, cores) : "");
        break;
      }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace duvo::render
