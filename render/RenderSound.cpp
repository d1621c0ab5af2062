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

bool openRenderSound(RenderAudio audio, const std::string& first, const std::string& second, long firstFrame,
                     const media::FrameRate* conformedTo, std::unique_ptr<media::MovieSound>& sound,
                     std::string& error) {
  sound.reset();
  if (audio == RenderAudio::None) return true;
  const bool fromFirst = audio == RenderAudio::First;
  const std::string& path = fromFirst ? first : second;
  std::string reason;
  sound = conformedTo ? media::MovieSound::openConformed(path, firstFrame, *conformedTo, reason)
                      : media::MovieSound::open(path, firstFrame, reason);
  if (!sound) {
    error = path + ": " + reason + (fromFirst ? " (--audio first)" : " (--audio second)");
    return false;
  }
  return true;
}

}  // namespace duvo::render
