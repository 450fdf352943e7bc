// The fixed texts the editor puts into the workbench: the new-script template, the command templates of
// the insert list, and the server-type names of the insert list, the popup menu and the wizard.
#pragma once

#include <array>
#include <string_view>

// The lines of a new script, in order.
extern const std::array<std::string_view, 46> kNewScriptTemplate;

// The insert list of command templates (ComboBox1), each inserted exactly as it stands, trailing blanks
// included.
extern const std::array<std::string_view, 66> kCommandTemplates;

// The server-type names the popup writes, indexed by the menu item's tag: 0 is automatic detection.
extern const std::array<std::string_view, 12> kServerNames;

// The insert list of server types (ComboBox3).
extern const std::array<std::string_view, 12> kServerTypeItems;

// The popup menu of server types (ServersMenu): captions with the tag each item carries; a tag of -1 is
// the separator.
struct ServerMenuItem {
  std::string_view caption;
  int tag;
};
extern const std::array<ServerMenuItem, 13> kServersMenuItems;
