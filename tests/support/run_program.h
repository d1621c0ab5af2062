// Runs a program (found on PATH) with arguments, without a shell, and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace duvo::test {

struct ProgramResult {
  int exitCode = -1;  // -1: it could not be started or did not exit normally
  std::string out;    // standard output, as bytes
  std::string err;    // standard error
};

ProgramResult runProgram(const std::vector<std::string>& argv);

// True when the program can be started (for example "ffmpeg").
bool programAvailable(const std::string& name);

}  // namespace duvo::test
