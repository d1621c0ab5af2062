// The object behind PAVIFILE: an output file being written. Internal.
#pragma once

#include <memory>

#include "media/output/output.h"
#include "vfw/handle_set.h"
#include "win/types.h"

namespace platform::vfw {

class AviFileObject {
 public:
  // The writer is shared, so it can outlive this handle while streams still hold it. Registration
  // makes the address findable through live().
  explicit AviFileObject(std::shared_ptr<media::MovieWriter> output) : m_output(std::move(output)) {
    handles().add(this);
  }
  ~AviFileObject() { handles().remove(this); }
  AviFileObject(const AviFileObject&) = delete;
  AviFileObject& operator=(const AviFileObject&) = delete;

  static AviFileObject* live(AviFileObject* handle) { return handles().find(handle); }
  static size_t liveCount() { return handles().size(); }

  const std::shared_ptr<media::MovieWriter>& output() const { return m_output; }
  // At zero the object deletes itself and its destructor takes it out of the set. No member may be
  // touched after that, hence the local copy that is returned.
  ULONG release() {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 private:
  static HandleSet<AviFileObject>& handles() {
    static HandleSet<AviFileObject> set;
    return set;
  }
  std::shared_ptr<media::MovieWriter> m_output;
  ULONG m_references = 1;
};

}  // namespace platform::vfw
