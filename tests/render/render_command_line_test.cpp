// The command line: what is refused as a usage error, and what --help, --version and
// --list-codecs print.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "media/movie/movie_codecs.h"
#include "render/CodecTable.h"
#include "render/RenderOptions.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_command_line {

// Compared with the second line of stderr as a whole, so the program must print exactly this text
// after its message.
const char kTryLine[] = "Try 'duvo-render --help' for more information.";

// Columns a terminal gives the text: two for the CJK characters of the codec names.
size_t columns(const std::string& text) {
  // Walks the UTF-8 text one character at a time, reading the length from the lead byte, so the
  // text must be valid UTF-8 and start on a character boundary. An "A" followed by U+3042 (bytes
  // E3 81 82) is 4 bytes but 1 + 2 = 3 columns.
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    // Where char is signed, a byte such as 0xE3 is negative and would pass for ASCII in the
    // comparisons below; the cast prevents that.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The condition is the whole `length == 3 && lead >= 0xE3`. Lead byte 0xE3 begins at U+3000,
    // so three-byte characters below that, such as dashes and typographic quotes, count as one
    // column, and so do four-byte ones.
    width += length == 3 && lead >= 0xE3 ? 2 : 1;  // U+3000 and up: kana and ideographs
    i += length;
  }
  return width;
}

