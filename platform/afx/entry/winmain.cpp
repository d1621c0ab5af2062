// The executable's entry: the framework runs the application object that the tool defines.
#include "afx/win_app.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
