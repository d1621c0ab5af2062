/*
 * Turns arguments, fed in one at a time, into a single start-up command, with the state so far
 * deciding what the next one means.
 */
#include "afx/command_line_info.h"

#include <cstring>

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL) {
  // The first refusal or request to print stands; later arguments do not change it.
  if (m_nShellCommand == AppBadArgument || m_nShellCommand == AppHelp || m_nShellCommand == AppVersion) return;
  if (bFlag) {
    if (std::strcmp(pszParam, "help") == 0 || std::strcmp(pszParam, "h") == 0) {
      m_nShellCommand = AppHelp;
    } else if (std::strcmp(pszParam, "version") == 0) {
      m_nShellCommand = AppVersion;
    } else {
      m_nShellCommand = AppBadArgument;
      // The dashes are put back by length: "x" becomes "-x" and "size" becomes "--size".
      m_strBadArgument = CString(std::strlen(pszParam) == 1 ? "-" : "--") + pszParam;
      m_bBadArgumentIsSwitch = TRUE;
    }
    return;
  }
  // A second file lands here; m_strFileName keeps the first.
  if (m_nShellCommand == FileOpen) {
    m_nShellCommand = AppBadArgument;
    m_strBadArgument = pszParam;
    return;
  }
  m_nShellCommand = FileOpen;
  m_strFileName = pszParam;
}
