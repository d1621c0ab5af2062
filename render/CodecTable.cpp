#include "render/CodecTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace duvo::render {

namespace {

using media::MovieCodec;

struct CodecNotes {
  const char* code;
  const char* suits;
  long slowFromPixels;
  const char* slowness;
};

// Encoding speeds measured with this build's encoders: Cinepak takes seconds for a frame of
// 320 x 240 and minutes for one of 1920 x 1080; Microsoft Video 1 a fifth of a second for a
// frame of 1280 x 720. Every other codec encodes 1080p at several frames a second or more.
const CodecNotes kNotes[] = {
    {"DIB", "uncompressed, exact; AVI and Matroska only", 0, ""},
    {"MJPG", "every frame a picture; fast, editors take it", 0, ""},
    {"FFV1", "lossless, compact", 0, ""},
    {"HFYU", "lossless, fast", 0, ""},
    {"ULRG", "lossless, fast, editors take it", 0, ""},
    {"FMP4", "small files, old players", 0, ""},
    {"H264", "smallest files, every player", 0, ""},
    {"cvid", "old players; sizes in multiples of 4; very slow from 320 x 240", 320 * 240,
     "very slow (seconds a frame)"},
    {"MSVC", "old players; sizes in multiples of 4; slow from 1280 x 720", 1280 * 720, "slow (a few frames a second)"},
};

// The codec an MP4, MOV or Matroska file gets unless the size rules it out.
const char kPreferredCompressed[] = "H264";

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

RenderCodec renderCodecOf(const MovieCodec& codec) {
  RenderCodec entry{codec, "", 0, ""};
  for (const CodecNotes& notes : kNotes) {
    if (codec.code == notes.code) {
      entry.suits = notes.suits;
      entry.slowFromPixels = notes.slowFromPixels;
      entry.slowness = notes.slowness;
    }
  }
  return entry;
}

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

}  // namespace

std::vector<RenderCodec> renderCodecs() {
  std::vector<RenderCodec> codecs;
  for (const MovieCodec& codec : media::movieCodecs()) codecs.push_back(renderCodecOf(codec));
  return codecs;
}

bool findRenderCodec(const std::string& given, RenderCodec& codec) {
  std::string wanted = lowered(given);
  // Trailing blanks of a code ("DIB ") are easily lost on a command line, or kept.
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  if (wanted.empty()) return false;
  for (const RenderCodec& entry : renderCodecs()) {
    const MovieCodec& c = entry.codec;
    if (wanted == lowered(c.code) || wanted == lowered(c.name) || wanted == c.encoder || wanted == c.format) {
      codec = entry;
      return true;
    }
  }
  return false;
}

bool defaultRenderCodec(const std::string& output, int width, int height, RenderCodec& codec) {
  const std::vector<RenderCodec> codecs = renderCodecs();
  const auto suits = [&](const RenderCodec& entry) {
    return media::containerHolds(output, entry.codec) && media::codecTakesSize(entry.codec, width, height);
  };
  // The window's compressor chooser has its first entry selected.
  if (lowered(std::filesystem::path(output).extension().string()) == ".avi" && !codecs.empty() &&
      suits(codecs.front())) {
    codec = codecs.front();
    return true;
  }
  for (const RenderCodec& entry : codecs) {
    if (entry.codec.code == kPreferredCompressed && suits(entry)) {
      codec = entry;
      return true;
    }
  }
  // Uncompressed frames only where nothing compresses: they take a gigabyte for a few seconds.
  for (const bool compressed : {true, false}) {
    for (const RenderCodec& entry : codecs) {
      if (suits(entry) && (entry.codec.encoder != "rawvideo") == compressed) {
        codec = entry;
        return true;
      }
    }
  }
  return false;
}

std::string slowCodecWarning(const RenderCodec& codec, int width, int height) {
  if (codec.slowFromPixels <= 0 || static_cast<long>(width) * height < codec.slowFromPixels) return "";
  return codec.codec.name + " (" + codec.codec.code + ") is " + codec.slowness + " at " + std::to_string(width) +
         " x " + std::to_string(height) + "; MJPG or H264 encode far faster";
}

std::string codecListText() {
  const std::vector<RenderCodec> codecs = renderCodecs();
  size_t codeWidth = 0, nameWidth = 0;
  for (const RenderCodec& c : codecs) {
    codeWidth = std::max(codeWidth, displayWidth(c.codec.code));
    nameWidth = std::max(nameWidth, displayWidth(c.codec.name));
  }
  std::string text;
  for (const RenderCodec& c : codecs) {
    std::string line = padded(c.codec.code, codeWidth) + "  " + padded(c.codec.name, nameWidth) + "  " + c.suits;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace duvo::render
