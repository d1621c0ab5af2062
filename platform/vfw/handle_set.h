// The live handles of one kind, so that every call can refuse a NULL, stale or foreign handle
// instead of touching freed memory. Internal. The services run on the user-interface thread only.
#pragma once

#include <cstddef>
#include <unordered_set>

namespace platform::vfw {

template <class T>
class HandleSet {
 public:
  void add(T* handle) { m_live.insert(handle); }
  void remove(T* handle) { m_live.erase(handle); }
  // The handle if it is alive, else nullptr. Never dereferences it.
  T* find(T* handle) const { return handle && m_live.count(handle) ? handle : nullptr; }
  size_t size() const { return m_live.size(); }

 private:
  std::unordered_set<T*> m_live;
};

}  // namespace platform::vfw
