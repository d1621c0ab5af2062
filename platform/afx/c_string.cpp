/*
 * Holds the string members that need a resource lookup or bounds handling; bad arguments give -1
 * or an empty string.
 */
#include "afx/c_string.h"

#include "afx/resource_table.h"

BOOL CString::LoadString(UINT nID) {
  const std::string* text = AfxFindString(nID);
  m_text = text ? *text : std::string();
  return text != nullptr;
}

int CString::Find(char ch, int nStart) const {
  // A start equal to the length is valid and finds nothing.
  if (nStart < 0 || nStart > GetLength()) return -1;
  const size_t at = m_text.find(ch, static_cast<size_t>(nStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int nCount) const {
  if (nCount <= 0) return CString();
  // substr clamps a count beyond the end.
  return CString(m_text.substr(0, static_cast<size_t>(nCount)));
}
