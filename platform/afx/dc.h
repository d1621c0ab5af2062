// Device-context wrappers: CDC over an HDC, CPaintDC for the paint of a window (BeginPaint and
// EndPaint), CClientDC for a window's client area (GetDC and ReleaseDC).
#pragma once

#include "afx/c_string.h"
#include "win/gdi.h"
#include "win/user.h"

class CWnd;

class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;

  operator HDC() const { return m_hDC; }
  // Attach takes no ownership; Detach hands the handle back.
  BOOL Attach(HDC hDC);
  HDC Detach();
  // A memory context of its own, deleted with the object.
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();

  BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  COLORREF GetPixel(int x, int y) const;

 private:
  bool m_bOwnsDC = false;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 private:
  HWND m_hWnd;
};
