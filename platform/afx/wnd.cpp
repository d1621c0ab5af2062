/*
 * Binds window objects to window handles and carries messages from the system's window procedure
 * to the object. Creation parks the object in a shared slot, and the first message for a handle
 * without an object takes it from there and attaches it, so messages sent while CreateWindowExA is
 * still running already reach the object. AfxWndProc then calls WindowProc, which tries OnWndMsg
 * and falls back to DefWindowProc. The message in progress is shared state too, and Default reads
 * its arguments there. WM_NCDESTROY undoes the binding and ends in PostNcDestroy, after which the
 * object may be gone.
 */
#include "afx/wnd.h"

#include "afx/cmd_ui.h"
#include "afx/command_observer.h"
#include "afx/control_text.h"
#include "afx/frame_wnd.h"
#include "afx/module_state.h"
#include "afx/win_app.h"
#include "win/gdi.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// Asks the command's route whether a command from a menu or a key is enabled right now.
class CommandEnabledQuery : public CCmdUI {};

// Restores the message being handled when a nested message ends.
class CurrentMessageScope {
 public:
  // The outer message is copied before the body overwrites it. If a WM_SIZE handler sends
  // WM_COMMAND, a Default called after the send still passes on WM_SIZE.
  CurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
      : m_saved(platform::afx::currentMessage()) {
    platform::afx::currentMessage() = {hWnd, message, wParam, lParam};
  }
  ~CurrentMessageScope() { platform::afx::currentMessage() = m_saved; }

 private:
  platform::afx::CurrentMessage m_saved;
};

}  // namespace

LPCSTR AfxFrameOrViewClass() {
  // The static's initialiser registers the class once, on the first call; later calls only return
  // the name.
  static const char* name = [] {
    static const char className[] = "AfxFrameOrView";
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    // A system colour's index plus one names that colour's brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return className;
  }();
  return name;
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandle(hWnd);
  if (!pWnd) {
    // The first message of a window being created attaches its object.
    CWnd*& creating = platform::afx::windowBeingCreated();
    // A handle with no object, while none is being created, gets the system's handling.
    if (!creating) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    pWnd = creating;
    // Emptied before the message is handled, so that a window created by this very handler can
    // park its own object here.
    creating = nullptr;
    pWnd->Attach(hWnd);
  }
  CurrentMessageScope scope(hWnd, nMsg, wParam, lParam);
  const LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
  if (nMsg == WM_NCDESTROY) {
    // The window's last message: the object lets go of the handle, the application of its main
    // window, and the object may delete itself.
    CWinApp* pApp = AfxGetApp();
    const bool wasMain = pApp && pApp->m_pMainWnd == pWnd;
    pWnd->Detach();
    if (wasMain) {
      pApp->m_pMainWnd = nullptr;
      ::PostQuitMessage(0);
    }
    // Must stay last, as pWnd may dangle afterwards. The result is already in a local, and
    // m_pMainWnd no longer points at the object.
    pWnd->PostNcDestroy();
  }
  return result;
}

// Detaching comes before destroying: the messages DestroyWindow sends then no longer find this
// object, whose derived parts have already been destroyed.
CWnd::~CWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // Destroyed with its object; no PostNcDestroy since the object is already going.
    HWND hWnd = Detach();
    ::DestroyWindow(hWnd);
  } else if (m_hWnd) {
    Detach();
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) { return hWnd ? platform::afx::windowFromHandle(hWnd) : nullptr; }

BOOL CWnd::Attach(HWND hWndNew) {
  // An object holds one handle at a time; a second Attach fails and leaves the first binding
  // untouched until Detach.
  if (!hWndNew || m_hWnd) return FALSE;
  m_hWnd = hWndNew;
  platform::afx::mapWindow(hWndNew, this);
  return TRUE;
}

// Leaves the window itself alive and hands its handle to the caller; without a handle it returns
// NULL and changes nothing.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd) platform::afx::unmapWindow(hWnd);
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxFrameOrViewClass();
  return TRUE;
}

