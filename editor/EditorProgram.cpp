/*
 * Builds the editor's windows in a fixed order: the splash is shown and painted first, then the
 * title is set, the main window is made, and the application creates the three dialogs.
 */
#include "editor/EditorProgram.h"

#include "editor/ScriptingEditorF.h"
#include "editor/windows/CreateASendToF.h"
#include "editor/windows/EditorWindows.h"
#include "editor/windows/FTPaboutF.h"
#include "editor/windows/PleaseWaitF.h"
#include "editor/windows/SplashFormF.h"
#include "framework/controls/Forms.h"

void CreateEditorWindows(const std::string& programFolder) {
  RegisterEditorWindowComponents();
  // The splash, on the screen before the slower work of making the main window starts.
  SplashForm = new TSplashForm(Application, programFolder);
  SplashForm->Show();
  SplashForm->Update();
  Application->ProcessMessages();

  Application->SetTitle("Vostrelin's FTP Vantorel");
  auto* mainWindow = new TScriptingEditor(Application, programFolder);
  // The new window becomes the main form only when none is set yet, so a main form set earlier
  // keeps that role.
  if (Application->MainForm() == nullptr) {
    Application->SetMainForm(mainWindow);
  }
  TFTPabout* about = nullptr;
  Application->CreateForm(about);
  Application->CreateForm(CreateASendTo);
  Application->CreateForm(PleaseWait);
}
