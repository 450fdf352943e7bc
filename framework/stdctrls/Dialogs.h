// The framework's dialog routines: MessageDlg with its kinds and buttons, ShowMessage, InputBox and
// InputQuery. They are modal and break lines at "\r\n" and "\r"; without a display they answer as the
// platform dialogs do (platform/dialogs/Dialogs.h).
#pragma once

#include <string>

#include "framework/controls/Forms.h"

OSTWICK_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
OSTWICK_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
             mbYesToAll, mbHelp)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Shows msg with the kind's caption ("Warning", "Error", "Information", "Confirmation"; the application's
// title for mtCustom) and the buttons in their fixed order; returns the modal result of the button chosen
// (mrYes ...). The default button is OK, else Yes, else the first one; Escape stands for Cancel, else No,
// else OK.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// The message with an OK button, captioned with the application's title.
void ShowMessage(const std::string& msg);
// The classic message box of the application (caption empty: "Error").
int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags);
// Asks for a line of text; Cancel leaves value as it was and returns false.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The text entered, or defaultValue on Cancel.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