void CWnd::PrepareCreation() { platform::afx::windowBeingCreated() = this; }

// A NULL handle has two cases. With pWnd still in the slot, no message ever arrived, so
// PostNcDestroy is called here. Otherwise the object was attached and WM_NCDESTROY has already
// brought it to PostNcDestroy; pWnd is then only compared, never followed.
BOOL CWnd::FinishCreation(CWnd* pWnd, HWND hWnd) {
  CWnd*& creating = platform::afx::windowBeingCreated();
  if (hWnd) return TRUE;
  if (creating == pWnd) {
    // Refused before its first message: the object never met its handle and is still alive.
    creating = nullptr;
    pWnd->PostNcDestroy();
  }
  return FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // A veto ends like any refused creation, so an object that owns itself is released here and
    // must not be touched again.
    PostNcDestroy();
    return FALSE;
  }
  // Parked only once PreCreateWindow has agreed: a veto thus leaves no object waiting to be
  // attached to some other window.
  PrepareCreation();
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
  return FinishCreation(this, hWnd);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // The edges become a position and a size: left 10, top 20, right 110, bottom 70 gives 100 by 50
  // at (10, 20). A child window's identifier travels in the menu parameter.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::DestroyWindow() {
  // The object is detached during the call below, by WM_NCDESTROY, and may have deleted itself by
  // the time it returns.
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    // Commands skip the lookup by message and are routed by identifier; one that nobody carries
    // out still reaches the default procedure.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
  if (!entry) return FALSE;
  *pResult = entry->pfn(this, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  // The identifier is the low word alone: wParam 0x00018003 gives 0x8003, and the high word is
  // ignored.
  const UINT nID = LOWORD(wParam);
  // Kept by value: carrying the command out may destroy this window.
  const HWND hWnd = m_hWnd;
  // A command from a menu or a key that has become disabled is dropped, as its item is greyed.
  CommandEnabledQuery state;
  state.m_nID = nID;
  state.DoUpdate(this, TRUE);
  if (!state.IsEnabled()) {
    platform::afx::tellCommandDone(hWnd, nID, platform::afx::CommandOutcome::Disabled);
    // TRUE although nothing ran: the command counts as handled, so the default procedure never
    // sees it.
    return TRUE;
  }
  const BOOL carried = OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
  platform::afx::tellCommandDone(
      hWnd, nID, carried ? platform::afx::CommandOutcome::Carried : platform::afx::CommandOutcome::Unhandled);
  return carried;
}

LRESULT CWnd::Default() {
  // These are the arguments as they arrived; changes a handler made to its own parameters do not
  // count. Call this only while this window's message is being handled, since the handle comes
  // from the object but the message from shared state.
  const platform::afx::CurrentMessage& msg = platform::afx::currentMessage();
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

void CWnd::SetWindowText(LPCSTR lpszString) { platform::afx::setWindowText(m_hWnd, lpszString ? lpszString : ""); }

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  if (!lpszStringBuf || nMaxCount <= 0) return 0;
  const std::string text = platform::afx::windowText(m_hWnd);
  // One place is kept for the terminator: "hello" with nMaxCount 4 is cut to "hel" and returns 3.
  const size_t n = std::min(text.size(), static_cast<size_t>(nMaxCount - 1));
  text.copy(lpszStringBuf, n);
  lpszStringBuf[n] = '\0';
  return static_cast<int>(n);
}

void CWnd::GetWindowText(CString& rString) const { rString = CString(platform::afx::windowText(m_hWnd)); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CFrameWnd* CWnd::GetParentFrame() const {
  // The search starts at the parent, so a frame is never its own answer. Ancestors without an
  // object are passed over, because the cast of a null pointer is null.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandle(h))) return frame;
  return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  if (!lpszCaption) lpszCaption = AfxGetAppName();
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// The handlers here can ignore their parameters, because Default takes the message from the shared
// state.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }

// Deletes nothing here, so an object on the stack or held as a member outlives its window.
void CWnd::PostNcDestroy() {}
