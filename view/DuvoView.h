// CDuvoView: the tool's only view.
#pragma once

#include "afx/afxwin.h"

class CDuvoDoc;

class CDuvoView : public CView {
 protected:
  CDuvoView();
  DECLARE_DYNCREATE(CDuvoView)

 public:
  CDuvoDoc* GetDocument() const;
  void OnDraw(CDC* pDC) override;
  ~CDuvoView() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
