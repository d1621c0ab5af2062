/*
 * Opens the movie sound of the chosen source, cut by its own frames or at a conformed rate, and
 * words a failure with the source's path and ordinal.
 */
#include "render/RenderSound.h"

#include "render/SourceNames.h"

namespace duvo::render {

bool openRenderSound(int audio, media::MovieSource& source, long firstFrame, const media::FrameRate* conformedTo,
                     std::unique_ptr<media::MovieSound>& sound, std::string& error) {
  // Emptied first, so an earlier sound does not outlive a request for none.
  sound.reset();
  if (audio == kNoSound) return true;
  std::string reason;
  sound = conformedTo ? media::MovieSound::openConformed(source, firstFrame, *conformedTo, reason)
                      : media::MovieSound::open(source, firstFrame, reason);
  if (!sound) {
    error = source.path() + ": " + reason + " (--audio " + sourceOrdinal(audio) + ")";
    return false;
  }
  return true;
}

}  // namespace duvo::render
