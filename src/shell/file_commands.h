#pragma once
// "Öffnen" and "Speichern": the only commands that touch the saved game.
#include <string>

#include "shell/app.h"

namespace q4 {

// The "Öffnen" command: file dialog, then the file is checked and read once
// for its roster and model. A cancelled dialog or a refused file changes nothing.
void openCommand(App& app);

// Opens `path` as an accepted "Öffnen" would (the command line uses it).
// A refused file shows why and leaves everything as it was; returns success.
bool openIntoApp(App& app, const std::string& path);

// The "Speichern" command: asks before overwriting a file that another program
// changed, and reports a failed save; the model is kept either way.
void saveCommand(App& app);

// The display settings that every dialog is shown with from the first "Öffnen" on.
void useDialogDisplaySettings(App& app);

}  // namespace q4
