/*
 * Compares dwSize with the structure's size here; dwICC is not examined.
 */
#include "afx/common_controls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
