// The framework's own English strings, behind every program's table. Only the texts that the
// framework's features here use are present; "%1" stands for a file name.
#include "afx/afxres.h"
#include "afx/resource_table.h"

namespace platform::afx {

const AfxResourceTable& frameworkResources() {
  static const AfxResourceTable table = [] {
    AfxResourceTable t;
    t.strings = {
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDS_HIDE, "&Hide"},
        {AFX_IDP_INVALID_FILENAME, "Invalid file name."},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_PARSE_INT, "Please enter an integer."},
        {AFX_IDP_FILE_NONE, "No error occurred while accessing %1."},
        {AFX_IDP_FILE_GENERIC, "An unexpected error occurred while accessing %1."},
        {AFX_IDP_FILE_NOT_FOUND, "%1 was not found."},
        {AFX_IDP_FILE_BAD_PATH, "%1 contains an invalid path."},
        {AFX_IDP_FILE_TOO_MANY_OPEN, "%1 could not be opened because too many files are open."},
        {AFX_IDP_FILE_ACCESS_DENIED, "Access to %1 was denied."},
        {AFX_IDP_FILE_INVALID_FILE, "An invalid file handle was associated with %1."},
    };
    return t;
  }();
  return table;
}

}  // namespace platform::afx
