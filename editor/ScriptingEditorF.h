// The editor's main window: the script list on the left, the workbench on the right, the buttons on the
// top bar, the menus, the status bar with its change light, and the hidden insert lists, dialogs,
// printer, shell components and dial-up component it works with, all read from its form resource.
//
// The window is a thin binding: every button, menu item, list and workbench event goes to the
// window-free ScriptingEditorCore, which reaches the window back through the EditorUi this form
// implements and through a RichEditWorkbench over Memo1. The program folder (with "Scripts", the runner,
// "Wizard.ini" and the command help) is the running program's folder unless a test gives another.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/extras/ALed.h"
#include "components/extras/Filecopy.h"
#include "components/extras/RichPrint.h"
#include "components/extras/ShellLnk.h"
#include "components/extras/TRECode.h"
#include "components/extras/Wordcap.h"
#include "components/extras/frstatus.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxform.h"
#include "components/tools/FormStorage.h"
#include "components/tools/UxSpeedButton.h"
#include "editor/core/EditorUi.h"
#include "editor/core/Launcher.h"
#include "editor/core/ScriptingEditorCore.h"
#include "editor/shell/ComponentShell.h"
#include "editor/windows/RichEditWorkbench.h"
#include "framework/controls/Forms.h"
#include "framework/controls/Menus.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/FileCtrl.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/dialup/AgRasCmp.h"

extern const char kScriptingEditorForm[];

class TScriptingEditor : public TForm, public EditorUi {
  OSTWICK_CLASS(TScriptingEditor, TForm)

 public:
  // The program folder is the running program's folder.
  explicit TScriptingEditor(TComponent* owner);
  TScriptingEditor(TComponent* owner, const std::string& programFolder);
  ~TScriptingEditor() override;
  static void Publish(Publisher<TScriptingEditor>& p);

  ScriptingEditorCore& Core() { return *fCore; }
  RichEditWorkbench& Workbench() { return *fWorkbench; }
  ProcessLauncher& Launcher() { return *fLauncher; }

  // --- Components ---
  TPanel* ToolBar1 = nullptr;
  TFlxFill* FlxFill1 = nullptr;
  TFlxLabelFill* FlxLabelFill1 = nullptr;
  TFlxLabelFill* FlxLabelFill3 = nullptr;
  TUxSpeedButton* UxSpeedButton2 = nullptr;
  TUxSpeedButton* SaveBtn = nullptr;
  TUxSpeedButton* UxSpeedButton1 = nullptr;
  TUxSpeedButton* UxSpeedButton4 = nullptr;
  TUxSpeedButton* UxSpeedButton5 = nullptr;
  TUxSpeedButton* UxSpeedButton8 = nullptr;
  TUxSpeedButton* UxSpeedButton7 = nullptr;
  TUxSpeedButton* UxSpeedButton6 = nullptr;
  TUxSpeedButton* UxSpeedButton3 = nullptr;
  TUxSpeedButton* GetOut = nullptr;
  TFriendlyStatusBar* sBar = nullptr;
  TALed* Light = nullptr;
  TPanel* Panel1 = nullptr;
  TFileListBox* fList = nullptr;
  TSplitter* Splitter1 = nullptr;
  TSRichEdit* Memo1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TComboBox* ComboBox3 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* New1 = nullptr;
  TMenuItem* ScriptingWizard1 = nullptr;
  TMenuItem* Default1 = nullptr;
  TMenuItem* Save1 = nullptr;
  TMenuItem* SaveAs1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* Edit1 = nullptr;
  TMenuItem* Copy1 = nullptr;
  TMenuItem* Paste1 = nullptr;
  TMenuItem* Cut1 = nullptr;
  TMenuItem* SelectAll1 = nullptr;
  TMenuItem* View1 = nullptr;
  TMenuItem* Viewlogofcurrentscript1 = nullptr;
  TMenuItem* Tools1 = nullptr;
  TMenuItem* Executethescript1 = nullptr;
  TMenuItem* Syntaxcheckthescript1 = nullptr;
  TMenuItem* ApplyVantoreltoWindowsRegistry1 = nullptr;
  TMenuItem* Power1 = nullptr;
  TMenuItem* AddthisscripttoExplorersSendTocontextmenu1 = nullptr;
  TMenuItem* RemovethisscriptfromExplorersSendTocontextmenu1 = nullptr;
  TMenuItem* CreateaEXEprogramforthescript1 = nullptr;
  TMenuItem* Help1 = nullptr;
  TMenuItem* About1 = nullptr;
  TMenuItem* Helpwithcommands1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* Commands1 = nullptr;
  TMenuItem* Dialupentries1 = nullptr;
  TMenuItem* Hostnames1 = nullptr;
  TPopupMenu* ServersMenu = nullptr;
  TPopupMenu* BackgroundMenu = nullptr;
  TMenuItem* Changebackground1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TSaveDialog* EXEsave = nullptr;
  TPrintDialog* PrintDialog1 = nullptr;
  TRichPrinter* RichPrinter1 = nullptr;
  TPBShellLink* sLink = nullptr;
  TFileCopy* FileCopy1 = nullptr;
  TagRas* DialUp = nullptr;
  TFormStorage* FormStorage1 = nullptr;
  TFlxForm* FlxForm1 = nullptr;
  TBandCaption* BandCaption1 = nullptr;

