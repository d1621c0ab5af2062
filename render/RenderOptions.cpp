/*
 * Turns the command line into a RenderOptions, or into one line that says what is wrong with it,
 * and holds the help and version texts. ffmpeg's spellings are rewritten or set aside first, then
 * getopt_long walks the rest and each value is checked as it is met. Settings that name a source
 * wait in maps by its place, because the number of movies is known just after the last option;
 * section times, movies and output are checked then, in that order. The parsing works through
 * getopt's global variables, so two calls must not overlap.
 */
#include "render/RenderOptions.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "media/movie/movie.h"
#include "render/CanvasSize.h"
#include "render/SourceNames.h"

namespace duvo::render {

#ifndef DUVO_VERSION
// Used when the build defines no version of its own. It must stay a string literal or another
// value that a std::string can append, as renderVersionText adds it to text.
#define DUVO_VERSION "1.0.0.1"
#endif

namespace {

// Values of the long options that have no short form.
enum : int {
  // Numbering starts above every character code, so these values cannot collide with the short
  // letters or with the '?' and ':' that getopt_long returns for a refused argument.
  kProgress = 256,
  kNoProgress,
  kQuiet,
  kListCodecs,
  kVersion,
  kFit,
  kConform,
  kAudio,
  kNoDeinterlace,
  kFirstStart,
  kSecondStart,
  kStart,
  kLabels,
  kLabelFirst,
  kLabelSecond,
  kLabel,
  kLabelPosition,
  kLabelInfo,
  kSectionStart,
  kSectionDuration,
  kSectionEnd,
  kSectionFrames,
  kAlign,
  kAlignWindow,
  kPixelFormat,
  kHdr
};

const char kShortOptions[] = ":n:c:q:k:r:b:s:o:yh";  // ':' first: a missing argument is told apart
// With a null third field getopt_long returns the fourth, so an option with a short form returns
// its letter and both forms reach the same case in parseRenderOptions. The row of nulls must stay
// last: getopt_long and the loops over this table stop at it.
const option kLongOptions[] = {
    {"interval", required_argument, nullptr, 'n'},
    {"codec", required_argument, nullptr, 'c'},
    {"quality", required_argument, nullptr, 'q'},
    {"keyframe", required_argument, nullptr, 'k'},
    {"rate", required_argument, nullptr, 'r'},
    {"data-rate", required_argument, nullptr, 'b'},
    {"size", required_argument, nullptr, 's'},
    {"fit", no_argument, nullptr, kFit},
    {"conform", no_argument, nullptr, kConform},
    {"no-deinterlace", no_argument, nullptr, kNoDeinterlace},
    {"output", required_argument, nullptr, 'o'},
    {"overwrite", no_argument, nullptr, 'y'},
    {"audio", required_argument, nullptr, kAudio},
    {"progress", no_argument, nullptr, kProgress},
    {"no-progress", no_argument, nullptr, kNoProgress},
    {"quiet", no_argument, nullptr, kQuiet},
    {"list-codecs", no_argument, nullptr, kListCodecs},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"first-start", required_argument, nullptr, kFirstStart},
    {"second-start", required_argument, nullptr, kSecondStart},
    {"start", required_argument, nullptr, kStart},
    {"align", no_argument, nullptr, kAlign},
    {"align-window", required_argument, nullptr, kAlignWindow},
    {"pix-fmt", required_argument, nullptr, kPixelFormat},
    {"hdr", required_argument, nullptr, kHdr},
    {"labels", no_argument, nullptr, kLabels},
    {"label-first", required_argument, nullptr, kLabelFirst},
    {"label-second", required_argument, nullptr, kLabelSecond},
    {"label", required_argument, nullptr, kLabel},
    {"label-position", required_argument, nullptr, kLabelPosition},
    {"label-info", required_argument, nullptr, kLabelInfo},
    {nullptr, 0, nullptr, 0},
};

// Tells a known option given a value it does not take (--fit=3, where getopt leaves kFit in
// optopt) from a letter that no option has.
bool isOptionValue(int value) {
  for (const option* o = kLongOptions; o->name; ++o)
    if (o->val == value) return true;
  return false;
}

// "--name" of a long option as typed, without "=value".
std::string longOptionName(const char* typed) {
  const std::string text = typed;
  // Without a '=' find gives npos, and substr then returns the whole text: "--fit=3" and "--fit"
  // both give "--fit".
  return text.substr(0, text.find('='));
}

// Why getopt_long refused the argument it just looked at.
std::string optionError(int result, char** argv) {
  // getopt_long has stepped past a long option when it refuses it, so the argument before optind
  // is the one to quote. Inside a group of short letters it has not stepped on yet, which is why
  // the messages for short options name optopt instead.
  const char* typed = optind > 0 ? argv[optind - 1] : "";
  const bool isLong = std::strncmp(typed, "--", 2) == 0;
  // A ':' means a missing value. optopt alone cannot say which form was typed, since --interval
  // leaves 'n' there just as -n does; the two dashes decide the wording.
  if (result == ':') {
    if (isLong) return "option '" + longOptionName(typed) + "' requires an argument";
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  if (optopt == 0) {
    // An unknown long option, or the start of more than one.
    const std::string name = longOptionName(typed);
    // Collects the names that begin with what was typed, the way getopt_long matches
    // abbreviations; the + 2 and - 2 skip the dashes. "--no" finds no-deinterlace and no-progress,
    // so the message lists both.
    std::vector<std::string> candidates;
    for (const option* o = kLongOptions; o->name; ++o)
      if (std::strncmp(o->name, name.c_str() + 2, name.size() - 2) == 0)
        candidates.push_back(std::string("--") + o->name);
    // A single match would have been accepted by getopt_long as an abbreviation, so what is left
    // is several candidates or none.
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

// The longest search for --align: what it decodes and compares grows with it.
constexpr int64_t kLongestAlignWindow = int64_t{300} * 1000000;

// The bounds of a whole number and the words for its error. Both bounds are allowed values. `what`
// and `expected` are set into one sentence: "invalid quality '101': expected a whole number from 0
// to 100". A maximum of INT_MAX also means that `expected` states no upper limit, which
// parseNumber answers with a message of its own.
struct NumberRule {
  const char* what;
  long minimum;
  long maximum;
  const char* expected;
};
// The upper bound is INT_MAX because the result is cast to the int request.interval; a larger
// bound would let the cast change the number.
const NumberRule kInterval{"interval", 1, INT_MAX, "a whole number of frames, 1 or more"};
const NumberRule kQuality{"quality", 0, 100, "a whole number from 0 to 100"};
const NumberRule kKeyFrame{"key frame interval", 1, 100000, "a whole number of frames from 1 to 100000"};
// The window's compressor chooser offers the same range.
const NumberRule kDataRate{"data rate", 1, 2000000, "a whole number of kilobytes per second from 1 to 2000000"};

// Digits only: no sign, no blanks, no base prefix, nothing after the number.
bool parseNumber(const char* text, const NumberRule& rule, long& value, std::string& error) {
  const char* end = text + std::strlen(text);
  // The check for empty text is needed because all_of is true for an empty range. Checking every
  // character first also matters because from_chars accepts a minus sign and stops quietly at the
  // first character that is not a digit, so "12x" would pass as 12.
  const bool digits = text != end && std::all_of(text, end, [](char c) { return c >= '0' && c <= '9'; });
  long parsed = 0;
  // Without digits the conversion is skipped, and the empty result then reads as success. The
  // tests below must therefore look at `digits` as well as at the error code.
  const std::from_chars_result result = digits ? std::from_chars(text, end, parsed) : std::from_chars_result{};
  const std::string prefix = std::string("invalid ") + rule.what + " '" + text + "'";
  // For a rule without a stated upper limit, "expected a whole number of frames, 1 or more" would
  // not explain why 3000000000 is refused, so it gets "too large". A quality of 101 goes on to the
  // general message, which names the range.
  if (digits && (result.ec == std::errc::result_out_of_range || parsed > rule.maximum) && rule.maximum == INT_MAX) {
    error = prefix + ": too large";
    return false;
  }
  if (!digits || result.ec != std::errc() || parsed < rule.minimum || parsed > rule.maximum) {
    error = prefix + ": expected " + rule.expected;
    return false;
  }
  // Written on success alone; after a refusal the caller's variable is as it was.
  value = parsed;
  return true;
}

// The NTSC rate that a decimal stands for, as users write them: a whole rate slowed by 1000/1001
// and rounded to the decimals given (29.97 for 30000/1001, 23.976 and 23.98 for 24000/1001,
// 59.94, 119.88). `scaled` is the decimal times `scale`, a power of ten of two digits or more;
// false for a decimal that is no such rounding, or a whole number.
bool ntscRate(long long scaled, long long scale, long long& num, long long& den) {
  // One decimal is too coarse to identify an NTSC rate, so 59.9 stays 599/10 although 60000/1001
  // rounds to it. A whole number with zeros behind it, such as 30.00, also stays what it says.
  if (scale < 100 || scaled % scale == 0) return false;
  // The whole rate is the decimal sped up by 1001/1000, rounded to the nearest.
  const long long whole = (scaled * 1001 + scale * 500) / (scale * 1000);
  // The NTSC rate rounded half up to the decimals given.
  if ((2 * whole * 1000 * scale + 1001) / (2 * 1001) != scaled) return false;
  // For 29.97, scaled is 2997 and scale 100: (2999997 + 50000) / 100000 gives 30, and 30000/1001
  // rounded to two decimals is 2997 again, so the result is 30000/1001. For 29.95 the whole rate
  // is 30 too, but 2997 is not 2995, and the decimal is kept.
  num = whole * 1000;
  den = 1001;
  return true;
}

// Frames per second as "30", "29.97" or "30000/1001": above 0 and at most 1000. A decimal of an
// NTSC rate is that rate.
bool parseFrameRate(const char* text, media::FrameRate& rate, std::string& error) {
  const std::string given = text;
  // The limit of nine digits keeps the later arithmetic within long long: with six decimals the
  // scaled number stays below 10^15, and ntscRate multiplies it by 1001. Raising the limit would
  // also let std::stoll throw on a long enough text.
  const auto digitsOnly = [](const std::string& part) {
    return !part.empty() && part.size() <= 9 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  long long num = 0, den = 1;
  const size_t slash = given.find('/'), point = given.find('.');
  // Each form is tried by its separator, and both sides must have digits, so ".5", "25." and
  // "1.5/2" fall through to the refusal. The npos test comes first, since npos + 1 wraps to 0 and
  // would take the whole text as the second part.
  if (slash != std::string::npos && digitsOnly(given.substr(0, slash)) && digitsOnly(given.substr(slash + 1))) {
    num = std::stoll(given.substr(0, slash));
    den = std::stoll(given.substr(slash + 1));
  } else if (point != std::string::npos && digitsOnly(given.substr(0, point)) && digitsOnly(given.substr(point + 1)) &&
             given.size() - point - 1 <= 6) {
    const std::string decimals = given.substr(point + 1);
    den = 1;
    // One factor of ten for each decimal, trailing zeros included: "12.50" becomes 1250/100 and is
    // reduced to 25/2 further down.
    for (size_t i = 0; i < decimals.size(); ++i) den *= 10;
    num = std::stoll(given.substr(0, point)) * den + std::stoll(decimals);
    // The same variables can be input and output here because the first two parameters are taken
    // by value. When the decimal is no NTSC rate the call writes nothing, and num and den still
    // hold the exact decimal.
    ntscRate(num, den, num, den);
  } else if (digitsOnly(given)) {
    num = std::stoll(given);
  } else {
    // Marks text in none of the three forms, so that it meets the same error as a rate out of
    // range.
    num = -1;
  }
  if (num > 0 && den > 0) {
    // Equal rates end as the same pair however they were typed: 25, 25.00 and 50/2 all become
    // 25/1. The guard above keeps a zero such as 30/0 out of the reduction and leaves it to the
    // next check.
    const long long divisor = std::gcd(num, den);
    num /= divisor;
    den /= divisor;
  }
  // The upper limit is compared as a product, so that a fraction is judged exactly: 1000/1 passes,
  // 1000001/1000 does not.
  if (num <= 0 || den <= 0 || num > INT_MAX || den > INT_MAX || num > 1000 * den) {
    error = "invalid frame rate '" + given + "': expected frames per second above 0 and at most 1000, " +
            "as 30, 29.97 or 30000/1001";
    return false;
  }
  rate = media::FrameRate{static_cast<int>(num), static_cast<int>(den)};
  return true;
}

// The ffmpeg program's output options for a section, each with its value as the next argument.
struct SectionOption {
  const char* spelling;
  int value;
};
// The values are borrowed from the enum of long options, but getopt never returns these four; they
// just select the case in parseSectionOption. Both spellings of the frame count share one value.
const SectionOption kSectionOptions[] = {{"-ss", kSectionStart},
                                         {"-t", kSectionDuration},
                                         {"-to", kSectionEnd},
                                         {"-frames:v", kSectionFrames},
                                         {"-vframes", kSectionFrames}};

// An ffmpeg spelling that getopt cannot read, as the argument it stands for.
struct FfmpegArgument {
  // Holds pointers and no copies: `argument` points into the caller's argv and `spelling` into the
  // table above, so an entry is good for as long as that argv is.
  int value;
  const char* spelling;
  const char* argument;
};

// The arguments with ffmpeg's spellings of -c, "-c:v" and "-vcodec", made into -c, -pix_fmt
// made into --pix-fmt, and its
// section options (-ss, -t, -to, -frames:v, -vframes) taken out with their values into
// `section`, up to "--": getopt would read "-c:v" as -c with the value ":v", and "-ss" as -s.
// False with `error` for one without its value.
bool withFfmpegSpellings(int argc, char** argv, std::vector<char*>& args, std::vector<FfmpegArgument>& section,
                         std::string& error) {
  // Static, because `args` keeps pointers to these after the function returns, and not const,
  // because getopt_long takes an array of plain char pointers.
  static char codecOption[] = "-c";
  static char pixelFormatOption[] = "--pix-fmt";
  // The program's name keeps its place at the front, since getopt starts reading at the argument
  // after it.
  args.assign(argv, argv + std::min(argc, 1));
  int i = 1;
  // The scan ends at "--", so a movie whose name is "-t" can still be given after it.
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "-c:v") == 0 || std::strcmp(argv[i], "-vcodec") == 0) {
      // Only the option is replaced; its value is copied by the next pass of the loop. "-c:v
      // libx265" reaches getopt as "-c libx265", and a missing value is then getopt's to report.
      args.push_back(codecOption);
      continue;
    }
    // getopt would read this spelling as a group of short letters beginning with -p, which is no
    // option here.
    if (std::strcmp(argv[i], "-pix_fmt") == 0) {
      args.push_back(pixelFormatOption);
      continue;
    }
    // The spelling must match the whole argument, so the value has to be the next one: "-t 5" is
    // taken out here, while "-t5" goes on to getopt, which knows no -t.
    const SectionOption* found = nullptr;
    for (const SectionOption& o : kSectionOptions)
      if (std::strcmp(argv[i], o.spelling) == 0) found = &o;
    if (!found) {
      args.push_back(argv[i]);
      continue;
    }
    if (i + 1 >= argc) {
      error = std::string("option '") + found->spelling + "' requires an argument";
      return false;
    }
    // The value is taken as it stands, even when it begins with a dash; whether it is a time or a
    // number is decided later, by parseSectionOption.
    section.push_back(FfmpegArgument{found->value, found->spelling, argv[i + 1]});
    // Steps over the value as well, or it would be left among the arguments and counted as a movie
    // file.
    ++i;
  }
  // Copies "--" itself with the rest, so that getopt stops reading options at the same place as
  // this scan.
  args.insert(args.end(), argv + i, argv + argc);
  // Ends the array with a null pointer as argv ends; the caller subtracts it from the count.
  args.push_back(nullptr);
  return true;
}

const NumberRule kOutputFrames{"frame count", 1, INT_MAX, "a whole number of frames, 1 or more"};

// Converts one argument set aside by withFfmpegSpellings into its field of `section`. It looks at
// that value alone; how the options fit together is for checkSection, once all of them are in.
bool parseSectionOption(const FfmpegArgument& given, RenderSection& section, std::string& error) {
  const std::string what = std::string(given.spelling) + " time";
  switch (given.value) {
    case kSectionStart: return parseRenderTime(given.argument, what.c_str(), false, section.start, error);
    case kSectionDuration:
      if (!parseRenderTime(given.argument, "duration", false, section.duration, error)) return false;
      // A duration of zero would leave an output without frames, so it is refused here, where the
      // text typed is still at hand for the message.
      if (section.duration.zero()) {
        error = std::string("invalid duration '") + given.argument + "': expected a time above 0";
        return false;
      }
      return true;
    case kSectionEnd: return parseRenderTime(given.argument, what.c_str(), false, section.end, error);
    // The frame count is the one value of kSectionOptions without a case above. A new kind of
    // section option needs its own case, or it would be read as a frame count.
    default: {
      long number = 0;
      if (!parseNumber(given.argument, kOutputFrames, number, error)) return false;
      // Simply overwritten, so of several frame counts the last one given holds.
      section.frames = number;
      return true;
    }
  }
}

// What the section options say together.
bool checkSection(const RenderSection& section, std::string& error) {
  if (section.duration.given && section.end.given) {
    error = "give -t or -to, not both";
    return false;
  }
  // An end at or before the start leaves nothing, when both are in the same units.
  const RenderTime& start = section.start;
  const RenderTime& end = section.end;
  // Times and frame numbers cannot be compared before the frame rate is known, so -ss 12f with -to
  // 10 passes here. Without -ss the start is 0 in either unit, and the end can be checked whatever
  // its unit is.
  if (end.given && (!start.given || start.inFrames == end.inFrames)) {
    const int64_t from = !start.given ? 0 : start.inFrames ? start.count : start.microseconds;
    const int64_t to = end.inFrames ? end.count : end.microseconds;
    // Equality counts as empty because the end is not part of the section: -ss 5 -to 5 is refused,
    // and so is -to 0 alone.
    if (to <= from) {
      error = "the end (-to) must come after the start (-ss)";
      return false;
    }
  }
  return true;
}

// The value of an option for any one source, "SOURCE=VALUE": the source by its place from 1 or
// its ordinal word, up to the first '=', and the value after it as it stands.
bool parseSourceValue(const char* text, const char* option, const char* valueName, int& index, std::string& value,
                      std::string& error) {
  const std::string given = text;
  // The first '=' is the separator, so a label may contain more of them: "2=a=b" names source 2
  // with the text "a=b". A text that ends at the '=' gives an empty value, which is left to the
  // caller.
  const size_t equals = given.find('=');
  if (equals == std::string::npos || !parseSourceName(given.substr(0, equals), index)) {
    error = std::string("invalid ") + option + " '" + given + "': expected SOURCE=" + valueName +
            ", SOURCE its place from 1 (or first, second, third...)";
    return false;
  }
  value = given.substr(equals + 1);
  return true;
}

// What was given for sources by their place, checked once the sources are known.
struct SourceSettings {
  // The keys count from 0, FIRST being 0, while users count from 1. A map takes any place without
  // knowing how many movies there will be, and a later option for the same source replaces the
  // earlier one.
  std::map<int, RenderTime> starts;
  std::map<int, std::string> labels;
  std::map<int, std::string> options;  // the option that named each source by its place, for its error
};

// Whether a source named by an option was given.
bool sourceGiven(int index, size_t sources, const std::string& option, std::string& error) {
  // The index counts from 0: --audio 3 gives 2, which needs at least three sources, so with two
  // movies it is refused and the message quotes the option as typed.
  if (index < static_cast<int>(sources)) return true;
  error = option + " names the " + sourceOrdinal(index) + " source, but " + std::to_string(sources) + " were given";
  return false;
}

}  // namespace

// When this returns false, `options` may be partly filled and is not to be used. It also returns
// true for help, version and the codec list, with the movies and the output neither read nor
// checked, so a caller must look at `action` before it touches the request.
bool parseRenderOptions(int argc, char** givenArgv, RenderOptions& options, std::string& error) {
  options = RenderOptions{};
  RenderRequest& request = options.request;
  std::vector<char*> args;
  std::vector<FfmpegArgument> sectionArguments;
  if (!withFfmpegSpellings(argc, givenArgv, args, sectionArguments, error)) return false;
  // The closing null pointer is not an argument.
  argc = static_cast<int>(args.size()) - 1;
  // From here on getopt works on the rewritten list and may reorder it, leaving the caller's array
  // as it was. `args` must not grow after this, since argv points to its storage.
  char** argv = args.data();
  bool outputGiven = false;
  SourceSettings perSource;
  std::string audioOption;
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
      case 'c':
        // Looked up here, once: the steps after this take the codec found.
        request.settings.codec = media::findMovieCodec(optarg);
        // An unknown name comes back as null and must stop here, as null is also what the request
        // holds when no codec was asked for.
        if (!request.settings.codec) {
          error = std::string("unknown codec '") + optarg + "' (see --list-codecs)";
          return false;
        }
        break;
      case kHdr:
        if (std::strcmp(optarg, "keep") != 0 && std::strcmp(optarg, "sdr") != 0) {
          error = std::string("invalid --hdr '") + optarg + "': expected keep or sdr";
          return false;
        }
        // Both words set the flag, so a later --hdr=sdr undoes an earlier --hdr=keep.
        request.keepHdr = std::strcmp(optarg, "keep") == 0;
        break;
      case kPixelFormat:
        // Just the name is checked. Whether the codec takes the format cannot be told yet, because
        // -c may still follow.
        if (!media::isPixelFormat(optarg)) {
          error = std::string("unknown pixel format '") + optarg + "' (FFmpeg's names, as yuv420p10le)";
          return false;
        }
        request.settings.pixelFormat = optarg;
        break;
      case 'q':
        if (!parseNumber(optarg, kQuality, number, error)) return false;
        request.settings.quality = static_cast<int>(number);
        break;
      case 'k':
        if (!parseNumber(optarg, kKeyFrame, number, error)) return false;
        request.settings.keyFrameEvery = number;
        break;
      case 'r':
        if (!parseFrameRate(optarg, request.settings.rate, error)) return false;
        break;
      case 'b':
        if (!parseNumber(optarg, kDataRate, number, error)) return false;
        request.settings.kilobytesPerSecond = number;
        break;
      case 's':
        if (!parseCanvasSize(optarg, request.width, request.height, error)) return false;
        break;
      case kFit: request.fit = true; break;
      case kConform: request.conform = true; break;
      case kNoDeinterlace: request.deinterlace = false; break;
      case 'o':
        request.output = optarg;
        outputGiven = true;
        break;
      case 'y': request.overwrite = true; break;
      case kAudio:
        if (!parseSourceName(optarg, request.audio)) {
          error = std::string("invalid audio source '") + optarg +
                  "': expected first, second, third... or the source's place from 1";
          return false;
        }
        // Kept as typed for the check after the loop: the movies may come later on the command
        // line, so a source that does not exist shows only at the end.
        audioOption = std::string("--audio ") + optarg;
        break;
      case kFirstStart:
      case kSecondStart: {
        const int index = c == kFirstStart ? 0 : 1;
        // Looking the entry up creates it, so a start of 0 counts as given too, and --align is
        // then refused beside it.
        if (!parseRenderTime(optarg, "start", true, perSource.starts[index], error)) return false;
        break;
      }
      case kStart: {
        int index = 0;
        std::string value;
        // The source is read first because the time is stored under its index. An empty time, as
        // in "--start=3=", is passed on to parseRenderTime like any other text.
        if (!parseSourceValue(optarg, "--start", "T", index, value, error) ||
            !parseRenderTime(value.c_str(), "start", true, perSource.starts[index], error))
          return false;
        perSource.options[index] = std::string("--start ") + optarg;
        break;
      }
      case kAlign: request.align = true; break;
      case kAlignWindow:
        if (!parseRenderTime(optarg, "search window", false, request.alignWindow, error)) return false;
        // A count of frames is refused because the limit below is in microseconds, and a window of
        // zero would leave no offsets to search.
        if (request.alignWindow.inFrames || request.alignWindow.zero()) {
          error = std::string("invalid search window '") + optarg + "': expected seconds (30) or a time stamp (01:30)";
          return false;
        }
        // The limit itself is allowed: 5:00 is 300000000 microseconds and passes, 5:01 does not.
        if (request.alignWindow.microseconds > kLongestAlignWindow) {
          error = std::string("invalid search window '") + optarg + "': at most 5:00 either way";
          return false;
        }
        break;
      // Any of the label options asks for labels.
      case kLabels: request.labels.shown = true; break;
      case kLabelFirst:
      case kLabelSecond:
        // The text is stored without being interpreted, and an empty one is accepted.
        perSource.labels[c == kLabelFirst ? 0 : 1] = optarg;
        request.labels.shown = true;
        break;
      case kLabel: {
        int index = 0;
        std::string value;
        if (!parseSourceValue(optarg, "--label", "TEXT", index, value, error)) return false;
        perSource.labels[index] = value;
        perSource.options[index] = std::string("--label ") + optarg;
        request.labels.shown = true;
        break;
      }
      case kLabelPosition:
        if (!parseLabelCorner(optarg, request.labels.corner)) {
          error = std::string("invalid label position '") + optarg +
                  "': expected top-left, top-right, bottom-left or bottom-right";
          return false;
        }
        request.labels.shown = true;
        break;
      case kLabelInfo:
        if (!parseLabelDetails(optarg, request.labels)) {
          error = std::string("invalid label details '") + optarg + "': expected frame, time or type, joined by commas";
          return false;
        }
        request.labels.shown = true;
        break;
      // This option and the next write the same field, so the last one given holds.
      case kProgress: options.progress = ProgressMode::Shown; break;
      case kNoProgress: options.progress = ProgressMode::Hidden; break;
      case kQuiet: options.quiet = true; break;
      // These end the parsing as they are met, whatever follows.
      case 'h': options.action = RenderAction::Help; return true;
      case kVersion: options.action = RenderAction::Version; return true;
      case kListCodecs: options.action = RenderAction::ListCodecs; return true;
      // '?' and ':' arrive here. The message has to be made before getopt_long is called again,
      // since optionError reads the optind and optopt it left.
      default: error = optionError(c, argv); return false;
    }
  }

  // Checked after the loop, so the order of the options does not matter. Any start counts,
  // whichever of the three options gave it.
  if (request.align && !perSource.starts.empty()) {
    error = "--align finds where each source starts: give it without --first-start, --second-start and --start";
    return false;
  }
  // The values are converted in the order given, and all of them before checkSection, which
  // compares one with another and would otherwise miss a conflict.
  for (const FfmpegArgument& given : sectionArguments)
    if (!parseSectionOption(given, request.section, error)) return false;
  if (!checkSection(request.section, error)) return false;

  // By default GNU getopt has moved the movies behind the options by now, in the order typed, so
  // they run from optind to the end even when options stood between them.
  const int operands = argc - optind;
  if (operands == 0) {
    error = "missing FIRST and SECOND movie files";
    return false;
  }
  if (operands == 1) {
    error = std::string("missing the SECOND movie file after '") + argv[optind] + "'";
    return false;
  }
  for (int i = 0; i < operands; ++i) {
    // The order of the movies gives each its index: FIRST is 0, SECOND 1. The starts and labels
    // gathered above are filled in by that index below.
    request.sources.push_back(RenderSource{argv[optind + i], {}});
    if (request.sources.back().path.empty()) {
      error = "empty file name for " + sourceCapitals(i);
      return false;
    }
  }
  const size_t sources = request.sources.size();
  // This must come before the two loops that follow, which use the indexes as subscripts without
  // checking them. --first-start, --second-start and the two label options like them leave no
  // entry here and need none: at least two movies are certain at this point.
  for (const auto& [index, option] : perSource.options)
    if (!sourceGiven(index, sources, option, error)) return false;
  for (const auto& [index, start] : perSource.starts) request.sources[static_cast<size_t>(index)].start = start;
  for (const auto& [index, label] : perSource.labels) request.sources[static_cast<size_t>(index)].label = label;
  // The sound's source is kept outside the maps and needs its own check. kNoSound stands for no
  // source at all and must not be compared with their number.
  if (request.audio != kNoSound && !sourceGiven(request.audio, sources, audioOption, error)) return false;
  // The flag tells a missing -o from an -o with an empty name, which gets its own message below.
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

