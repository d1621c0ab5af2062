// The object behind HIC: a compressor chosen in the chooser, with the state buffer that
// COMPVARS points at. Internal.
#pragma once

#include "media/output/output.h"
#include "vfw/compman.h"
#include "vfw/handle_set.h"

namespace platform::vfw {

// What the chooser settled on, as the state buffer handed out in COMPVARS.
struct CompressorState {
  DWORD handler;
  LONG quality;
  LONG keyFrameEvery;
  LONG dataRateKB;
};

class Compressor {
 public:
  Compressor(const media::CompressorInfo& info, const CompressorState& state) : m_info(info), m_state(state) {
    handles().add(this);
  }
  ~Compressor() { handles().remove(this); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  static Compressor* live(Compressor* handle) { return handles().find(handle); }
  static size_t liveCount() { return handles().size(); }

  const media::CompressorInfo& info() const { return m_info; }
  CompressorState* state() { return &m_state; }

 private:
  static HandleSet<Compressor>& handles() {
    static HandleSet<Compressor> set;
    return set;
  }
  const media::CompressorInfo& m_info;
  CompressorState m_state;
};

}  // namespace platform::vfw
