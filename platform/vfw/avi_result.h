// The engine's results as the service's codes: Status::Ok is AVIERR_OK, every failure the
// AVIERR_ code of the same name. Internal.
#pragma once

#include "media/status.h"
#include "vfw/avifile.h"

namespace platform::vfw {

constexpr HRESULT aviResult(media::Status status) {
  return status == media::Status::Ok ? AVIERR_OK : DUVO_AVIERR(static_cast<int>(status));
}
static_assert(aviResult(media::Status::BadFormat) == AVIERR_BADFORMAT);
static_assert(aviResult(media::Status::Error) == AVIERR_ERROR);

}  // namespace platform::vfw
