/*
 * Supplies the registry that live() searches, the release that ends in self-deletion, and failing
 * defaults, so that a stream kind overrides just the operations it offers.
 */
#include "vfw/avi_stream.h"

namespace platform::vfw {

HandleSet<AviStream>& AviStream::handles() {
  static HandleSet<AviStream> set;
  return set;
}

ULONG AviStream::release() {
  const ULONG left = --m_references;
  // The virtual destructor makes this delete the derived stream too.
  if (left == 0) delete this;
  return left;
}

HRESULT AviStream::readFormat(LONG, void*, LONG*) { return AVIERR_UNSUPPORTED; }
HRESULT AviStream::read(LONG, void*, LONG, LONG*) { return AVIERR_UNSUPPORTED; }
HRESULT AviStream::setFormat(LONG, const void*, LONG) { return AVIERR_UNSUPPORTED; }
HRESULT AviStream::write(LONG, const void*, LONG, DWORD, LONG*) { return AVIERR_UNSUPPORTED; }

}  // namespace platform::vfw
