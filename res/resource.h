// Identifiers that the tool's code and its resources share.
#pragma once

#include "afx/afxres.h"

#define IDD_ABOUTBOX 100
#define IDP_OLE_INIT_FAILED 100
#define IDR_MAINFRAME 128
#define IDI_DOCUMENT 129
#define IDD_PROPERTY 130
#define IDC_EDIT_INTERVAL 1000
#define ID_FILE_LOAD_FIRST 32772
#define ID_FILE_LOAD_SECOND 32773
#define ID_FILE_RECORD_AVI 32775
#define ID_SETTINGS_PROPERTY 32777

// The version block is resource 1.
#define VS_VERSION_INFO 1
