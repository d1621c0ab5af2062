#include "render/RenderOptions.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef DUVO_VERSION
#define DUVO_VERSION "1.0.0.1"
#endif

namespace {

namespace fs = std::filesystem;
using platform::vfw::MovieCodec;

// Values of the long options that have no short form.
enum : int { kProgress = 256, kNoProgress, kListCodecs, kVersion };

const char kShortOptions[] = ":n:c:q:k:r:o:yh";  // ':' first: a missing argument is told apart
const option kLongOptions[] = {
    {"interval", required_argument, nullptr, 'n'},
    {"codec", required_argument, nullptr, 'c'},
    {"quality", required_argument, nullptr, 'q'},
    {"keyframe", required_argument, nullptr, 'k'},
    {"data-rate", required_argument, nullptr, 'r'},
    {"output", required_argument, nullptr, 'o'},
    {"overwrite", no_argument, nullptr, 'y'},
    {"progress", no_argument, nullptr, kProgress},
    {"no-progress", no_argument, nullptr, kNoProgress},
    {"list-codecs", no_argument, nullptr, kListCodecs},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

bool isOptionValue(int value) {
  for (const option* o = kLongOptions; o->name; ++o)
    if (o->val == value) return true;
  return false;
}

// "--name" of a long option as typed, without "=value".
std::string longOptionName(const char* typed) {
  const std::string text = typed;
  return text.substr(0, text.find('='));
}

// Why getopt_long refused the argument it just looked at.
std::string optionError(int result, char** argv) {
  const char* typed = optind > 0 ? argv[optind - 1] : "";
  const bool isLong = std::strncmp(typed, "--", 2) == 0;
  if (result == ':') {
    if (isLong) return "option '" + longOptionName(typed) + "' requires an argument";
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  if (optopt == 0) {
    // An unknown long option, or the start of more than one.
    const std::string name = longOptionName(typed);
    std::vector<std::string> candidates;
    for (const option* o = kLongOptions; o->name; ++o)
      if (std::strncmp(o->name, name.c_str() + 2, name.size() - 2) == 0)
        candidates.push_back(std::string("--") + o->name);
    if (candidates.size() > 1) {
      std::string list;
      for (const std::string& c : candidates) list += (list.empty() ? "" : ", ") + c;
      return "option '" + name + "' is ambiguous (" + list + ")";
    }
    return "unrecognized option '" + name + "'";
  }
  // Short options never take an argument they refuse: a known value is a long option's.
  if (isOptionValue(optopt) && isLong) return "option '" + longOptionName(typed) + "' doesn't allow an argument";
  if (std::isprint(optopt)) return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
  return "invalid option";
}

struct NumberRule {
  const char* what;
  long minimum;
  long maximum;
  const char* expected;
};
const NumberRule kInterval{"interval", 1, INT_MAX, "a whole number of frames, 1 or more"};
const NumberRule kQuality{"quality", 0, 100, "a whole number from 0 to 100"};
const NumberRule kKeyFrame{"key frame interval", 1, 100000, "a whole number of frames from 1 to 100000"};
// The window's compressor chooser offers the same range.
const NumberRule kDataRate{"data rate", 1, 2000000, "a whole number of kilobytes per second from 1 to 2000000"};

// Digits only: no sign, no blanks, no base prefix, nothing after the number.
bool parseNumber(const char* text, const NumberRule& rule, long& value, std::string& error) {
  const char* end = text + std::strlen(text);
  const bool digits = text != end && std::all_of(text, end, [](char c) { return c >= '0' && c <= '9'; });
  long parsed = 0;
  const std::from_chars_result result = digits ? std::from_chars(text, end, parsed) : std::from_chars_result{};
  const std::string prefix = std::string("invalid ") + rule.what + " '" + text + "'";
  if (digits && (result.ec == std::errc::result_out_of_range || parsed > rule.maximum) && rule.maximum == INT_MAX) {
    error = prefix + ": too large";
    return false;
  }
  if (!digits || result.ec != std::errc() || parsed < rule.minimum || parsed > rule.maximum) {
    error = prefix + ": expected " + rule.expected;
    return false;
  }
  value = parsed;
  return true;
}

std::string trimmedCode(std::string code) {
  while (!code.empty() && code.back() == ' ') code.pop_back();
  return code;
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

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "FIRST: No such file or directory" when the source cannot be read; only a regular file is a
// source.
bool checkSource(const std::string& path, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = path + ": " + std::strerror(EISDIR);
    return false;
  }
  // Opening a FIFO would wait for a writer, and a device need never end.
  if (!S_ISREG(info.st_mode)) {
    error = path + ": is not a regular file";
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  options = RenderOptions{};
  RenderRequest& request = options.request;
  bool outputGiven = false;
  optind = 0;  // GNU getopt starts afresh
  opterr = 0;  // the messages are ours
  for (;;) {
    const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    long number = 0;
    switch (c) {
      case 'n':
        if (!parseNumber(optarg, kInterval, number, error)) return false;
        request.interval = static_cast<int>(number);
        break;
      case 'c': {
        MovieCodec codec;
        if (!platform::vfw::findMovieCodec(optarg, codec)) {
          error = std::string("unknown codec '") + optarg + "' (see --list-codecs)";
          return false;
        }
        request.settings.code = codec.code;
        break;
      }
      case 'q':
        if (!parseNumber(optarg, kQuality, number, error)) return false;
        request.settings.quality = static_cast<int>(number);
        break;
      case 'k':
        if (!parseNumber(optarg, kKeyFrame, number, error)) return false;
        request.settings.keyFrameEvery = number;
        break;
      case 'r':
        if (!parseNumber(optarg, kDataRate, number, error)) return false;
        request.settings.kilobytesPerSecond = number;
        break;
      case 'o':
        request.output = optarg;
        outputGiven = true;
        break;
      case 'y': request.overwrite = true; break;
      case kProgress: options.progress = ProgressMode::Shown; break;
      case kNoProgress: options.progress = ProgressMode::Hidden; break;
      // These end the parsing as they are met, whatever follows.
      case 'h': options.action = RenderAction::Help; return true;
      case kVersion: options.action = RenderAction::Version; return true;
      case kListCodecs: options.action = RenderAction::ListCodecs; return true;
      default: error = optionError(c, argv); return false;
    }
  }

  const int operands = argc - optind;
  if (operands == 0) {
    error = "missing FIRST and SECOND movie files";
    return false;
  }
  if (operands == 1) {
    error = std::string("missing the SECOND movie file after '") + argv[optind] + "'";
    return false;
  }
  if (operands > 2) {
    error = std::string("unexpected argument '") + argv[optind + 2] + "': give two movie files and -o OUTPUT";
    return false;
  }
  request.first = argv[optind];
  request.second = argv[optind + 1];
  if (request.first.empty() || request.second.empty()) {
    error = std::string("empty file name for ") + (request.first.empty() ? "FIRST" : "SECOND");
    return false;
  }
  if (!outputGiven) {
    error = "missing -o OUTPUT";
    return false;
  }
  if (request.output.empty()) {
    error = "empty file name for OUTPUT";
    return false;
  }
  return true;
}

std::string renderHelpText() {
  return R"(Usage: duvo-render [OPTION]... FIRST SECOND -o OUTPUT
Make a new video out of two movies by alternating between them every N frames.

The output is what the Duvo window records after loading FIRST, then SECOND. SECOND sets the
length: with its frames numbered S to E-1 (S is 0 except in some AVI files), the output holds
frames S+1 to E-1, one fewer than SECOND has. Frame f is SECOND's frame f while (f-1)/N, rounded
down, is even, and FIRST's frame f while it is odd: with N = 4, frames 1-4 come from SECOND, 5-8
from FIRST, 9-12 from SECOND and so on. Where a source lacks a frame or cannot decode it, the
picture before it stays, as in the window.

The output has FIRST's frame size at 30 frames per second; a picture of another size is drawn
at the top-left corner at 1:1. Sources may be in any container FFmpeg reads (AVI, MP4/MOV,
Matroska/WebM, MPEG-TS...); the output's container follows OUTPUT's extension: .avi, .mkv,
.mp4 or .mov.

Options:
  -o, --output=OUTPUT    the movie to write (required)
  -n, --interval=N       frames between switches, 1 or more (default: 4)
  -c, --codec=CODE       four-character code or name of the codec, see --list-codecs
                           (default: DIB, uncompressed; .mp4 and .mov need another)
  -q, --quality=Q        quality from 0 to 100, for the codecs that have one (default:
                           the codec's own)
  -k, --keyframe=N       a key frame every N frames, 1 to 100000 (default: the codec's
                           choice)
  -r, --data-rate=KBPS   aim at KBPS kilobytes (of 1024 bytes) per second, 1 to 2000000
                           (default: none)
  -y, --overwrite        replace OUTPUT if it exists (default: refuse)
      --progress         show a progress bar on standard error
      --no-progress      show none (default: a bar when standard error is a terminal)
      --list-codecs      list the codecs with what each suits, and exit
  -h, --help             show this help and exit
      --version          show the version and exit

OUTPUT must be neither FIRST nor SECOND, under any name or link. An interrupted render (Ctrl+C,
SIGTERM) finishes the output file with the frames rendered so far.

Exit status:
  0    the output was written completely
  1    a file was refused or could not be read or written
  2    the command line was wrong
  130  interrupted by SIGINT (Ctrl+C); 143 by SIGTERM

Examples:
  duvo-render day.mp4 night.mp4 -o both.avi
      every 4 frames between night.mp4 and day.mp4, uncompressed
  duvo-render -n 15 -c H264 -q 80 a.mkv b.mkv -o ab.mp4
      half a second of each in turn, as H.264 in an MP4 file
  duvo-render -c FFV1 -y old.avi new.avi -o compare.mkv
      lossless, replacing compare.mkv
)";
}

std::string renderVersionText() { return std::string("duvo-render ") + DUVO_VERSION + "\n"; }

std::string codecListText() {
  const std::vector<MovieCodec> codecs = platform::vfw::movieCodecs();
  size_t codeWidth = 0, nameWidth = 0;
  for (const MovieCodec& c : codecs) {
    codeWidth = std::max(codeWidth, displayWidth(trimmedCode(c.code)));
    nameWidth = std::max(nameWidth, displayWidth(c.name));
  }
  std::string text;
  for (const MovieCodec& c : codecs) {
    std::string line = padded(trimmedCode(c.code), codeWidth) + "  " + padded(c.name, nameWidth) + "  " + c.suits;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

bool checkRenderRequest(const RenderRequest& request, std::string& error) {
  const std::string& output = request.output;
  if (!platform::vfw::isMovieExtension(output)) {
    error = output + ": cannot be written: the name must end in .avi, .mkv, .mp4 or .mov";
    return false;
  }
  MovieCodec codec;
  if (!platform::vfw::findMovieCodec(request.settings.code, codec)) {
    error = output + ": cannot be written with the codec '" + trimmedCode(request.settings.code) + "'";
    return false;
  }
  if (!platform::vfw::containerHolds(output, codec)) {
    std::string fitting;
    for (const MovieCodec& c : platform::vfw::movieCodecs())
      if (platform::vfw::containerHolds(output, c)) fitting += (fitting.empty() ? "" : ", ") + trimmedCode(c.code);
    const std::string extension = lowered(fs::path(output).extension().string());
    error = output + ": a " + extension + " file cannot hold " + trimmedCode(codec.code) + " (" + codec.name + "); " +
            (fitting.empty() ? "no codec of this build fits it" : "use one of " + fitting);
    return false;
  }

  if (!checkSource(request.first, error) || !checkSource(request.second, error)) return false;

  // Through any name or link: writing the output must never empty a source.
  std::error_code ec;
  for (const std::string* source : {&request.first, &request.second}) {
    if (fs::equivalent(output, *source, ec)) {
      error = output + ": is the same file as the " + (source == &request.first ? "first" : "second") + " source, " +
              *source;
      return false;
    }
  }
  const fs::file_status status = fs::symlink_status(output, ec);
  if (fs::exists(status) || fs::is_symlink(status)) {
    if (fs::is_directory(fs::status(output, ec))) {
      error = output + ": " + std::strerror(EISDIR);
      return false;
    }
    if (!request.overwrite) {
      error = output + ": already exists (use -y to overwrite)";
      return false;
    }
  }
  // A folder that is missing or closed is the commonest reason a new file cannot be made.
  const fs::path parent = fs::path(output).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  struct stat info {};
  errno = 0;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || access(folder.c_str(), W_OK | X_OK) != 0) {
    error = output + ": cannot be created: " + std::strerror(errno ? errno : ENOTDIR);
    return false;
  }
  return true;
}
