// What of the video services is open right now, so that tests can prove that nothing leaks.
#pragma once

#include <cstddef>

namespace platform::testing {

long aviFileInitCount();              // AVIFileInit calls not yet matched by AVIFileExit
size_t openAviStreamCount();          // stream handles alive (read, file and compressing streams)
size_t openAviFileCount();            // file handles alive
size_t unfinishedMovieWriterCount();  // output files not yet finished
size_t openCompressorCount();         // HIC handles alive
size_t openDrawDibCount();            // HDRAWDIB handles alive

}  // namespace platform::testing
