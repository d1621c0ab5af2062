// CFile: a file opened for reading or writing, and CFileException: why a file could not be
// opened or written, with the framework's message for it.
#pragma once

#include "afx/c_string.h"
#include "afx/object.h"

class CFileException {
 public:
  enum Cause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
  };
  Cause m_cause = none;
  int m_errno = 0;
  CString m_strFileName;

  void Set(int error, LPCSTR lpszFileName);
  // The framework's message for this cause (string number), with the file name put in.
  CString GetErrorMessage(UINT nIDPDefault) const;
};

class CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyWrite = 0x0020,  // advisory on this platform: other processes are not kept out
    modeCreate = 0x1000,
  };

  CFile() = default;
  ~CFile() override;

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  UINT Read(void* lpBuf, UINT nCount);
  // FALSE when not everything could be written.
  BOOL Write(const void* lpBuf, UINT nCount);
  // FALSE when closing reported an error (data that could not be written).
  BOOL Close(CFileException* pError = nullptr);

 private:
  int m_fd = -1;
  CString m_strFileName;
};
