// "Projekt bearbeiten" opened in the editor on the headless terminal, against ls of its folder.
#pragma once

#include <string>

#include "table.h"

namespace bench {

// Opens the edit dialog of the script scriptDosPath (its folder is the one the dialog lists)
// through the menu, as a person does: the time from the key that chooses the item until the
// dialog is drawn and the editor waits for the next key. Answers seconds, or a negative
// number when the dialog did not show; *listed receives the entries of its file list.
double OpenEditDialog(const std::string& scriptDosPath, int* listed);

// The dialog's row: "Projekt bearbeiten" on a large folder, against ls listing it.
void MeasureDialog(Run& run);

}  // namespace bench
