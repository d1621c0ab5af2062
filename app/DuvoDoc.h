// CDuvoDoc: the document that the architecture requires; it holds nothing.
#pragma once

#include "afx/afxwin.h"

class CDuvoDoc : public CDocument {
 protected:
  CDuvoDoc();
  DECLARE_DYNCREATE(CDuvoDoc)

 public:
  ~CDuvoDoc() override;
  BOOL OnNewDocument() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
