// CArchive: the stream a document's Serialize reads from or writes to, over an open CFile.
#pragma once

#include "afx/file.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  UINT Read(void* lpBuf, UINT nMax) { return m_pFile->Read(lpBuf, nMax); }
  // A failed write is remembered and reported by Close.
  void Write(const void* lpBuf, UINT nMax) {
    if (!m_pFile->Write(lpBuf, nMax)) m_bFailed = true;
  }
  // FALSE when some write failed.
  BOOL Close() { return m_bFailed ? FALSE : TRUE; }

 private:
  CFile* m_pFile;
  UINT m_nMode;
  bool m_bFailed = false;
};
