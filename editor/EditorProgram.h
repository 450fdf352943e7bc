// The editor's start: the windows `vantorel` makes before its message loop runs, in the program's order.
// main() runs this and then the loop; the tests run the same start over a program folder of their own.
#pragma once

#include <string>

// Shows the splash (painted at once), sets the application's title and makes the main window (over
// `programFolder`, or the running program's folder when empty; it becomes the application's main form),
// the About box, the Send-To description dialog and the progress window, all owned by the application.
// The main window frees the splash when it shows.
void CreateEditorWindows(const std::string& programFolder = "");
