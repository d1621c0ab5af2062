/*
 * Opens, reads, writes and closes files through POSIX descriptors, and turns errno values into
 * causes and messages for the user. Open puts a descriptor into m_fd, the other calls work on it,
 * and -1 there means that no file is open. Failures come back as FALSE or a short count; Open and
 * Close also fill a CFileException when the caller passes one, and GetErrorMessage makes its text.
 */
#include "afx/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "afx/afxres.h"

void CFileException::Set(int error, LPCSTR lpszFileName) {
  m_errno = error;
  m_strFileName = lpszFileName;
  switch (error) {
    case 0: m_cause = none; break;
    case ENOENT: m_cause = fileNotFound; break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: m_cause = badPath; break;
    case EMFILE:
    case ENFILE: m_cause = tooManyOpenFiles; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: m_cause = accessDenied; break;
    case EBADF: m_cause = invalidFile; break;
    default: m_cause = genericException; break;
  }
}

CString CFileException::GetErrorMessage(UINT nIDPDefault) const {
  UINT nID = nIDPDefault;
  switch (m_cause) {
    case fileNotFound: nID = AFX_IDP_FILE_NOT_FOUND; break;
    case badPath: nID = AFX_IDP_FILE_BAD_PATH; break;
    case tooManyOpenFiles: nID = AFX_IDP_FILE_TOO_MANY_OPEN; break;
    case accessDenied: nID = AFX_IDP_FILE_ACCESS_DENIED; break;
    case invalidFile: nID = AFX_IDP_FILE_INVALID_FILE; break;
    case genericException: nID = AFX_IDP_FILE_GENERIC; break;
    case none: break;
  }
  CString text;
  if (!text.LoadString(nID)) text.LoadString(AFX_IDP_FILE_GENERIC);
  std::string message = text.str();
  const size_t at = message.find("%1");
  // The search is done once, before the name goes in, so a file name that itself holds "%1" is not
  // expanded again.
  if (at != std::string::npos) message.replace(at, 2, m_strFileName.str());
  return CString(message);
}

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_fd >= 0) Close();
  m_strFileName = lpszFileName;
  if (!lpszFileName || !*lpszFileName) {
    if (pError) pError->Set(ENOENT, lpszFileName ? lpszFileName : "");
    return FALSE;
  }
  int flags = O_CLOEXEC;
  // The low two bits are one access value, not separate flags, since modeRead is 0. For example
  // 0x1021 gives 1 here, so O_WRONLY, and its 0x1000 bit then adds O_CREAT and O_TRUNC. Without
  // modeCreate a missing file is an error and old content is kept.
  switch (nOpenFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (nOpenFlags & modeCreate) flags |= O_CREAT | O_TRUNC;
  const int fd = ::open(lpszFileName, flags, 0666);
  if (fd < 0) {
    if (pError) pError->Set(errno, lpszFileName);
    return FALSE;
  }
  // A folder opens for reading here but is not a file.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (pError) pError->Set(EISDIR, lpszFileName);
    return FALSE;
  }
  m_fd = fd;
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  UINT done = 0;
  while (done < nCount) {
    const ssize_t n = ::read(m_fd, static_cast<char*>(lpBuf) + done, nCount - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<UINT>(n);
  }
  // A short count means end of file or an error; the caller cannot tell which.
  return done;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
  UINT done = 0;
  while (done < nCount) {
    const ssize_t n = ::write(m_fd, static_cast<const char*>(lpBuf) + done, nCount - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FALSE;
    done += static_cast<UINT>(n);
  }
  return TRUE;
}

BOOL CFile::Close(CFileException* pError) {
  if (m_fd < 0) return TRUE;
  const int result = ::close(m_fd);
  // Cleared before the result is looked at, so that the destructor never closes this number again,
  // even after an error.
  m_fd = -1;
  if (result != 0) {
    if (pError) pError->Set(errno, m_strFileName);
    return FALSE;
  }
  return TRUE;
}
