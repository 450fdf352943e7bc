/*
 * Shows modal message and input dialogs by filling a plat::MessageDialogSpec, or by calling the
 * platform message box and input query, owned by the current form's window. MessageDlg turns the
 * button set into captioned buttons with modal results in a fixed order and picks the default and
 * Escape buttons from them. ShowMessage uses the application title, or the executable's file name
 * when the title is empty, as its caption. InputBox goes through InputQuery, so both follow the
 * same Cancel rule.
 */
#include "framework/stdctrls/Dialogs.h"

#include "platform/dialogs/Dialogs.h"

namespace {

// The active form's window comes first, then the main form's; with neither form it returns
// nullptr.
HWND ActiveOwner() {
  if (TCustomForm* form = Screen->ActiveForm()) {
    return form->WindowHandle();
  }
  TCustomForm* main = Application->MainForm();
  return main != nullptr ? main->WindowHandle() : nullptr;
}

// With an empty title the name after the last '/' is used: "/usr/bin/app" gives "app". With no
// '/', rfind gives npos, npos + 1 wraps to 0, and the whole name is kept.
std::string AppTitle() {
  const std::string& title = Application->Title();
  return title.empty() ? Application->ExeName().substr(Application->ExeName().rfind('/') + 1) : title;
}

}  // namespace

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  (void)helpContext;
  static const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirmation", ""};
  // Indexed by type like kCaptions; mtCustom gets 0, so no icon is shown.
  static const UINT kIcons[] = {MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONASTERISK, MB_ICONQUESTION, 0};
  static const char* const kButtonCaptions[] = {"&Yes",       "&No",         "OK",      "Cancel",
                                                "&Abort",     "&Retry",      "&Ignore", "&All",
                                                "N&o to All", "Yes to &All", "&Help"};
  static const int kResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                 mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrCancel};
  plat::MessageDialogSpec spec;
  spec.owner = ActiveOwner();
  spec.caption = type == mtCustom ? AppTitle() : kCaptions[type];
  spec.text = msg;
  spec.icon = kIcons[type];
  int okIndex = -1;
  int yesIndex = -1;
  int cancelIndex = -1;
  int noIndex = -1;
  // Buttons are added in enum order, not in the order of the set. mbHelp is never added, so its
  // caption and result are not used here. Each index recorded is the button's position in
  // spec.buttons.
  for (int b = mbYes; b <= mbHelp; ++b) {
    if (!buttons.Contains(static_cast<TMsgDlgBtn>(b)) || b == mbHelp) {
      continue;
    }
    int index = static_cast<int>(spec.buttons.size());
    okIndex = b == mbOK ? index : okIndex;
    yesIndex = b == mbYes ? index : yesIndex;
    cancelIndex = b == mbCancel ? index : cancelIndex;
    noIndex = b == mbNo ? index : noIndex;
    spec.buttons.push_back(plat::DialogButton{kButtonCaptions[b], kResults[b]});
  }
  // For example, {mbYes, mbNo, mbCancel} gives Yes=0, No=1, Cancel=2, so the default is 0 and
  // Escape is 2. {mbYes, mbNo} makes No (1) the Escape button. mbAbortRetryIgnore has none of the
  // four buttons, so cancelButton gets okIndex, which is -1.
  spec.defaultButton = okIndex >= 0 ? okIndex : yesIndex >= 0 ? yesIndex : 0;
  spec.cancelButton = cancelIndex >= 0 ? cancelIndex : noIndex >= 0 ? noIndex : okIndex;
  return plat::ShowMessageDialog(spec);
}

void ShowMessage(const std::string& msg) {
  plat::MessageDialogSpec spec;
  spec.owner = ActiveOwner();
  spec.caption = AppTitle();
  spec.text = msg;
  spec.buttons = {plat::DialogButton{"OK", mrOk}};
  spec.cancelButton = 0;
  plat::ShowMessageDialog(spec);
}

int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return plat::MessageBox(ActiveOwner(), text, caption.empty() ? "Error" : caption, flags);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return plat::InputQuery(ActiveOwner(), caption, prompt, value);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  // value starts as the default, so the field opens with it. On Cancel the default is returned
  // anyway.
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}
