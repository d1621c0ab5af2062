// The count of AVIFileInit calls not yet matched by AVIFileExit. Internal.
#pragma once

namespace platform::vfw {

long& aviLibraryUsers();

}  // namespace platform::vfw
