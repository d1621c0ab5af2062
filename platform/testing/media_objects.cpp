// Counts of the video services' live objects, for leak checks.
#include "testing/media_objects.h"

#include "media/output/output.h"
#include "vfw/avi_file_object.h"
#include "vfw/avi_library.h"
#include "vfw/avi_stream.h"
#include "vfw/live_handles.h"

namespace platform::testing {

// Each count here is read at the moment of the call and changes nothing. A leak check compares two
// readings: 2 before a case and 3 after it mean one more object is still open.
long aviFileInitCount() { return platform::vfw::aviLibraryUsers(); }
size_t openAviStreamCount() { return platform::vfw::AviStream::liveCount(); }
size_t openAviFileCount() { return platform::vfw::AviFileObject::liveCount(); }
size_t unfinishedMovieWriterCount() { return media::MovieWriter::liveCount(); }
size_t openCompressorCount() { return platform::vfw::openCompressorCount(); }
size_t openDrawDibCount() { return platform::vfw::openDrawDibCount(); }

}  // namespace platform::testing
