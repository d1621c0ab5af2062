// The object behind PAVIFILE: an output file being written. Internal.
#pragma once

#include <memory>

#include "vfw/avi_output.h"
#include "vfw/handle_set.h"

namespace platform::vfw {

class AviFile {
 public:
  // Registers the object's address as its handle; the creator holds the first reference.
  explicit AviFile(std::shared_ptr<AviOutput> output) : m_output(std::move(output)) { handles().add(this); }
  ~AviFile() { handles().remove(this); }
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;

  static AviFile* live(AviFile* handle) { return handles().find(handle); }
  static size_t liveCount() { return handles().size(); }

  const std::shared_ptr<AviOutput>& output() const { return m_output; }
  // The count is copied to a local because the member is gone after the delete. Deletion
  // unregisters the handle and drops this object's share of the output, which other holders can
  // keep alive.
  ULONG release() {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 private:
  static HandleSet<AviFile>& handles() {
    static HandleSet<AviFile> set;
    return set;
  }
  std::shared_ptr<AviOutput> m_output;
  ULONG m_references = 1;
};

}  // namespace platform::vfw
