// The render's command-line parser as its two fuzz targets run it: given the arguments as main()
// is handed them.
#pragma once

#include <string>
#include <vector>

#include "render/RenderOptions.h"

namespace duvo::fuzz {

// Parses `arguments` (the program's name first) as writable strings with a null after the last.
inline bool parseArguments(std::vector<std::string> arguments, render::RenderOptions& options, std::string& error) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return render::parseRenderOptions(static_cast<int>(arguments.size()), argv.data(), options, error);
}

}  // namespace duvo::fuzz
