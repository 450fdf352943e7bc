// The main window as the editor's core sees it, apart from the workbench: message boxes, the status bar
// with its light, the Save button and the Power items, the script list, the dialogs, the popup menu and
// insert lists, and the other windows the core opens. The window binds this to its components; the tests
// to a recording double that answers from a script of answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The three hidden insert lists of the workbench.
enum class InsertList { Commands, DialEntries, ServerTypes };

enum class ConfirmButtons { YesNo, YesCancel };

class EditorUi {
 public:
  virtual ~EditorUi() = default;

  // --- Message boxes ---
  // A confirmation; true when it is answered Yes.
  virtual bool Confirm(const std::string& text, ConfirmButtons buttons) = 0;
  // An information box with an OK button.
  virtual void Information(const std::string& text) = 0;
  // An error box with an OK button.
  virtual void ErrorBox(const std::string& text) = 0;

  // --- Status bar, light and buttons ---
  // Panel 0 holds the script's path, panel 1 "Changed!" or "...".
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  // The change light: lit and blinking, or dark and still.
  virtual void ShowChangedLight(bool lit) = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;
  // The three items of the Power menu.
  virtual void SetPowerItemsEnabled(bool enabled) = 0;

  // --- The script list ---
  // Re-reads the list's folder.
  virtual void RefreshList() = 0;
  // The path of the selected file; empty when none is selected.
  virtual std::string ListFileName() const = 0;
  // Selects the file (no selection when the list does not hold it). The core sets Reselecting around
  // this call, so the selection change it causes is ignored.
  virtual void SelectListFile(const std::string& path) = 0;
  // Size of the left pane and of the top bar, which place the insert lists in the window.
  virtual int LeftPaneWidth() const = 0;
  virtual int TopBarHeight() const = 0;

  // --- Dialogs ---
  // Save As: true with the chosen path, false when cancelled.
  virtual bool ExecuteSaveDialog(std::string& fileName) = 0;
  // The print dialog; true when accepted.
  virtual bool ExecutePrintDialog() = 0;
  // Prints the workbench's text as one job from page 1.
  virtual void PrintWorkbench() = 0;
  // The save dialog of a stand-alone program, opened in `initialDir` with `fileName` proposed; true
  // with the chosen path.
  virtual bool ExecuteProgramSaveDialog(const std::string& initialDir, std::string& fileName) = 0;
  // The Send-To description dialog; true with the description when closed with OK.
  virtual bool AskSendToDescription(std::string& description) = 0;

  // --- Popups and insert lists (positions in the window's client coordinates) ---
  // Pops up the server-type menu over the workbench (at the screen point of the workbench's own left and
  // top position in the window). Called from the core's CharTyped before the key's character is in the
  // line: the window opens the menu once the character went in, so that a choice (ChooseServerType)
  // replaces it and a dismissal keeps it.
  virtual void PopupServersMenu() = 0;
  // Shows the insert list with its top-left corner at (x, y) and drops it down; a choice arrives as the
  // core's InsertCommand, InsertDialEntry or InsertServerType.
  virtual void ShowInsertList(InsertList list, int x, int y) = 0;
  virtual void HideInsertList(InsertList list) = 0;

  // --- Other windows ---
  // Runs the wizard modally: the generated script's lines after Finish, nothing after Cancel.
  virtual std::optional<std::vector<std::string>> RunScriptWizard() = 0;
  virtual void ShowAbout() = 0;
  // Shows a text file in the editor's own read-only viewer.
  virtual void ShowTextViewer(const std::string& path) = 0;
  // The progress window: shown, advanced one tick (repainted at once), hidden.
  virtual void ShowPleaseWait() = 0;
  virtual void TickPleaseWait() = 0;
  virtual void HidePleaseWait() = 0;

  // Runs what is pending on the event loop and returns.
  virtual void ProcessMessages() = 0;
};
