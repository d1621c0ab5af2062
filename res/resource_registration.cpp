// Registers the tool's resources with the framework at static initialisation, before the
// framework's entry runs.
#include "res/resources.h"

namespace {

const AfxResourceTable& toolResources() {
  static const AfxResourceTable table = [] {
    AfxResourceTable t;
    res::AddMenus(t);
    res::AddAccelerators(t);
    res::AddToolBars(t);
    res::AddDialogs(t);
    res::AddStrings(t);
    res::AddIcons(t);
    res::AddVersionInfo(t);
    return t;
  }();
  return table;
}

const bool registered = [] {
  AfxRegisterResources(&toolResources());
  return true;
}();

}  // namespace
