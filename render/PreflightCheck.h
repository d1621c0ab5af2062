// The checks made before anything is created: what can be told from the request and the file
// system alone.
#pragma once

#include <string>

#include "render/RenderRequest.h"

namespace duvo::render {

// The output's container and codec (when one is asked for), the sources' being regular files
// that can be read, the output's being neither source under any name or link nor, without
// overwrite, an existing file, and its folder's taking a new file. False with `error` set to one
// line that names the file.
bool checkRenderRequest(const RenderRequest& request, std::string& error);

}  // namespace duvo::render
