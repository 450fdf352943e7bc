// The script wizard's logic without its window: the 36 command forms (what each needs, the line it adds
// and where the focus goes), the helpers of its field events, and the generator that turns the answers
// into a script.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What a form needs before Submit adds anything.
enum class FormNeeds { Nothing, A, AAndB, NonZeroSeconds, S };
// Where the focus goes when a form is chosen.
enum class FormFocus { None, A, B, Seconds, ServerType, Submit };
// How the form's line is made from its fields; see SubmitCommand.
enum class FormLine {
  Plain,           // the pattern with <A>, <B>, <A*>, <B*>, <S*> and <N> filled in
  QuotedFolder,    // as Plain, but a folder typed in double quotes is written as typed
  LocalNameForB,   // as Plain, an empty B giving the file-name part of A* (split at "/")
  RemoteNameForB,  // as Plain, an empty B* giving the file-name part of A* (split at "/" and "\")
};

struct WizardCommandForm {
  std::string_view description;  // the command's item in the list, written before its line
  FormNeeds needs;
  FormLine line;
  std::string_view pattern;
  FormFocus focus;
  bool clearedWhenChosen;  // the form's fields are emptied each time it is chosen
};

inline constexpr int kWizardFormCount = 36;
// Form n (1 to 36) is kWizardForms[n - 1], in the order of the command list.
extern const std::array<WizardCommandForm, kWizardFormCount> kWizardForms;

// The fields of a command form as typed.
struct WizardFields {
  std::string a;
  std::string b;
  double seconds = 0;  // form 25's spin edit
  std::string s;       // form 31's server type
};

// Submit on form n: "; " + the description and the command line, or nothing when the form's needs are
// not met (also for a number out of range).
std::vector<std::string> SubmitCommand(int form, const WizardFields& fields);

// The file-name part of a local name (after its last "/") and of a remote one (after its last "/" or
// "\"); the whole name when it has none.
std::string LocalFileNamePart(const std::string& name);
std::string RemoteFileNamePart(const std::string& name);

// Field events: form 9's destination takes the local file's name; form 10's local name takes the remote
// file's name ("/" kept); form 14's new name, when empty, takes the whole old name; each trimmed and
// stripped of its surrounding double quotes.
std::string Edit11EnterText(const std::string& form9File);
std::string FilenameEdit2EnterText(const std::string& form10Remote);
std::string Edit16EnterText(const std::string& form14File, const std::string& form14NewName);
// Whether the host password is shown masked: unless the login is "anonymous" in any case.
bool HostPasswordMasked(const std::string& login);

// The items of form 31's server-type list and the text it shows at first.
extern const std::array<std::string_view, 12> kWizardServerTypes;
inline constexpr const char* kWizardServerTypeDefault = "<Auto Detect>";

// The wizard's answers as Finish reads them.
struct WizardAnswers {
  std::vector<std::string> description;
  bool doNotDial = false;
  std::string dialEntry, dialUser, dialPassword;
  std::string host, port, login, password, timeout;
  bool viaProxy = false;
  std::string proxy, proxyPort;
  std::vector<std::string> commands;
};

// The script Finish writes: the description as comments, the dial-up block (unless not dialling), the
// host block, the proxy block (when connecting through one), the dial, connect and command blocks, the
// disconnect block, the hang-up block (unless not dialling) and the end.
std::vector<std::string> GenerateScript(const WizardAnswers& answers);
