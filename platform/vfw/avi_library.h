// The count of AVIFileInit calls not yet matched by AVIFileExit. Internal.
#pragma once

namespace platform::vfw {

long& aviLibraryUsers();

// FFmpeg's libraries report only errors: their progress and statistics lines are no business
// of a desktop program's terminal. Called before any FFmpeg object is made.
void quietFfmpegLogs();

}  // namespace platform::vfw
