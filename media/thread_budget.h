// How the threads of one job are shared out over the cores the process may run on
// (usableCores()): a render, or the window's readers, decode their sources side by side, convert
// their pictures and encode the result, and all of it shares the same cores. Internal.
//
// Each source's decoder takes an equal share of the cores and one thread more; the conversions of a large picture
// (libswscale's slices, the deinterlacer's, the bands of HDR to SDR) take one thread for each
// four cores, at most four, since the decoders and the encoder keep the cores of a smaller
// machine busy already; the encoder sizes its own threads for the same cores (libavcodec's and
// x264's automatic count, which also go by the process's affinity). Two cores give each decoder
// and each conversion one thread.
#pragma once

namespace media {

struct ThreadBudget {
  int decoder = 1;     // threads of each source's decoder
  int conversion = 1;  // threads of each conversion of a picture of a million pixels or more
  int encoder = 0;     // the encoder's threads; 0: the encoder's own count for the cores
};

// The budget for `cores` cores and `sources` sources decoded side by side (each at least 1).
ThreadBudget threadBudget(int cores, int sources);
// This process's, for two sources: worked out once.
const ThreadBudget& jobThreads();
// The threads for converting a width x height picture: one below a million pixels, where
// starting threads would cost more than they save; else jobThreads().conversion.
int conversionThreads(int width, int height);

}  // namespace media
