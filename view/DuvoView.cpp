#include "view/DuvoView.h"

#include "app/DuvoDoc.h"

IMPLEMENT_DYNCREATE(CDuvoView, CView)

BEGIN_MESSAGE_MAP(CDuvoView, CView)
END_MESSAGE_MAP()

CDuvoView::CDuvoView() {}

CDuvoView::~CDuvoView() {}

CDuvoDoc* CDuvoView::GetDocument() const { return static_cast<CDuvoDoc*>(m_pDocument); }

void CDuvoView::OnDraw(CDC*) {}
