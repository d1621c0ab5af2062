// Registers the tool's resources with the framework at static initialisation, before the
// framework's entry runs.
#include "res/resources.h"

namespace duvo::res {

namespace {

const AfxResourceTable& toolResources() {
  static const AfxResourceTable table = [] {
    AfxResourceTable t;
    AddMenus(t);
    AddAccelerators(t);
    AddToolBars(t);
    AddDialogs(t);
    AddStrings(t);
    AddIcons(t);
    AddVersionInfo(t);
    return t;
  }();
  return table;
}

const bool registered = [] {
  AfxRegisterResources(&toolResources());
  return true;
}();

}  // namespace

}  // namespace duvo::res
