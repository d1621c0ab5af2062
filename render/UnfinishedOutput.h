// What a render that could not write its output completely (a full disk, a removed folder)
// leaves: the frames its file can be read back with, or, where none can (an MP4 whose index
// never reached the disk), no file at all, rather than one that looks finished and plays nothing.
#pragma once

#include <string>

namespace duvo::render {

// The line's end that says so: "; it holds the first 82 frames" (read back from the file), or
// "; nothing of it could be read back, so it was removed" (the file removed).
std::string keptOfUnfinishedOutput(const std::string& output);

}  // namespace duvo::render
