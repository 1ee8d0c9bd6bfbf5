// formfit-spy list: a dialog as formfit counts it.
#pragma once

#include <windows.h>

// Prints the dialog, its descendants in formfit's counting order and a
// skeleton of definition lines; with `tsv` only the controls, tab-separated.
void PrintListing(HWND dialog, bool tsv);
