/*
 * Answers questions about classes at run time by following records, each linked to its base
 * through a function. Creatable classes also enter a list during static initialisation, which
 * FromName searches by name.
 */
#include "afx/object.h"

#include <cstring>
#include <vector>

namespace {

std::vector<CRuntimeClass*>& creatableClasses() {
  // Function-local, because registrations come from static initialisers in other files, whose
  // order is not fixed.
  static std::vector<CRuntimeClass*> classes;
  return classes;
}

CRuntimeClass* noBase() { return nullptr; }

}  // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts at this record, so a class counts as derived from itself, and ends after
  // CObject, whose noBase returns null.
  for (const CRuntimeClass* p = this; p; p = p->m_pfnGetBaseClass ? p->m_pfnGetBaseClass() : nullptr)
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  for (CRuntimeClass* p : creatableClasses())
    if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
  return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) { creatableClasses().push_back(pNewClass); }

CRuntimeClass* CObject::GetThisClass() {
  static CRuntimeClass record = {"CObject", static_cast<int>(sizeof(CObject)), &noBase, nullptr};
  return &record;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}
