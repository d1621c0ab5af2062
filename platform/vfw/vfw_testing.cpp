/*
 * Lets tests read the video layer's counts of library users and of live streams, files and
 * outputs, for instance to find what was left open.
 */
#include "vfw/vfw_testing.h"

#include "vfw/avi_file.h"
#include "vfw/avi_library.h"
#include "vfw/avi_output.h"
#include "vfw/avi_stream.h"

namespace platform::testing {

long aviFileInitCount() { return platform::vfw::aviLibraryUsers(); }
size_t openAviStreamCount() { return platform::vfw::AviStream::liveCount(); }
size_t openAviFileCount() { return platform::vfw::AviFile::liveCount(); }
size_t unfinishedAviOutputCount() { return platform::vfw::AviOutput::liveCount(); }

}  // namespace platform::testing
