// What is refused before anything is written: an output that is a source under any name, one
// that exists, a container that the name does not give or that cannot hold the codec, and
// sources that are missing or hold no video. The refusal is one line naming the file, and
// every file is left as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "media/movie/movie_codecs.h"
#include "media/movie/movie_output.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_refusal {

namespace fs = std::filesystem;

// Every file under dir with its bytes (a link as the text it points to).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    // The link test must come first: is_regular_file() follows links, so link.mkv would be stored
    // as the bytes of second.mkv, and a link replaced by a copy of its target would compare equal.
    if (entry.is_symlink())
      files[path] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[path] = fileBytes(path);
    else
      files[path] = "(folder)";
  }
  return files;
}

// Checks the whole of a refusal: exit code 1, nothing on standard output and a single line on
// standard error that starts with `file` spelled as the caller gives it. A failed ASSERT leaves
// this helper only, so the calling test goes on to its next check.
void expectRefusal(const ProgramResult& result, const std::string& file, const std::string& says) {
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  const std::vector<std::string> lines = linesOf(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  const std::string start = "duvo-render: " + file + ": ";
  EXPECT_EQ(lines[0].compare(0, start.size(), start), 0) << lines[0];
  EXPECT_NE(lines[0].find(says), std::string::npos) << lines[0];
}

class RenderRefusal : public ::testing::Test {
 protected:
  // A failure here keeps the test body from running, so no test works on sources that were not
  // made.
  void SetUp() override { ASSERT_TRUE(makeSources({{m_first, 0, 64, 48, 6}, {m_second, 1, 64, 48, 6}}, kLossless)); }
  std::string file(const std::string& name) const { return m_dir.file(name); }

  // Declared before the two paths because members are initialised in this order and file() reads
  // m_dir.
  TempDir m_dir{"duvo-render-refusal"};
  const std::string m_first = file("first.mkv");
  const std::string m_second = file("second.mkv");
};

TEST_F(RenderRefusal, NothingIsWrittenForARefusedRequest) {
  const std::string linkToSecond = file("link.mkv"), hardFirst = file("hard.mkv");
  fs::create_symlink("second.mkv", linkToSecond);
  fs::create_hard_link(m_first, hardFirst);
  fs::create_directory(file("folder"));
  fs::create_directory(file("folder.avi"));
  const std::string wav = file("sound.wav"), mka = file("sound.mka"), text = file("notes.txt");
  const std::string oneFrame = file("one.mkv"), oddSize = file("odd.mkv");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.3", wav}));
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.3", "-c:a", "flac", mka}));
  std::ofstream(text) << "not a movie\n";
  ASSERT_TRUE(makeSources({{oneFrame, 1, 64, 48, 1}, {oddSize, 0, 66, 50, 6}}, kLossless));
  const std::string out = file("out.avi");

  struct Case {
    std::vector<std::string> args;
    std::string file;  // the file the line names
    std::string says;
  };
  const std::vector<Case> cases = {
      {{m_first, m_second, "-o", m_first}, m_first, "is the same file as the first source"},
      {{m_first, m_second, "-o", m_second, "-y"}, m_second, "is the same file as the second source"},
      {{m_first, m_second, "-o", linkToSecond, "-y"}, linkToSecond, "is the same file as the second source"},
      {{m_first, m_second, "-o", hardFirst, "-y"}, hardFirst, "is the same file as the first source"},
      {{m_first, m_second, "-o", file("folder/../second.mkv")}, file("folder/../second.mkv"), "second source"},
      {{m_first, m_second, "-o", file("out.flv")}, file("out.flv"), ".avi, .mkv, .mp4, .mov or .webm"},
      {{m_first, m_second, "-o", file("out")}, file("out"), ".avi, .mkv, .mp4, .mov or .webm"},
      {{m_first, m_second, "-o", file("folder")}, file("folder"), ".avi, .mkv, .mp4, .mov or .webm"},
      {{m_first, m_second, "-o", file("missing/out.avi")}, file("missing/out.avi"), "No such file or directory"},
      {{m_first, m_second, "-o", file("folder.avi"), "-y"}, file("folder.avi"), "Is a directory"},
      {{wav, m_second, "-o", out}, wav, "has no video"},
      {{m_first, mka, "-o", out}, mka, "has no video"},
      {{text, m_second, "-o", out}, text, "is not a movie file"},
      {{file("nowhere.mp4"), m_second, "-o", out}, file("nowhere.mp4"), "No such file or directory"},
      {{m_first, file("folder"), "-o", out}, file("folder"), "Is a directory"},
      {{m_first, oneFrame, "-o", out}, oneFrame, "too few frames"},
      {{"-c", "cvid", oddSize, m_second, "-o", out}, out, "multiples of 4"},
      // Refused by the file system itself, once everything else was checked.
      {{m_first, m_second, "-o", file(std::string(300, 'a') + ".avi")},
       file(std::string(300, 'a') + ".avi"),
       "cannot be created: File name too long"},
  };
  const std::map<std::string, std::string> before = snapshot(m_dir.path());
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& a : c.args) command += " '" + a + "'";
    SCOPED_TRACE("duvo-render" + command);
    expectRefusal(runRender(c.args), c.file, c.says);
    EXPECT_EQ(snapshot(m_dir.path()), before) << "files changed";
  }
}

