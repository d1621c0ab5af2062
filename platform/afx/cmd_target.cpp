/*
 * Finds the handler for a command or message by walking message maps from the object's own class
 * towards its bases. The virtual GetMessageMap gives the starting map and pfnGetBaseMap the next,
 * so a derived class's entry wins over its base's.
 */
#include "afx/cmd_target.h"

#include "afx/cmd_ui.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  // The null base getter ends the walk here, at the root.
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// WM_COMMAND entries are never returned, because the message number alone cannot tell them apart;
// OnCmdMsg matches them by code and number range.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e)
      if (e->nMessage == nMessage && nMessage != WM_COMMAND) return e;
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const UINT code = static_cast<UINT>(nCode);
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != WM_COMMAND || e->nCode != code || nID < e->nID || nID > e->nLastID) continue;
      if (pHandlerInfo) {
        // A query stops at the first match, even one whose handler might decline the command when
        // called.
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
      if (code == CN_UPDATE_COMMAND_UI) {
        e->pfn(this, nID, reinterpret_cast<LPARAM>(static_cast<CCmdUI*>(pExtra)));
        return TRUE;
      }
      if (e->nSig == AfxSig_commandEx) {
        if (e->pfn(this, nID, 0)) return TRUE;
        continue;  // declined: a later entry or target may take it
      }
      e->pfn(this, nID, 0);
      return TRUE;
    }
  }
  return FALSE;
}
