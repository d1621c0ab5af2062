#include "render/PreflightCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "media/movie/movie.h"
#include "render/SourceNames.h"

namespace duvo::render {

namespace {

namespace fs = std::filesystem;

// The output's container, and the codec asked for: one the container holds.
bool checkContainer(const RenderRequest& request, std::string& error) {
  const std::string& output = request.output;
  if (!media::isMovieExtension(output)) {
    error = output + ": cannot be written: the name must end in " + media::movieExtensionsText();
    return false;
  }
  // None asked for: the container's own choice, made once the size is known.
  const media::MovieCodec* codec = request.settings.codec;
  if (!codec || media::containerHolds(output, *codec)) return true;
  std::string fitting;
  for (const media::MovieCodec& c : media::movieCodecs())
    if (media::containerHolds(output, c)) fitting += (fitting.empty() ? "" : ", ") + c.code;
  error = output + ": a " + media::movieExtension(output) + " file cannot hold " + codec->code + " (" + codec->name +
          "); " + (fitting.empty() ? "no codec of this build fits it" : "use one of " + fitting);
  return false;
}

// "FIRST: No such file or directory" when the source cannot be read; only a regular file is a
// source.
bool checkSource(const std::string& path, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = path + ": " + std::strerror(EISDIR);
    return false;
  }
  // Opening a FIFO would wait for a writer, and a device need never end.
  if (!S_ISREG(info.st_mode)) {
    error = path + ": is not a regular file";
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

bool checkRenderRequest(const RenderRequest& request, std::string& error) {
  const std::string& output = request.output;
  if (!checkContainer(request, error)) return false;
  for (const RenderSource& source : request.sources)
    if (!checkSource(source.path, error)) return false;

  // Through any name or link: writing the output must never empty a source.
  std::error_code ec;
  for (size_t i = 0; i < request.sources.size(); ++i) {
    const std::string& source = request.sources[i].path;
    if (fs::equivalent(output, source, ec)) {
      error = output + ": is the same file as the " + sourceOrdinal(static_cast<int>(i)) + " source, " + source;
      return false;
    }
  }
  const fs::file_status status = fs::symlink_status(output, ec);
  if (fs::exists(status) || fs::is_symlink(status)) {
    if (fs::is_directory(fs::status(output, ec))) {
      error = output + ": " + std::strerror(EISDIR);
      return false;
    }
    if (!request.overwrite) {
      error = output + ": already exists (use -y to overwrite)";
      return false;
    }
  }
  // A folder that is missing or closed is the commonest reason a new file cannot be made.
  const fs::path parent = fs::path(output).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  struct stat info {};
  errno = 0;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || access(folder.c_str(), W_OK | X_OK) != 0) {
    error = output + ": cannot be created: " + std::strerror(errno ? errno : ENOTDIR);
    return false;
  }
  return true;
}

}  // namespace duvo::render
