/*
 * Adds only run-time creation to CDocument, which lets the document template make it.
 */
#include "app/DuvoDoc.h"

IMPLEMENT_DYNCREATE(CDuvoDoc, CDocument)

BEGIN_MESSAGE_MAP(CDuvoDoc, CDocument)
END_MESSAGE_MAP()

CDuvoDoc::CDuvoDoc() {}

CDuvoDoc::~CDuvoDoc() {}

BOOL CDuvoDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  return TRUE;
}
