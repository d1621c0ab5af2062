// CDuvoApp: the application object, theApp.
#pragma once

#include "afx/afxwin.h"

class CDuvoApp : public CWinApp {
 public:
  CDuvoApp();
  BOOL InitInstance() override;

  void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

extern CDuvoApp theApp;
