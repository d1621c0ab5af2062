// Accelerator table 128: thirteen keys, all virtual keys.
#include "res/resource.h"
#include "res/resources.h"

namespace duvo::res {

// Fills the table's IDR_MAINFRAME accelerators, giving undo, cut, copy and paste two key
// combinations each, one with a letter and one with Backspace, Insert or Delete.
void AddAccelerators(AfxResourceTable& table) {
  // With FVIRTKEY a letter stands for its key, so Caps Lock does not matter.
  table.accelerators[IDR_MAINFRAME] = {
      {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},       {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
      {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},      {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
      {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},       {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
      {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},     {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
      {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},   {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
      {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE}, {FVIRTKEY, VK_F6, ID_NEXT_PANE},
      {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
  };
}

}  // namespace duvo::res
