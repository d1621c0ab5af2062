// CCommandLineInfo: what the process's arguments ask the application to do at start-up.
// No argument: a new untitled document. A plain argument: that file as the document. "--help"
// and "--version" print and end without a window; any other switch, or a second file, is refused.
#pragma once

#include "afx/c_string.h"
#include "win/types.h"

class CCommandLineInfo {
 public:
  enum {
    FileNew,
    FileOpen,
    FileNothing = -1,
    AppHelp = 100,   // print the usage and end
    AppVersion,      // print the version block and end
    AppBadArgument,  // refuse m_strBadArgument and end
  } m_nShellCommand = FileNew;

  CString m_strFileName;
  CString m_strBadArgument;  // as typed, dashes included
  BOOL m_bBadArgumentIsSwitch = FALSE;

  virtual ~CCommandLineInfo() = default;
  // One argument; bFlag when it was given as a switch (its leading dashes removed).
  virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);
};
