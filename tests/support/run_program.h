// Runs a program (found on PATH) with arguments, without a shell, and collects what it prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvo::test {

struct ProgramResult {
  int exitCode = -1;      // -1: it could not be started or did not exit normally
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // it overran ProgramLimits::seconds and was killed
  std::string out;        // standard output, as bytes
  std::string err;        // standard error
};

// What the program may take: none of it is limited by default.
struct ProgramLimits {
  int seconds = 0;            // killed (SIGKILL) when still running after this; 0: no limit
  uint64_t addressSpace = 0;  // bytes of address space (RLIMIT_AS); 0: no limit
  bool asNobody = false;      // run as the unprivileged user, for tests that run as root
};

ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramLimits& limits = {});

// True when the program can be started (for example "ffmpeg").
bool programAvailable(const std::string& name);

}  // namespace duvo::test