// The text repeats by hand what the code enforces: the ranges of the number rules, the defaults,
// the longest --align-window and the spellings in both option tables. A change to any of those
// needs the same change here.
std::string renderHelpText() {
  // A raw literal, so quotes, backslashes and line breaks are printed as they stand. It ends at
  // the first closing parenthesis directly followed by a double quote, so the text must not
  // contain that pair.
  return R"(Usage: duvo-render [OPTION]... FIRST SECOND [MORE]... -o OUTPUT
Make a new video out of two or more movies by alternating between them every N frames.

The output is what the Duvo window records after loading FIRST, then SECOND. SECOND sets the
length: with its frames numbered S to E-1 (S is 0 except in some AVI files), the output holds
frames S+1 to E-1, one fewer than SECOND has. Frame f is SECOND's frame f while (f-1)/N, rounded
down, is even, and FIRST's frame f while it is odd: with N = 4, frames 1-4 come from SECOND, 5-8
from FIRST, 9-12 from SECOND and so on. Where a source lacks a frame or cannot decode it, the
picture before it stays, as in the window.

Three or more sources take turns of N frames in the order given, starting from SECOND: SECOND,
THIRD and on to the last, then FIRST, then SECOND again. SECOND sets the length, as with two.

The output has FIRST's frame size (or -s's) at 30 frames per second (-r sets another rate;
frames are still taken by number unless --conform is given); a picture of another size is drawn
at the top-left corner at 1:1, as in the window, unless --fit scales it. Sources may be in any
container FFmpeg reads (AVI, MP4/MOV, Matroska/WebM, MPEG-TS...); the output's container
follows OUTPUT's extension: .avi, .mkv, .mp4, .mov or .webm. Without --fit the output keeps
FIRST's pixel shape: a FIRST of pixels that are not square (HDV, anamorphic DV) gives an output
that carries its sample aspect ratio, which players show it by.

