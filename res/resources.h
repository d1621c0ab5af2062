// The tool's resources, one filling function per kind, gathered into the table that registers
// itself with the framework when the program starts.
#pragma once

#include "afx/resource_table.h"

namespace duvo::res {

void AddMenus(AfxResourceTable& table);
void AddAccelerators(AfxResourceTable& table);
void AddToolBars(AfxResourceTable& table);
void AddDialogs(AfxResourceTable& table);
void AddStrings(AfxResourceTable& table);
void AddIcons(AfxResourceTable& table);
void AddVersionInfo(AfxResourceTable& table);

// The rights notice and the maker's web address: the about box and the version block show them.
extern const char kRightsNotice[];
extern const char kMakerAddress[];

}  // namespace duvo::res
