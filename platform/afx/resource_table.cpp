/*
 * Keeps the registered tables in order of registration and answers each lookup from the latest one
 * that holds the number. The typed lookups share one template, which takes the map to search as a
 * member pointer. Results point into the tables themselves, so a table must outlive both its
 * registration and the use of those results.
 */
#include "afx/resource_table.h"

#include <algorithm>
#include <cstring>

namespace platform::afx {
const AfxResourceTable& frameworkResources();
}

namespace {

std::vector<const AfxResourceTable*>& tables() {
  // Function-local, so that it exists whenever a program's static initialiser registers its table.
  static std::vector<const AfxResourceTable*> registered;
  return registered;
}

// Searches the registered tables, latest first, then the framework's own.
template <typename Map>
const typename Map::mapped_type* find(Map AfxResourceTable::*member, UINT nID) {
  const auto& all = tables();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const Map& map = (*it)->*member;
    auto found = map.find(nID);
    // The first hit wins, so a program's string hides a framework string of the same number.
    if (found != map.end()) return &found->second;
  }
  const Map& own = platform::afx::frameworkResources().*member;
  auto found = own.find(nID);
  return found == own.end() ? nullptr : &found->second;
}

}  // namespace

void AfxRegisterResources(const AfxResourceTable* pTable) {
  if (pTable) tables().push_back(pTable);
}

void AfxUnregisterResources(const AfxResourceTable* pTable) {
  auto& all = tables();
  // Removes every registration of this table; a pointer that was never registered changes nothing.
  all.erase(std::remove(all.begin(), all.end(), pTable), all.end());
}

const std::string* AfxFindString(UINT nID) { return find(&AfxResourceTable::strings, nID); }
const std::vector<AfxMenuItem>* AfxFindMenu(UINT nID) { return find(&AfxResourceTable::menus, nID); }
const std::vector<ACCEL>* AfxFindAccelerators(UINT nID) { return find(&AfxResourceTable::accelerators, nID); }
const AfxDialogTemplate* AfxFindDialog(UINT nID) { return find(&AfxResourceTable::dialogs, nID); }
const AfxToolBarTemplate* AfxFindToolBar(UINT nID) { return find(&AfxResourceTable::toolbars, nID); }
const std::vector<BYTE>* AfxFindBitmap(UINT nID) { return find(&AfxResourceTable::bitmaps, nID); }
const std::vector<AfxIconImage>* AfxFindIconGroup(UINT nID) { return find(&AfxResourceTable::iconGroups, nID); }
const AfxVersionInfo* AfxFindVersionInfo(UINT nID) { return find(&AfxResourceTable::versions, nID); }

int LoadStringA(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  const std::string* text = AfxFindString(uID);
  if (!text || !lpBuffer || cchBufferMax <= 0) return 0;
  // One byte is kept for the terminator: with a buffer of 5, "Untitled" is cut to "Unti" and 4 is
  // returned.
  const size_t n = std::min(text->size(), static_cast<size_t>(cchBufferMax - 1));
  std::memcpy(lpBuffer, text->data(), n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}
