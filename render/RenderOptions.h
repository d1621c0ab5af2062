// The command line of duvo-render: what to render and how, its help and its version.
#pragma once

#include <string>

#include "render/RenderRequest.h"

namespace duvo::render {

enum class RenderAction { Render, Help, Version, ListCodecs };
enum class ProgressMode { Automatic, Shown, Hidden };  // Automatic: when stderr is a terminal

struct RenderOptions {
  RenderAction action = RenderAction::Render;
  RenderRequest request;
  ProgressMode progress = ProgressMode::Automatic;
  bool quiet = false;  // nothing on standard error but errors
};

// Exit statuses.
const int kExitRendered = 0;
const int kExitFailed = 1;
const int kExitUsage = 2;

// Parses argv as getopt_long does (options and operands in any order, "--" ends the options).
// False with `error` set to what is wrong, in a few words without the program's name.
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);

std::string renderHelpText();
std::string renderVersionText();

}  // namespace duvo::render
