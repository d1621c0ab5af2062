// The source videos of the reading tests: one small AVI per codec and layout, made once per run
// of the suite into a temporary folder.
#pragma once

#include <string>
#include <vector>

#include "support/ffmpeg_peer.h"
#include "support/test_images.h"

namespace duvo::test {

struct SourceFixture {
  std::string name;
  std::string path;
  long start = 0;  // the first frame number the file declares
  long length = 0;
  int width = 0;
  int height = 0;
  bool lossless = true;            // compared exactly with the expected frames, else by PSNR
  std::vector<DibImage> expected;  // frame by frame, from start
};

// The names of every fixture, and one fixture, made on first use in this process (path empty
// when it could not be made).
std::vector<std::string> sourceFixtureNames();
const SourceFixture& sourceFixture(const std::string& name);

// The folder the fixtures live in, for tests that add files of their own.
std::string fixtureFolder();

// A copy of the AVI file `from` at `to` whose frameNumber-th frame chunk ("00dc", from 0) holds
// noise instead of its data; false when it could not be made.
bool copyWithDamagedFrame(const std::string& from, const std::string& to, int frameNumber);

}  // namespace duvo::test
