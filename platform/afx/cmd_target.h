// CCmdTarget: an object that receives commands through its message map. Routing between
// targets (view, document, template, frame, application) is done by overriding OnCmdMsg.
#pragma once

#include "afx/message_map.h"
#include "afx/object.h"

// Filled instead of calling the handler: which target would handle a command.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Offers command nID with notification nCode (CN_COMMAND, CN_UPDATE_COMMAND_UI) to this
  // target's map. pExtra is the CCmdUI of an update. With pHandlerInfo, nothing is called: the
  // handler's target is filled in. TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The first entry for a window message along this class's map chain, or NULL.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};