// The line names the codecs that the container holds, and no other.
TEST_F(RenderRefusal, ACodecTheContainerCannotHoldNamesTheOnesItCan) {
  for (const char* name : {"out.mp4", "out.MOV"}) {
    const std::string out = file(name);
    SCOPED_TRACE(out);
    const ProgramResult result = runRender({"-c", "DIB", m_first, m_second, "-o", out});
    expectRefusal(result, out, "cannot hold DIB");
    EXPECT_FALSE(fs::exists(out));
    const size_t list = result.err.find("use one of ");
    ASSERT_NE(list, std::string::npos) << result.err;
    std::istringstream words(result.err.substr(list + 11));
    std::vector<std::string> named;
    for (std::string word; std::getline(words, word, ',');) {
      word.erase(0, word.find_first_not_of(" "));
      word.erase(word.find_last_not_of(" \n") + 1);
      named.push_back(word);
    }
    std::vector<std::string> fitting;
    for (const media::MovieCodec& codec : media::movieCodecs()) {
      if (media::containerHolds(out, codec)) fitting.push_back(codec.code.substr(0, codec.code.find(' ')));
    }
    EXPECT_FALSE(fitting.empty());
    EXPECT_EQ(named, fitting);
    // Each one offered is taken, at a size that each encodes (SVT-AV1 takes 64 lines or more).
    for (const std::string& code : named) {
      const ProgramResult render = runRender({"-y", "-c", code, "-s", "64x64", m_first, m_second, "-o", out});
      EXPECT_EQ(render.exitCode, 0) << code << ": " << render.err;
    }
  }
}

// The output itself, asked without a codec, refuses before it makes the file.
TEST(RenderOutputRefusal, WithoutACodecNothingIsCreated) {
  TempDir dir("duvo-render-no-codec");
  const std::string out = dir.file("out.mkv");
  std::string reason;
  // Called directly, without the program and its choice of a codec; the reason comes back through
  // the last argument.
  EXPECT_FALSE(media::MovieOutput::create(out, 64, 48, media::MovieSettings{}, reason));
  EXPECT_EQ(reason, "cannot be written without a codec");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(RenderRefusal, AnExistingOutputIsReplacedOnlyWhenAsked) {
  const std::string out = file("existing.avi");
  std::ofstream(out) << "the user's own file\n";
  // The file is no movie at all, so its mere existence has to be enough for the refusal.
  expectRefusal(runRender({m_first, m_second, "-o", out}), out, "already exists (use -y to overwrite)");
  EXPECT_EQ(fileBytes(out), "the user's own file\n");

  // The first pass replaces the text file, the second the movie that the first one wrote.
  for (const char* overwrite : {"-y", "--overwrite"}) {
    SCOPED_TRACE(overwrite);
    const ProgramResult result = runRender({overwrite, m_first, m_second, "-o", out});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(isClosingLine(result.err, out)) << result.err;
    // Sources of 6 frames give 5, as the output leaves out the first.
    EXPECT_EQ(countFrames(out), 5);
  }
}

}  // namespace duvo::test::render::render_refusal