Pictures come out as an ordinary screen shows them. HDR footage (HLG, or PQ as in HDR10) is
brought to SDR BT.709, unless --hdr=keep keeps it: its reference white becomes white, its
highlights roll off smoothly and its colours stay in their hues. Interlaced footage (a field
order tagged, or pictures flagged interlaced) is deinterlaced to one progressive frame for each
frame, at the same rate, unless --no-deinterlace keeps the fields. A note on standard error
says when either is done.

With --audio, the output carries the chosen source's sound from the time its first frame shows
in that source, for exactly as long as the output lasts: cut, or padded with silence where the
sound runs out or starts late. It is AAC in .mp4 and .mov, Opus in .mkv and .webm and 16-bit
PCM in .avi, at the source's sample rate and channels where the codec takes them (Opus takes
48 kHz). Taken frame by frame, a source of another frame rate than the output's drifts from
its sound; with --conform the pictures keep in step with it.

Before the run, a warning on standard error names what would surprise: a source whose frames
keep another rate than the output's (counted from its frame times, whatever its file states),
or an uneven, variable one; without --fit, a source drawn 1:1 at another size or shape than the
frame; a FIRST that ends before SECOND, with the output's frame (counted from 1) from which its
turns hold the picture shown before them; the codec written where the frame size rules out an
MP4, MOV or Matroska file's H.264; and a codec slow at the size on the cores the process may
use (under 10 frames a second, by a rough figure of its speed).

