// Message maps: each class that handles messages or commands declares a static table next to
// itself, chained to its base class's table. CCmdTarget looks entries up in one place.
//
// An entry binds a window message, or a command number with its notification code, to a small
// function that calls the class's handler. Handlers are named with a member pointer for commands
// (ON_COMMAND(ID_APP_ABOUT, &CDuvoApp::OnAppAbout)) and by their fixed names for messages
// (ON_WM_CREATE() calls OnCreate).
#pragma once

#include "win/user.h"

class CCmdTarget;
class CCmdUI;

// Notification codes that share WM_COMMAND entries.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

enum AfxSig : UINT {
  AfxSig_end = 0,
  AfxSig_message,    // window message: the result is the message's result
  AfxSig_command,    // command: handled once found
  AfxSig_commandEx,  // command that may decline: FALSE lets routing go on
  AfxSig_update,     // command user-interface update: lParam is the CCmdUI
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_* (WM_COMMAND for command entries)
  UINT nCode;     // CN_COMMAND or CN_UPDATE_COMMAND_UI for command entries
  UINT nID;       // first command number
  UINT nLastID;   // last command number
  UINT nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// The maps' macros keep their hand-made layout: one entry shape, readable as a table.
// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                      \
    using ThisClass [[maybe_unused]] = theClass;                                         \
    using TheBaseClass = baseClass;                                                      \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                \
  {0, 0, 0, 0, AfxSig_end, nullptr}};                                                    \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                  \
  }

// Commands.
#define ON_COMMAND(id, memberFxn)                                                         \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_command,                        \
   [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                                         \
     (static_cast<ThisClass*>(t)->*(memberFxn))();                                        \
     return TRUE;                                                                         \
   }},

// The handler takes the command number and returns FALSE to let the next target try.
#define ON_COMMAND_EX(id, memberFxn)                                                      \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_commandEx,                      \
   [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                                       \
     return (static_cast<ThisClass*>(t)->*(memberFxn))(static_cast<UINT>(w));             \
   }},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                               \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_update,               \
   [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {                                       \
     (static_cast<ThisClass*>(t)->*(memberFxn))(reinterpret_cast<CCmdUI*>(l));            \
     return TRUE;                                                                         \
   }},

// Window messages, each to its handler of fixed name and signature.
#define AFX_ON_MESSAGE(msg, body)                                                         \
  {msg, 0, 0, 0, AfxSig_message, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {      \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(t);                            \
     (void)w;                                                                             \
     (void)l;                                                                             \
     body                                                                                 \
   }},

// int OnCreate(LPCREATESTRUCT lpCreateStruct): -1 refuses the window.
#define ON_WM_CREATE() AFX_ON_MESSAGE(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l));)
// void OnDestroy()
#define ON_WM_DESTROY() AFX_ON_MESSAGE(WM_DESTROY, self->OnDestroy(); return 0;)
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER() AFX_ON_MESSAGE(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(w)); return 0;)
// BOOL OnEraseBkgnd(CDC* pDC)
#define ON_WM_ERASEBKGND()                                                                \
  AFX_ON_MESSAGE(WM_ERASEBKGND, CDC dc; dc.Attach(reinterpret_cast<HDC>(w));              \
                 const BOOL erased = self->OnEraseBkgnd(&dc); dc.Detach(); return erased;)
// void OnPaint()
#define ON_WM_PAINT() AFX_ON_MESSAGE(WM_PAINT, self->OnPaint(); return 0;)
// void OnClose()
#define ON_WM_CLOSE() AFX_ON_MESSAGE(WM_CLOSE, self->OnClose(); return 0;)
// clang-format on
