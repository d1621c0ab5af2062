#include "render/RenderSound.h"

namespace duvo::render {

bool parseRenderAudio(const std::string& text, RenderAudio& audio) {
  if (text == "first") {
    audio = RenderAudio::First;
  } else if (text == "second") {
    audio = RenderAudio::Second;
  } else {
    return false;
  }
  return true;
}

bool openRenderSound(RenderAudio audio, media::MovieSource& first, media::MovieSource& second, long firstOfFirst,
                     long firstOfSecond, const media::FrameRate* conformedTo, std::unique_ptr<media::MovieSound>& sound,
                     std::string& error) {
  sound.reset();
  if (audio == RenderAudio::None) return true;
  const bool fromFirst = audio == RenderAudio::First;
  media::MovieSource& source = fromFirst ? first : second;
  const long firstFrame = fromFirst ? firstOfFirst : firstOfSecond;
  std::string reason;
  sound = conformedTo ? media::MovieSound::openConformed(source, firstFrame, *conformedTo, reason)
                      : media::MovieSound::open(source, firstFrame, reason);
  if (!sound) {
    error = source.path() + ": " + reason + (fromFirst ? " (--audio first)" : " (--audio second)");
    return false;
  }
  return true;
}

}  // namespace duvo::render
