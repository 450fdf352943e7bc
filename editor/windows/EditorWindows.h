// What the editor's small windows share: the registration of the component classes their form resources
// hold, and the program folder their clips are read from.
#pragma once

#include <string>

// Registers the classes of the components in the small windows' form resources (once is enough).
void RegisterEditorWindowComponents();

// `folder` with a trailing "/", or the running program's folder when `folder` is empty.
std::string EditorProgramFolder(const std::string& folder);
