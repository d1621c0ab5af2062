// CWnd: a window object around a window handle. Messages reach it through AfxWndProc, which
// finds the object of the handle and looks the message up in the object's message map; what no
// entry handles goes to the default window procedure.
#pragma once

#include "afx/c_string.h"
#include "afx/cmd_target.h"
#include "afx/dc.h"
#include "win/msgbox.h"
#include "win/user.h"

struct CCreateContext;
class CFrameWnd;

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// The window class of frames and views: redraws on size change, window-colour background.
LPCSTR AfxFrameOrViewClass();

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The object of a handle that the framework created or attached, else NULL.
  static CWnd* FromHandle(HWND hWnd);
  BOOL Attach(HWND hWndNew);
  HWND Detach();

  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                      UINT nID, CCreateContext* pContext = nullptr);
  virtual BOOL DestroyWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled now.
  LRESULT Default();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Window operations.
  BOOL ShowWindow(int nCmdShow);
  void UpdateWindow();
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  void GetClientRect(LPRECT lpRect) const;
  CWnd* SetFocus();
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  DWORD GetStyle() const;
  CWnd* GetParent() const;
  CFrameWnd* GetParentFrame() const;
  CWnd* GetDlgItem(int nID) const;
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

 protected:
  // Message handlers of fixed names; each passes its message to the default handling.
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnTimer(UINT_PTR nIDEvent);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnPaint();
  void OnClose();

  // Called after the window's last message: window objects that own themselves delete here.
  virtual void PostNcDestroy();

  // The object is known to the framework before its handle exists, while it is being created.
  void PrepareCreation();
  // Ends the creation of pWnd's window: TRUE with the window created; FALSE after a refused
  // creation, when the object has gone through PostNcDestroy and may have deleted itself (so it
  // is a parameter, not this: nothing may touch the object after a refusal).
  static BOOL FinishCreation(CWnd* pWnd, HWND hWnd);

  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};
