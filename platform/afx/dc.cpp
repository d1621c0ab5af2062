/*
 * Wraps GDI drawing calls around one handle, m_hDC, with m_bOwnsDC deciding whether the base
 * destructor deletes it. Only CreateCompatibleDC sets that flag. CPaintDC and CClientDC attach a
 * borrowed handle on construction, and their destructors give it back to the window before the
 * base destructor runs.
 */
#include "afx/dc.h"

#include "afx/wnd.h"

CDC::~CDC() {
  if (m_bOwnsDC) DeleteDC();
}

BOOL CDC::Attach(HDC hDC) {
  if (!hDC) return FALSE;
  m_hDC = hDC;
  m_bOwnsDC = false;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hDC = m_hDC;
  m_hDC = nullptr;
  m_bOwnsDC = false;
  return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // A null pDC passes a null handle, which in Win32 asks for a context compatible with the screen.
  HDC hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
  if (!hDC) return FALSE;
  m_hDC = hDC;
  m_bOwnsDC = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  const BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_bOwnsDC = false;
  return ok;
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  // Detach empties m_hDC as it hands the handle over, so the base destructor finds nothing to
  // delete.
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
