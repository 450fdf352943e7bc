/*
 * Turns the script wizard's fields into script lines without any window. SubmitCommand picks a row
 * of kWizardForms, truncates the seconds, checks the row's needs with NeedsMet and builds its line
 * with CommandLine. CommandLine chooses the values for A and B and hands them to FillPattern,
 * which replaces the place-holders of the row's pattern. GenerateScript then wraps the collected
 * command lines, in the order given, between the fixed blocks of a script. The file-name helpers
 * serve both the field events and CommandLine.
 */
#include "editor/core/WizardForms.h"

#include <cmath>
#include <cstdint>

#include "framework/rtl/SysUtils.h"
#include "script/StdUnit.h"

namespace {

using N = FormNeeds;
using L = FormLine;
using F = FormFocus;

// Everything after the last of the given separators; a name ending in a separator gives an empty
// string, and one with none is returned whole.
std::string FileNamePart(const std::string& name, const char* separators) {
  const std::size_t cut = name.find_last_of(separators);
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The pattern with its place-holders filled; a value is never searched for place-holders again.
std::string FillPattern(std::string_view pattern, const std::string& a, const std::string& b,
                        const std::string& s, const std::string& seconds) {
  struct Slot {
    std::string_view token;
    const std::string* value;
  };
  const std::string aStripped = StripQuotes(a);
  const std::string sStripped = StripQuotes(s);
  // <A*> and <S*> take their values with the quotes stripped and <A> takes the A as typed; both B
  // tokens take b, which CommandLine has already stripped when the pattern holds <B*>.
  const Slot slots[] = {{"<A*>", &aStripped}, {"<B*>", &b}, {"<S*>", &sStripped},
                        {"<A>", &a},          {"<B>", &b},  {"<N>", &seconds}};
  std::string out;
  // The scan moves one character or one whole token at a time, so text brought in by a value is
  // never looked at again: an A of <B> stays <B> in the output.
  for (std::size_t i = 0; i < pattern.size();) {
    bool filled = false;
    for (const Slot& slot : slots) {
      if (pattern.substr(i, slot.token.size()) == slot.token) {
        out += *slot.value;
        i += slot.token.size();
        filled = true;
        break;
      }
    }
    if (!filled) {
      // A character that starts no token, such as the % signs of form 32's pattern, is copied
      // unchanged.
      out += pattern[i++];
    }
  }
  return out;
}

bool NeedsMet(const WizardCommandForm& form, const WizardFields& fields, std::int64_t seconds) {
  switch (form.needs) {
    case N::Nothing:
      return true;
    case N::A:
      return !fields.a.empty();
    case N::AAndB:
      return !fields.a.empty() && !fields.b.empty();
    case N::NonZeroSeconds:
      // Tested after truncation, so a spin value of 0.7 counts as zero and adds nothing.
      return seconds != 0;
    case N::S:
      return !fields.s.empty();
  }
  return false;
}

// The spin edit's value truncated to a whole number, kept within 32 bits.
std::int64_t WholeSeconds(double seconds) {
  // NaN and infinities give 0; other values are clamped to the 32-bit range before truncating, so
  // 3.9 gives 3, -2.5 gives -2 and 1e12 gives 2147483647.
  if (!std::isfinite(seconds)) {
    return 0;
  }
  return static_cast<std::int64_t>(std::trunc(std::fmax(-2147483648.0, std::fmin(seconds, 2147483647.0))));
}

std::string CommandLine(const WizardCommandForm& form, const WizardFields& fields, std::int64_t seconds) {
  const std::string n = IntToStr(seconds);
  switch (form.line) {
    case L::QuotedFolder:
      // An A of "/tmp" typed with its quotes becomes Local-CD "/tmp" rather than Local-CD
      // ""/tmp""; any other A falls through to the plain pattern.
      if (!fields.a.empty() && fields.a[0] == '"') {
        return "Local-CD " + fields.a;
      }
      break;
    case L::LocalNameForB:
      // Only an empty B is derived: an A of /home/u/y.txt gives send "/home/u/y.txt" "y.txt"; a
      // typed B falls through and is used as typed.
      if (fields.b.empty()) {
        return FillPattern(form.pattern, fields.a, LocalFileNamePart(StripQuotes(fields.a)), fields.s, n);
      }
      break;
    // This case always returns: B* is the stripped B, or, when that is empty, the part of the
    // stripped A after its last / or \, so an A of pub/dir/f.zip gives get "pub/dir/f.zip"
    // "f.zip".
    case L::RemoteNameForB: {
      const std::string b = StripQuotes(fields.b);
      return FillPattern(form.pattern, fields.a, b.empty() ? RemoteFileNamePart(StripQuotes(fields.a)) : b,
                         fields.s, n);
    }
    case L::Plain:
      break;
  }
  // <B*> takes the stripped B; the plain <B> the text as typed.
  std::string pattern(form.pattern);
  // The search decides for the whole pattern, so in a pattern holding <B*> every B token receives
  // the stripped B.
  const bool strippedB = pattern.find("<B*>") != std::string::npos;
  return FillPattern(form.pattern, fields.a, strippedB ? StripQuotes(fields.b) : fields.b, fields.s, n);
}

}  // namespace

// Each row gives the list description, the needs, the line kind, the pattern, the focus and the
// clearing flag; the % sequences in form 32's pattern are no place-holders and reach the script as
// written.
const std::array<WizardCommandForm, kWizardFormCount> kWizardForms = {{
    {"Change remote working directory", N::A, L::Plain, "Remote-CD \"<A>\"", F::A, true},
    {"Change local working directory", N::A, L::QuotedFolder, "Local-CD \"<A>\"", F::A, true},
    {"Change to ASCII transfer", N::Nothing, L::Plain, "ASCII", F::Submit, false},
    {"Change to BINARY transfer", N::Nothing, L::Plain, "BINARY", F::Submit, false},
    {"Force LOWERcase letters in filenames", N::Nothing, L::Plain, "FORCELOWERON", F::Submit, false},
    {"Force UPPERcase letters in filenames", N::Nothing, L::Plain, "FORCEUPPERON", F::Submit, false},
    {"Stop forcing LOWERcase letters in filenames", N::Nothing, L::Plain, "FORCELOWEROFF", F::Submit, false},
    {"Stop forcing UPPERcase letters in filenames", N::Nothing, L::Plain, "FORCEUPPEROFF", F::Submit, false},
    {"Send a file to remote host", N::A, L::LocalNameForB, "send \"<A*>\" \"<B>\"", F::A, true},
    {"Get a file from the remote host", N::A, L::RemoteNameForB, "get \"<A>\" \"<B*>\"", F::A, true},
    {"Delete a remote file", N::A, L::Plain, "Remote-Delete \"<A>\"", F::A, true},
    {"Delete a local file", N::A, L::Plain, "Local-Delete \"<A*>\"", F::A, true},
    {"Rename a remote file", N::AAndB, L::Plain, "Remote-Rename \"<A>\" \"<B>\"", F::A, true},
    {"Rename a local file", N::AAndB, L::Plain, "Local-Rename \"<A*>\" \"<B>\"", F::A, true},
    {"Execute a remote file", N::A, L::Plain, "Remote-Exec \"<A>\"", F::A, true},
    {"Execute a local file", N::A, L::Plain, "Local-Exec \"<A*>\"", F::A, true},
    {"Execute a local file and wait for it to finish", N::A, L::Plain, "Local-ExecAndWait \"<A*>\"", F::A,
     true},
    {"Send NEWER files", N::A, L::Plain, "SendIfNewer \"<A*>\" \"<B*>\"", F::A, false},
    {"Send OLDER files", N::A, L::Plain, "SendIfOlder \"<A*>\" \"<B*>\"", F::A, false},
    {"Retrieve NEWER files", N::A, L::Plain, "GetIfNewer \"<A*>\" \"<B*>\"", F::A, false},
    {"Retrieve OLDER files", N::A, L::Plain, "GetIfOlder \"<A*>\" \"<B*>\"", F::A, false},
    {"Send files and all subdirectories", N::A, L::Plain, "SendTree \"<A*>\" \"<B*>\"", F::A, false},
    {"Retrieve files and all subdirectories", N::A, L::Plain, "GetTree \"<A*>\" \"<B*>\"", F::A, false},
    {"Wait while a local file does not exists", N::A, L::Plain, "WaitForFile \"<A*>\"", F::A, false},
    {"Wait for a specified number of seconds", N::NonZeroSeconds, L::Plain, "WaitSeconds \"<N>\"", F::Seconds,
     false},
    {"Create a new Local folder", N::A, L::Plain, "Local-MD \"<A*>\"", F::A, false},
    {"Create a new remote folder", N::A, L::Plain, "Remote-MD \"<A*>\"", F::A, false},
    {"Copy file(s) locally", N::A, L::Plain, "Local-Copy \"<A*>\" \"<B*>\"", F::A, false},
    {"Add a \"Jump-To-Label\"", N::A, L::Plain, ":<A*>", F::A, false},
    {"Jump unconditionally to a specified \"Jump-to-label\"", N::A, L::Plain, " Goto \"<A*>\"", F::A, false},
    {"Set type of server (Unix,NT,VMS,etc...)", N::S, L::Plain, " ServerType=\"<S*>\"", F::ServerType, false},
    {"A Send-To menu-item command", N::Nothing, L::Plain, "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\"", F::None,
     false},
    {"Resume sending a file", N::A, L::Plain, "Resume-Send \"<A*>\" \"<B*>\"", F::A, false},
    {"Resume downloading a file", N::A, L::Plain, "Resume-Get \"<A*>\" \"<B*>\"", F::A, false},
    {"Append sending file", N::A, L::Plain, "Append-Send \"<A*>\" \"<B*>\"", F::B, false},
    {"Append downloading a file", N::A, L::Plain, "Append-Get \"<A*>\" \"<B*>\"", F::A, false},
}};

const std::array<std::string_view, 12> kWizardServerTypes = {
    "Auto", "UNIX", "NT/Dos", "VMSMultinet", "VMSUCX", "MVS", "Mac", "QVT", "NCSA", "VM", "VMVPS", "HP3000",
};

std::vector<std::string> SubmitCommand(int form, const WizardFields& fields) {
  // Numbers outside 1 to 36 give an empty result, just as unmet needs do, so the caller adds
  // nothing in either case.
  if (form < 1 || form > kWizardFormCount) {
    return {};
  }
  const WizardCommandForm& f = kWizardForms[static_cast<std::size_t>(form - 1)];
  const std::int64_t seconds = WholeSeconds(fields.seconds);
  if (!NeedsMet(f, fields, seconds)) {
    return {};
  }
  // The comment line comes first; for example, form 3 gives "; Change to ASCII transfer" and then
  // "ASCII".
  return {"; " + std::string(f.description), CommandLine(f, fields, seconds)};
}

std::string LocalFileNamePart(const std::string& name) {
  return FileNamePart(name, "/");
}

std::string RemoteFileNamePart(const std::string& name) {
  return FileNamePart(name, "/\\");
}

std::string Edit11EnterText(const std::string& form9File) {
  // The file-name part is taken before the quotes are stripped.
  return StripQuotes(LocalFileNamePart(form9File));
}

std::string FilenameEdit2EnterText(const std::string& form10Remote) {
  return StripQuotes(RemoteFileNamePart(form10Remote));
}

std::string Edit16EnterText(const std::string& form14File, const std::string& form14NewName) {
  // A new name already typed is returned as it stands, not stripped.
  return form14NewName.empty() ? StripQuotes(form14File) : form14NewName;
}

bool HostPasswordMasked(const std::string& login) {
  return UpperCase(login) != "ANONYMOUS";
}

std::vector<std::string> GenerateScript(const WizardAnswers& answers) {
  std::vector<std::string> script;
  const auto add = [&script](std::initializer_list<std::string> lines) {
    script.insert(script.end(), lines.begin(), lines.end());
  };
  // The value goes between the double quotes as it stands; quotes inside it are not escaped.
  const auto quoted = [](const std::string& key, const std::string& value) {
    return key + "=\"" + value + "\"";
  };
  for (const std::string& line : answers.description) {
    script.push_back("; " + line);
  }
  add({"; ------"});
  // doNotDial governs three blocks: the dial-up settings, the Dial command and the Hangup. A
  // script therefore either dials and hangs up or does neither.
  if (!answers.doNotDial) {
    add({"; Dial up to ISP:", quoted("DialEntry", answers.dialEntry),
         quoted("DialLoginUser", answers.dialUser), quoted("DialLoginPassword", answers.dialPassword),
         "; ------"});
  }
  add({quoted("Host", answers.host), quoted("Port", answers.port), quoted("User", answers.login),
       quoted("Password", answers.password), "Timeout=" + answers.timeout, "; ------"});
  if (answers.viaProxy) {
    add({quoted("Proxy", answers.proxy), quoted("ProxyPort", answers.proxyPort), "; ------"});
  }
  if (!answers.doNotDial) {
    add({"; ******* ...Dial up if not already connected to the Internet...", "Dial", "; ------"});
  }
  add({"; *******  Connect to FTP host...", "connect", "; ------", "; *******  Command sequence..."});
  // The collected command lines go in verbatim and in order; nothing here checks or alters them.
  script.insert(script.end(), answers.commands.begin(), answers.commands.end());
  add({"; ------", "; *******  Afterwards, disconnect from host!", "disconnect", ""});
  if (!answers.doNotDial) {
    add({"; *******  At last, Hangup Internet connection!", "Hangup", "; ------"});
  }
  add({"; ------", "; Script ends!"});
  return script;
}