  // --- Handlers bound by the form resource ---
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void FormDestroy(TObject* sender);
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void fListChange(TObject* sender);
  void Memo1KeyPress(TObject* sender, char& key);
  void Memo1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void Memo1Exit(TObject* sender);
  void sBarResize(TObject* sender);
  void SaveBtnClick(TObject* sender);
  void UxSpeedButton1Click(TObject* sender);
  void UxSpeedButton2Click(TObject* sender);
  void UxSpeedButton3Click(TObject* sender);
  void UxSpeedButton4Click(TObject* sender);
  void UxSpeedButton5Click(TObject* sender);
  void UxSpeedButton6Click(TObject* sender);
  void UxSpeedButton8Click(TObject* sender);
  void Button1Click(TObject* sender);
  void GetOutClick(TObject* sender);
  void ScriptingWizard1Click(TObject* sender);
  void About1Click(TObject* sender);
  void Copy1Click(TObject* sender);
  void Paste1Click(TObject* sender);
  void Cut1Click(TObject* sender);
  void SelectAll1Click(TObject* sender);
  void ApplyVantoreltoWindowsRegistry1Click(TObject* sender);
  void Power1Click(TObject* sender);
  void AddthisscripttoExplorersSendTocontextmenu1Click(TObject* sender);
  void RemovethisscriptfromExplorersSendTocontextmenu1Click(TObject* sender);
  void CreateaEXEprogramforthescript1Click(TObject* sender);
  void Commands1Click(TObject* sender);
  void Dialupentries1Click(TObject* sender);
  void Hostnames1Click(TObject* sender);
  void ComboBox1Change(TObject* sender);
  void ComboBox2Change(TObject* sender);
  void ComboBox3Change(TObject* sender);
  void ComboBox2Exit(TObject* sender);
  void ComboBox3Exit(TObject* sender);
  void Automatixdetect1Click(TObject* sender);
  void Changebackground1Click(TObject* sender);
  void RichPrinter1NewPage(TObject* sender);

  // --- EditorUi ---
  bool Confirm(const std::string& text, ConfirmButtons buttons) override;
  void Information(const std::string& text) override;
  void ErrorBox(const std::string& text) override;
  void SetStatusText(int panel, const std::string& text) override;
  void ShowChangedLight(bool lit) override;
  void SetSaveEnabled(bool enabled) override;
  void SetPowerItemsEnabled(bool enabled) override;
  void RefreshList() override;
  std::string ListFileName() const override;
  void SelectListFile(const std::string& path) override;
  int LeftPaneWidth() const override;
  int TopBarHeight() const override;
  bool ExecuteSaveDialog(std::string& fileName) override;
  bool ExecutePrintDialog() override;
  void PrintWorkbench() override;
  bool ExecuteProgramSaveDialog(const std::string& initialDir, std::string& fileName) override;
  bool AskSendToDescription(std::string& description) override;
  void PopupServersMenu() override;
  void ShowInsertList(InsertList list, int x, int y) override;
  void HideInsertList(InsertList list) override;
  std::optional<std::vector<std::string>> RunScriptWizard() override;
  void ShowAbout() override;
  void ShowTextViewer(const std::string& path) override;
  void ShowPleaseWait() override;
  void TickPleaseWait() override;
  void HidePleaseWait() override;
  void ProcessMessages() override;

  void WndProc(TMessage& message) override;

 private:
  // Posted by PopupServersMenu: opens the server-type menu once the typed character is in the line.
  static constexpr UINT kPopupServersMessage = WM_USER + 0x2A1;

  TComboBox* InsertListBox(InsertList list) const;
  void FillInsertLists();
  void FocusWorkbench();
  void PlaceLight();

  std::string fProgramFolder;
  std::unique_ptr<RichEditWorkbench> fWorkbench;
  std::unique_ptr<ProcessLauncher> fLauncher;
  std::unique_ptr<ComponentShellIntegration> fShell;
  std::unique_ptr<ScriptingEditorCore> fCore;
  // The progress window this window made (PleaseWait may also be one the program made at start).
  TForm* fOwnPleaseWait = nullptr;
};

// The main window once made; null before and after.
extern TScriptingEditor* ScriptingEditor;