Options:
  -o, --output=OUTPUT    the movie to write (required)
  -n, --interval=N       frames between switches, 1 or more (default: 4)
  -r, --rate=FPS         the output's frame rate, as 25, 29.97 or 30000/1001, up to 1000;
                           29.97, 23.976, 59.94 and 119.88 are the NTSC rates 30000/1001,
                           24000/1001... (default: 30, as the window records)
  -c, --codec=CODEC      the codec: its code or name in --list-codecs, or FFmpeg's name
                           for it (libx264, h264, libx265, hevc, prores, mjpeg, ffv1,
                           libvpx-vp9, vp9, libsvtav1, av1, libaom-av1, rawvideo...); -c:v
                           and -vcodec are the same (default: DIB, uncompressed, in .avi;
                           H264 in .mp4, .mov and .mkv, or the first compressing codec that
                           suits the size; VP90, VP9, in .webm)
  -q, --quality=Q        quality from 0 to 100, for the codecs that have one; ProRes
                           takes its profile by it: Proxy below 25, LT below 50, standard
                           below 75, HQ from 75 (default: the codec's own; ProRes HQ)
  -k, --keyframe=N       key frames at frames 0, N, 2N... and nowhere else, N from 1 to
                           100000 (default: the codec's choice); MJPG, ProRes and the
                           lossless codecs but FFV1 make every frame a key frame, cvid
                           and MSVC also one they code whole at a change of scene; SVT-AV1
                           takes N from 2 (libaom's AV1 takes 1)
  -b, --data-rate=KBPS   aim at KBPS kilobytes (of 1024 bytes) per second, 1 to 2000000
                           (default: none)
      --hdr=WHAT         keep: HDR sources stay HDR (PQ or HLG, BT.2020, 10 bits or
                           more), in FIRST's transfer or the first HDR source's, with its
                           mastering display and light levels; SDR sources, and the other
                           transfer, are carried into it as BT.2408 says (SDR white at 203
                           cd/m²); AVI, Motion JPEG and 8-bit codecs refuse it; sdr: every
                           picture for an ordinary screen (default: sdr)
      --pix-fmt=FORMAT, -pix_fmt FORMAT
                         encode in that pixel format, as FFmpeg names it (yuv420p10le,
                           yuv422p10le...), one the codec takes (default: the codec's own;
                           sources of 10 or 12 bits keep their depth and chroma, the
                           deepest's where they differ, in FFV1, ProRes, HEVC, VP9 and AV1)
  -s, --size=WxH         the output's frame size in pixels, each side 1 to 16384
                           (default: FIRST's)
      --fit              scale every picture to fit the frame, keeping its shape
                           (pixel shape and display rotation included), centred on
                           black bars (default: drawn at the top-left at 1:1)
      --conform          bring each source to the output's frame rate by its frame
                           times, repeating or leaving out frames as ffmpeg's fps
                           filter does, so that it keeps its timing (default: frame
                           by frame, with a warning for a source of another rate)
      --no-deinterlace   keep an interlaced source's two fields in each frame
                           (default: deinterlaced, one frame for each frame)
  -y, --overwrite        replace OUTPUT if it exists (default: refuse)
      --audio=SOURCE     carry the sound of SOURCE: first, second, third... or its
                           place from 1 (default: none, as the window records)
      --first-start=T, --second-start=T
                         start that source at T: the picture it shows then is its
                           frame 0 for the alternation (with --conform by its frame
                           times, else the first frame at or after T from its first);
                           a negative T delays it, showing its first picture that long;
                           its sound (--audio) starts with it (default: 0)
      --start=SOURCE=T   the same for any source, named as --audio names it
                           (--start=3=12f)
      --align            find where SECOND starts in FIRST, or FIRST in SECOND, for
                           two versions of the same footage (another codec, size, rate,
                           grade, HDR against SDR, a letterbox), and start them there;
                           it says what it found and how sure it is, and stops (exit
                           status 1) when no offset stands out (with --conform, in
                           frames at the output's rate, else of the source it starts)
      --align-window=T   search offsets up to T either way, in seconds or a time
                           stamp, at most 5:00 (default: 60)
      --labels           draw on each frame the name of the source it comes from (its
                           file name), white on a half-transparent box in a corner,
                           sized to the frame's height, after fitting; any option below
                           asks for labels too
      --label-first=TEXT, --label-second=TEXT, --label=SOURCE=TEXT
                         call that source TEXT, written as it stands (% : \ ' included)
      --label-position=CORNER  top-left (default), top-right, bottom-left or
                           bottom-right
      --label-info=LIST  add the source's own frame number, its time from its first
                           frame and the type it was coded as (I, P, B): any of
                           frame, time and type, joined by commas
  -ss T                  write the output from T on its own timeline
  -t T, -to T            write T of it, or up to T (default: to its end)
  -frames:v N, -vframes N  write at most N frames
                           T is seconds (1.5), a time stamp (00:01:02.500, 01:02.5) or
                           frames (12f); the sources are read from the section's first
                           frame, seeking to the key frame before it
      --progress         show a progress bar on standard error
      --no-progress      show none (default: a bar when standard error is a terminal)
      --quiet            print nothing on standard error but errors: no bar, no warning,
                           no closing line
      --list-codecs      list the codecs with what each suits and where each is slow,
                           and exit
  -h, --help             show this help and exit
      --version          show the version and exit

OUTPUT must be none of the sources, under any name or link. A finished render closes with a
line that names the output, its frames, size, rate, codec (and its sound's) and bytes, and the
time taken, the order of the turns where there are more than two sources, and, where asked
for, the section written and where each source started. An
interrupted render (Ctrl+C, SIGTERM, or SIGHUP when the terminal closes)
finishes the output file with the frames rendered so far and says how many it holds.

Exit status:
  0    the output was written completely
  1    a file was refused or could not be read or written
  2    the command line was wrong
  129  interrupted by SIGHUP; 130 by SIGINT (Ctrl+C); 143 by SIGTERM

Examples:
  duvo-render day.mp4 night.mp4 -o both.avi
      every 4 frames between night.mp4 and day.mp4, uncompressed
  duvo-render -n 15 -q 80 a.mkv b.mkv -o ab.mp4
      half a second of each in turn, as H.264 in an MP4 file
  duvo-render -r 60 -n 30 phone1.mp4 phone2.mp4 -o both.mp4
      two 60 fps clips at their own speed, half a second of each
  duvo-render --audio first talk.mp4 slides.mp4 -o both.mp4
      with talk.mp4's sound, as AAC
  duvo-render -c FFV1 -y old.avi new.avi -o compare.mkv
      lossless, replacing compare.mkv
  duvo-render --conform --fit -s 1280x720 a.mp4 b.mov -o out.mp4
      phone clips of other rates and shapes, each at its own speed, in 1280x720
  duvo-render -c:v libx265 -k 30 a.mp4 b.mp4 -o both.mp4
      as HEVC, a key frame at each second's first frame and nowhere else
  duvo-render -vcodec prores a.mov b.mov -o both.mov
      as ProRes 422 HQ, for an editor
  duvo-render -c av1 -q 60 a.mp4 b.mp4 -o both.webm
      as AV1 (SVT-AV1) in WebM, for a web page
  duvo-render --hdr=keep -c hevc grade1.mov grade2.mov -o both.mp4
      two HDR grades compared in HDR, as HEVC Main 10 with HDR10's metadata
  duvo-render -n 1 --first-start=7f master.mp4 reencode.mp4 -ss 1:00 -t 10 -o flicker.mp4
      a flicker test of ten seconds from a minute in, of a re-encode that lost its
      first 7 frames: the same moment from each in every pair of frames
  duvo-render -n 30 --audio first master.mp4 x264.mp4 x265.mp4 av1.mp4 -o four.mp4
      a second of each encode in turn, then the master, with the master's sound
  duvo-render -n 1 --align --conform master.mov reencode.mp4 -o flicker.mp4
      the same, with the re-encode's offset found, whatever its rate, size or grade
  duvo-render -n 1 --labels --label-info=frame,type --label-first=x264 a.mp4 b.mp4 -o ab.mp4
      each frame names its source (x264, b.mp4), frame number and picture type
  parallel --header : --colsep , --joblog batch.log duvo-render -y -n 1 {first} {second} \
    -o {first/.}-vs-{second/.}.mp4 :::: pairs.csv
      a batch of pairs from a CSV (first,second) through GNU parallel, one line for
      each render and its exit status in batch.log
)";
}

// Ends with its own line break, as the help text does, so both can be printed as they are.
std::string renderVersionText() { return std::string("duvo-render ") + DUVO_VERSION + "\n"; }

}  // namespace duvo::render