// Each case is the working command below with one thing wrong: the render must refuse it as a
// usage error, saying what is wrong, and create nothing.
TEST(RenderCommandLine, UsageErrorsExitWithStatus2AndAHint) {
  TempDir dir("duvo-render-usage");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv"), out = dir.file("out.avi");
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 6}, {second, 1, 64, 48, 6}}, kLossless));
  // Run first to show that the sources and the plain command are good, so that a refusal below
  // comes from what the case changes and not from the setup.
  const ProgramResult working = runRender({first, second, "-o", out});
  ASSERT_EQ(working.exitCode, 0) << working.err;
  // The cases share this output path and check that it is absent; the file of the working run
  // would fail them all.
  std::filesystem::remove(out);

  struct Case {
    std::vector<std::string> args;
    // Searched for anywhere in the line, since the program's name comes before it and further
    // explanation may follow.
    std::string says;  // part of the message line
  };
  // Several values sit just past a limit: 2147483648 is one more than a 32-bit int holds, while
  // 99999999999999999999 does not fit 64 bits either. "--start=3=1f" is split at its first '=',
  // giving source 3 and time 1f. "--o" is ambiguous because it begins both --output and
  // --overwrite. The two options lacking an argument stand last, as anything after them would be
  // taken for it.
  const std::vector<Case> cases = {
      {{}, "missing FIRST and SECOND"},
      {{first, "-o", out}, "missing the SECOND movie file"},
      {{first, second}, "missing -o OUTPUT"},
      {{first, second, "", "-o", out}, "empty file name for THIRD"},
      {{"--start=3=1f", first, second, "-o", out}, "--start 3=1f names the third source, but 2 were given"},
      {{"--start=3", first, second, "-o", out}, "invalid --start '3': expected SOURCE=T"},
      {{"--start=0=1f", first, second, "-o", out}, "invalid --start '0=1f'"},
      {{"--start=third=1:99", first, second, first, "-o", out}, "invalid start '1:99'"},
      {{"--audio=4", first, second, first, "-o", out}, "--audio 4 names the fourth source, but 3 were given"},
      {{first, second, "-o", ""}, "empty file name for OUTPUT"},
      {{"", second, "-o", out}, "empty file name for FIRST"},
      {{"-n", "0", first, second, "-o", out}, "invalid interval '0'"},
      {{"-n", "-1", first, second, "-o", out}, "invalid interval '-1'"},
      {{"-n", "4x", first, second, "-o", out}, "invalid interval '4x'"},
      {{"--interval=", first, second, "-o", out}, "invalid interval ''"},
      {{"-n", " 4", first, second, "-o", out}, "invalid interval ' 4'"},
      {{"-n", "+4", first, second, "-o", out}, "invalid interval '+4'"},
      {{"-n", "0x10", first, second, "-o", out}, "invalid interval '0x10'"},
      {{"-n", "2147483648", first, second, "-o", out}, "invalid interval '2147483648': too large"},
      {{"-n", "99999999999999999999", first, second, "-o", out}, "invalid interval '99999999999999999999'"},
      {{"-q", "101", first, second, "-o", out}, "invalid quality '101'"},
      {{"--quality", "50.5", first, second, "-o", out}, "invalid quality '50.5'"},
      {{"-k", "0", first, second, "-o", out}, "invalid key frame interval '0'"},
      {{"--keyframe=100001", first, second, "-o", out}, "invalid key frame interval '100001'"},
      {{"-b", "0", first, second, "-o", out}, "invalid data rate '0'"},
      {{"--data-rate", "1e3", first, second, "-o", out}, "invalid data rate '1e3'"},
      {{"-b", "2000001", first, second, "-o", out}, "invalid data rate '2000001'"},
      {{"-r", "0", first, second, "-o", out}, "invalid frame rate '0'"},
      {{"-r", "1001", first, second, "-o", out}, "invalid frame rate '1001'"},
      {{"--rate=30/0", first, second, "-o", out}, "invalid frame rate '30/0'"},
      {{"-r", "-30", first, second, "-o", out}, "invalid frame rate '-30'"},
      {{"-r", "29.97.1", first, second, "-o", out}, "invalid frame rate '29.97.1'"},
      {{"-r", "30fps", first, second, "-o", out}, "invalid frame rate '30fps'"},
      {{"-r", "9999999999/1", first, second, "-o", out}, "invalid frame rate '9999999999/1'"},
      {{"-c", "XVID", first, second, "-o", out}, "unknown codec 'XVID' (see --list-codecs)"},
      {{"--codec=", first, second, "-o", out}, "unknown codec ''"},
      {{"--bogus", first, second, "-o", out}, "unrecognized option '--bogus'"},
      {{"-z", first, second, "-o", out}, "invalid option -- 'z'"},
      {{"--overwrite=yes", first, second, "-o", out}, "option '--overwrite' doesn't allow an argument"},
      {{"--o", out, first, second}, "option '--o' is ambiguous"},
      {{first, second, "-o", out, "-n"}, "option requires an argument -- 'n'"},
      {{first, second, "-o", out, "--interval"}, "option '--interval' requires an argument"},
  };
  for (const Case& c : cases) {
    // Built just for the trace: the quotes make empty arguments and leading spaces visible. The
    // program itself gets the arguments as a list.
    std::string command;
    for (const std::string& a : c.args) command += " '" + a + "'";
    SCOPED_TRACE("duvo-render" + command);
    const ProgramResult result = runRender(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = linesOf(result.err);
    // Stops the test if the count is wrong, because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u) << result.err;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("duvo-render: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], kTryLine);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A decimal that rounds an NTSC rate (a whole rate slowed by 1000/1001) at the decimals given is
// that rate; any other decimal is the fraction it spells.
TEST(RenderCommandLine, NtscDecimalsAreTheNtscRates) {
  // 30000/1001 is 29.97003, which gives 29.97 at two decimals and 29.970 at three, so both are the
  // NTSC rate. 29.970029 is not, since at six decimals the rate rounds to 29.970030. 3000/1001 is
  // 2.997 and would round to 3.00, yet a whole number stays whole: 3/1. Other fractions are
  // expected in lowest terms, 12.5 as 25/2.
  struct Case {
    const char* given;
    int num, den;
  } cases[] = {{"29.97", 30000, 1001},  {"29.970", 30000, 1001}, {"23.976", 24000, 1001},
               {"23.98", 24000, 1001},  {"59.94", 60000, 1001},  {"119.88", 120000, 1001},
               {"14.985", 15000, 1001}, {"29.971", 29971, 1000}, {"29.970029", 29970029, 1000000},
               {"3.00", 3, 1},          {"12.5", 25, 2},         {"0.99", 99, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // The parser is called in this process, as the exact fraction is to be seen in its result. The
    // file names are just words here: the test creates no such files.
    std::vector<std::string> args = {"duvo-render", "-r", c.given, "a.mp4", "b.mp4", "-o", "c.mp4"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive it and must not change while the
    // parser runs.
    for (std::string& a : args) argv.push_back(a.data());
    // Fresh for each case, so that a rate left from the case before cannot pass for this one's.
    duvo::render::RenderOptions options;
    std::string error;
    ASSERT_TRUE(duvo::render::parseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    EXPECT_EQ(options.request.settings.rate.num, c.num);
    EXPECT_EQ(options.request.settings.rate.den, c.den);
  }
}

TEST(RenderCommandLine, HelpDescribesTheCommand) {
  for (const char* option : {"--help", "-h"}) {
    // --bogus is a usage error by itself, so status 0 here shows that the help option ends the
    // parsing.
    SCOPED_TRACE(option);
    // Whatever follows is not looked at.
    const ProgramResult result = runRender({option, "--bogus"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Usage: duvo-render [OPTION]... FIRST SECOND [MORE]... -o OUTPUT");
    // The limit is on bytes, which equal columns as long as the help is plain ASCII.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 100u) << line;
    for (const char* text :
         {"--output",     "--interval",           "--codec",       "--quality",     "--keyframe", "--data-rate",
          "--overwrite",  "--progress",           "--no-progress", "--list-codecs", "--help",     "--version",
          "(default: 4)", "30 frames per second", "(f-1)/N",       ".avi, .mkv",    "130",        "143",
          "Examples:",    "Exit status:",         "--rate",        "--quiet",       "129",        "libx264",
          "--align",      "--align-window"})
      EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
}

TEST(RenderCommandLine, VersionIsTheProjects) {
  const ProgramResult result = runRender({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // Compares the whole output, so an additional line would fail as well.
  EXPECT_EQ(result.out, std::string("duvo-render ") + DUVO_VERSION + "\n");
  EXPECT_EQ(result.err, "");
}

// One aligned line per codec of the catalogue, and every code and name it lists is one that
// --codec takes and writes with the right encoder.
TEST(RenderCommandLine, ListedCodecsAreAlignedAndAccepted) {
  const ProgramResult result = runRender({"--list-codecs"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  // The listing depends on the number of cores, through its notes on slow sizes, so the expected
  // text is made with the count this process sees.
  EXPECT_EQ(result.out, duvo::render::codecListText(media::usableCores()));
  const std::vector<media::MovieCodec>& codecs = media::movieCodecs();
  const std::vector<std::string> lines = linesOf(result.out);
  // Line i is matched with codec i from here on, so the listing must keep the catalogue's order.
  ASSERT_EQ(lines.size(), codecs.size()) << result.out;
  ASSERT_GE(codecs.size(), 3u);

  // The first line sets where the name and the suits columns begin, and the others must agree with
  // it.
  size_t nameColumn = 0, suitsColumn = 0;
  for (size_t i = 0; i < codecs.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::string& line = lines[i];
    const std::string& code = codecs[i].code;
    EXPECT_EQ(line.rfind(code + " ", 0), 0u);
    // The search starts behind the code, so that a name which repeats the code is not found inside
    // it.
    const size_t name = line.find(codecs[i].name, code.size());
    // Searched from the end, since the same words could also occur in the name.
    const size_t suits = line.rfind(codecs[i].suits);
    ASSERT_NE(name, std::string::npos);
    ASSERT_NE(suits, std::string::npos);
    // An empty text would be found at the end of any line, and the alignment check would then say
    // nothing about the column.
    ASSERT_FALSE(codecs[i].suits.empty());
    // Then the usual size from which it is slow on this machine's cores, if any.
    const std::string after = line.substr(suits + codecs[i].suits.size());
    EXPECT_TRUE(after.empty() || after.rfind("; slow from ", 0) == 0) << after;
    if (i == 0) {
      nameColumn = columns(line.substr(0, name));
      suitsColumn = columns(line.substr(0, suits));
    }
    // Measured in columns and not bytes: a kana takes three bytes but two columns, so lines that
    // look aligned can differ in byte offset.
    EXPECT_EQ(columns(line.substr(0, name)), nameColumn);
    EXPECT_EQ(columns(line.substr(0, suits)), suitsColumn);
  }

  // What ffprobe calls each code's stream; the listing's codes and names, spelt as a user
  // might, and FFmpeg's names for the encoder and the format, must each reach that encoder.
  struct Expected {
    const char* code;
    const char* codecName;
  };
  // Looked up by the catalogue's code, so a codec added there needs an entry here or the test
  // stops. An entry whose codec the catalogue lacks is simply not used.
  const std::vector<Expected> streams = {
      {"DIB", "rawvideo"}, {"MJPG", "mjpeg"}, {"FFV1", "ffv1"},    {"HFYU", "huffyuv"},  {"ULRG", "utvideo"},
      {"FMP4", "mpeg4"},   {"H264", "h264"},  {"cvid", "cinepak"}, {"MSVC", "msvideo1"}, {"HEVC", "hevc"},
      {"apch", "prores"},  {"VP90", "vp9"},   {"AV01", "av1"},     {"AOM", "av1"}};
  TempDir dir("duvo-render-codecs");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv");
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 4}, {second, 1, 64, 48, 4}}, kLossless));
  for (const media::MovieCodec& codec : codecs) {
    const auto expected =
        std::find_if(streams.begin(), streams.end(), [&](const Expected& e) { return e.code == codec.code; });
    ASSERT_NE(expected, streams.end()) << "a codec this test does not know: " << codec.code;
    // Lower case checks that names are matched without regard to case. The lambda takes unsigned
    // char because std::tolower is undefined for negative values, which the bytes of CJK names can
    // be as plain char.
    std::string lowerName = codec.name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Four spellings per codec: the code with a trailing space, which must be ignored, the
    // lower-case name, the encoder's name and the format's name as ffprobe gives it.
    for (const std::string& given : {codec.code + " ", lowerName, codec.encoder, std::string(expected->codecName)}) {
      SCOPED_TRACE("--codec '" + given + "'");
      // The same file for all the renders, hence the -y in the command: from the second render on
      // it already exists.
      const std::string out = dir.file("out.mkv");
      // At a size every codec takes: SVT-AV1 needs 64 lines.
      const ProgramResult render = runRender({"-y", "--codec", given, "-s", "64x64", first, second, "-o", out});
      // Must stop here on failure, or the file of the render before could be probed in place of
      // this one's.
      ASSERT_EQ(render.exitCode, 0) << render.err;
      const std::vector<ProbedStream> probed = probeStreams(out);
      ASSERT_EQ(probed.size(), 1u);
      EXPECT_EQ(probed[0].codecName, expected->codecName);
    }
  }
}

}  // namespace duvo::test::render::render_command_line
