// CArchive: the stream a document's Serialize reads from or writes to, over an open CFile.
#pragma once

#include "afx/file.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // The mode says which of Read and Write the document's Serialize is meant to use.
  CArchive(CFile* pFile, UINT /*nMode*/) : m_pFile(pFile) {}
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  UINT Read(void* lpBuf, UINT nMax) { return m_pFile->Read(lpBuf, nMax); }
  // A failed write is remembered and reported by Close.
  void Write(const void* lpBuf, UINT nMax) {
    if (!m_pFile->Write(lpBuf, nMax)) m_bFailed = true;
  }
  // FALSE when some write failed.
  BOOL Close() { return m_bFailed ? FALSE : TRUE; }

 private:
  CFile* m_pFile;
  bool m_bFailed = false;
};
