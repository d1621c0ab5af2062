// The command line of duvo-render: what to render and how, and the checks that are made before
// anything is created.
#pragma once

#include <string>

#include "render/RenderJob.h"

enum class RenderAction { Render, Help, Version, ListCodecs };
enum class ProgressMode { Automatic, Shown, Hidden };  // Automatic: when stderr is a terminal

struct RenderOptions {
  RenderAction action = RenderAction::Render;
  RenderRequest request;
  ProgressMode progress = ProgressMode::Automatic;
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
// The catalogue, one codec a line: code, name and what it suits, in aligned columns.
std::string codecListText();

// What can be told from the request alone and the file system: the output's container and
// codec, the sources' being there, the output's not being a source nor, without overwrite, an
// existing file. False with `error` set to one line that names the file.
bool checkRenderRequest(const RenderRequest& request, std::string& error);
