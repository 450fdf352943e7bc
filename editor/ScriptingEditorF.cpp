/*
 * The editor's main window loads its layout from a resource and binds the named components and
 * handlers through Publish. Most user actions go to a ScriptingEditorCore made in FormCreate. The
 * core calls back through the EditorUi methods at the end for dialogs, status text, insert lists,
 * printing and the progress window, so the form holds the widgets and the core holds the logic.
 * The global ScriptingEditor points at the live window. The core and the workbench are reset
 * before the components they use, and handlers that can fire during teardown check fCore first.
 */
#include "editor/ScriptingEditorF.h"

#include "components/extras/ExtrasRegister.h"
#include "editor/ScriptingEditorGlyphs.h"
#include "editor/core/Launcher.h"
#include "editor/core/Templates.h"
#include "editor/shell/ComponentShell.h"
#include "editor/windows/BackgroundPicture.h"
#include "editor/windows/CreateASendToF.h"
#include "editor/windows/EditorWindows.h"
#include "editor/windows/FTPaboutF.h"
#include "editor/windows/PleaseWaitF.h"
#include "editor/windows/RichEditWorkbench.h"
#include "editor/windows/ScriptWizardF.h"
#include "editor/windows/SplashFormF.h"
#include "editor/windows/TextViewerF.h"
#include "network/mail/MsMsg.h"
#include "platform/window/Window.h"

// Set by each constructor; the destructor clears it only while it still points at the window being
// destroyed, so destroying an older window leaves a newer one's pointer in place.
TScriptingEditor* ScriptingEditor = nullptr;

namespace {

// The printer's canvas as the page heading draws on it: Times New Roman in blue, sized in points at the
// printer's resolution.
class PrinterHeadingCanvas : public HeadingCanvas {
 public:
  // A clear brush prints heading text without a filled box behind it, and the blue pen makes Line
  // match the text colour.
  explicit PrinterHeadingCanvas(TCanvas& canvas) : fCanvas(canvas) {
    fCanvas.Font()->SetName(kHeadingFontName);
    fCanvas.Font()->SetColor(clBlue);
    fCanvas.Brush()->SetStyle(bsClear);
    fCanvas.Pen()->SetColor(clBlue);
  }
  // The style set is rebuilt on every call, so bold or italic from an earlier heading line is
  // dropped when the next font leaves it false.
  void SetFont(const HeadingFont& font) override {
    fCanvas.Font()->SetSize(font.points);
    TFontStyles style;
    if (font.bold) {
      style.Include(fsBold);
    }
    if (font.italic) {
      style.Include(fsItalic);
    }
    fCanvas.Font()->SetStyle(style);
  }
  // Measuring and drawing go straight to the printer canvas, so widths and heights match what is
  // printed in the current font.
  int TextWidth(const std::string& text) override { return fCanvas.TextWidth(text); }
  int TextHeight(const std::string& text) override { return fCanvas.TextHeight(text); }
  void TextOut(int x, int y, const std::string& text) override { fCanvas.TextOut(x, y, text); }
  // The pen is left at the line's end point after LineTo.
  void Line(int x1, int y1, int x2, int y2) override {
    fCanvas.MoveTo(x1, y1);
    fCanvas.LineTo(x2, y2);
  }

 private:
  // Held by reference, so an adapter may live no longer than the canvas; RichPrinter1NewPage keeps
  // one only for a single page heading.
  TCanvas& fCanvas;
};

// FormKeyDown's shift flags from the framework's shift state.
unsigned KeyShiftFlags(TShiftState shift) {
  unsigned flags = 0;
  flags |= shift.Contains(ssShift) ? editorkeys::kShiftHeld : 0;
  flags |= shift.Contains(ssAlt) ? editorkeys::kAltHeld : 0;
  flags |= shift.Contains(ssCtrl) ? editorkeys::kCtrlHeld : 0;
  // Any of the three mouse buttons sets the single mouse flag; for example, Ctrl with the left
  // button held gives kCtrlHeld | kMouseHeld.
  const bool mouse = shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle);
  flags |= mouse ? editorkeys::kMouseHeld : 0;
  return flags;
}

void RegisterMainWindowComponents() {
  // A function-local static initialised by a lambda runs the registrations once, on the first
  // window constructed, however many windows are made later.
  static const bool registered = [] {
    RegisterEditorWindowComponents();
    RegisterMailComponents();
    RegisterClass<TScriptingEditor>();
    return true;
  }();
  (void)registered;
}

}  // namespace

// Delegates with an empty folder, which EditorProgramFolder resolves as for the two-argument form.
TScriptingEditor::TScriptingEditor(TComponent* owner) : TScriptingEditor(owner, "") {}

TScriptingEditor::TScriptingEditor(TComponent* owner, const std::string& programFolder)
    : TForm(owner), fProgramFolder(EditorProgramFolder(programFolder)) {
  RegisterMainWindowComponents();
  // The global is set before the resource is loaded, so any handler that runs while it loads
  // already sees this window.
  ScriptingEditor = this;
  InitFromResource(kScriptingEditorForm);
}

TScriptingEditor::~TScriptingEditor() {
  // The core and the workbench go before the components they work on.
  fCore.reset();
  fWorkbench.reset();
  if (ScriptingEditor == this) {
    ScriptingEditor = nullptr;
  }
}

// Each string names a component or handler, and the member beside it is what that name binds to,
// so a name and its member must be changed together.
void TScriptingEditor::Publish(Publisher<TScriptingEditor>& p) {
  p.Field("ToolBar1", &TScriptingEditor::ToolBar1);
  p.Field("FlxFill1", &TScriptingEditor::FlxFill1);
  p.Field("FlxLabelFill1", &TScriptingEditor::FlxLabelFill1);
  p.Field("FlxLabelFill3", &TScriptingEditor::FlxLabelFill3);
  p.Field("UxSpeedButton2", &TScriptingEditor::UxSpeedButton2);
  p.Field("SaveBtn", &TScriptingEditor::SaveBtn);
  p.Field("UxSpeedButton1", &TScriptingEditor::UxSpeedButton1);
  p.Field("UxSpeedButton4", &TScriptingEditor::UxSpeedButton4);
  p.Field("UxSpeedButton5", &TScriptingEditor::UxSpeedButton5);
  p.Field("UxSpeedButton8", &TScriptingEditor::UxSpeedButton8);
  p.Field("UxSpeedButton7", &TScriptingEditor::UxSpeedButton7);
  p.Field("UxSpeedButton6", &TScriptingEditor::UxSpeedButton6);
  p.Field("UxSpeedButton3", &TScriptingEditor::UxSpeedButton3);
  p.Field("GetOut", &TScriptingEditor::GetOut);
  p.Field("sBar", &TScriptingEditor::sBar);
  p.Field("Light", &TScriptingEditor::Light);
  p.Field("Panel1", &TScriptingEditor::Panel1);
  p.Field("fList", &TScriptingEditor::fList);
  p.Field("Splitter1", &TScriptingEditor::Splitter1);
  p.Field("Memo1", &TScriptingEditor::Memo1);
  p.Field("ComboBox1", &TScriptingEditor::ComboBox1);
  p.Field("ComboBox2", &TScriptingEditor::ComboBox2);
  p.Field("ComboBox3", &TScriptingEditor::ComboBox3);
  p.Field("MainMenu1", &TScriptingEditor::MainMenu1);
  p.Field("File1", &TScriptingEditor::File1);
  p.Field("New1", &TScriptingEditor::New1);
  p.Field("ScriptingWizard1", &TScriptingEditor::ScriptingWizard1);
  p.Field("Default1", &TScriptingEditor::Default1);
  p.Field("Save1", &TScriptingEditor::Save1);
  p.Field("SaveAs1", &TScriptingEditor::SaveAs1);
  p.Field("Exit1", &TScriptingEditor::Exit1);
  p.Field("Edit1", &TScriptingEditor::Edit1);
  p.Field("Copy1", &TScriptingEditor::Copy1);
  p.Field("Paste1", &TScriptingEditor::Paste1);
  p.Field("Cut1", &TScriptingEditor::Cut1);
  p.Field("SelectAll1", &TScriptingEditor::SelectAll1);
  p.Field("View1", &TScriptingEditor::View1);
  p.Field("Viewlogofcurrentscript1", &TScriptingEditor::Viewlogofcurrentscript1);
  p.Field("Tools1", &TScriptingEditor::Tools1);
  p.Field("Executethescript1", &TScriptingEditor::Executethescript1);
  p.Field("Syntaxcheckthescript1", &TScriptingEditor::Syntaxcheckthescript1);
  p.Field("ApplyVantoreltoWindowsRegistry1", &TScriptingEditor::ApplyVantoreltoWindowsRegistry1);
  p.Field("Power1", &TScriptingEditor::Power1);
  p.Field("AddthisscripttoExplorersSendTocontextmenu1",
          &TScriptingEditor::AddthisscripttoExplorersSendTocontextmenu1);
  p.Field("RemovethisscriptfromExplorersSendTocontextmenu1",
          &TScriptingEditor::RemovethisscriptfromExplorersSendTocontextmenu1);
  p.Field("CreateaEXEprogramforthescript1", &TScriptingEditor::CreateaEXEprogramforthescript1);
  p.Field("Help1", &TScriptingEditor::Help1);
  p.Field("About1", &TScriptingEditor::About1);
  p.Field("Helpwithcommands1", &TScriptingEditor::Helpwithcommands1);
  p.Field("PopupMenu1", &TScriptingEditor::PopupMenu1);
  p.Field("PopupMenu2", &TScriptingEditor::PopupMenu2);
  p.Field("Commands1", &TScriptingEditor::Commands1);
  p.Field("Dialupentries1", &TScriptingEditor::Dialupentries1);
  p.Field("Hostnames1", &TScriptingEditor::Hostnames1);
  p.Field("ServersMenu", &TScriptingEditor::ServersMenu);
  p.Field("BackgroundMenu", &TScriptingEditor::BackgroundMenu);
  p.Field("Changebackground1", &TScriptingEditor::Changebackground1);
  p.Field("SaveDialog1", &TScriptingEditor::SaveDialog1);
  p.Field("EXEsave", &TScriptingEditor::EXEsave);
  p.Field("PrintDialog1", &TScriptingEditor::PrintDialog1);
  p.Field("RichPrinter1", &TScriptingEditor::RichPrinter1);
  p.Field("sLink", &TScriptingEditor::sLink);
  p.Field("FileCopy1", &TScriptingEditor::FileCopy1);
  p.Field("DialUp", &TScriptingEditor::DialUp);
  p.Field("FormStorage1", &TScriptingEditor::FormStorage1);
  p.Field("FlxForm1", &TScriptingEditor::FlxForm1);
  p.Field("BandCaption1", &TScriptingEditor::BandCaption1);

  // Each handler is published under its own name; Automatixdetect1Click serves several menu items,
  // which it tells apart by their Tag.
  p.Method("FormCreate", &TScriptingEditor::FormCreate);
  p.Method("FormShow", &TScriptingEditor::FormShow);
  p.Method("FormCloseQuery", &TScriptingEditor::FormCloseQuery);
  p.Method("FormDestroy", &TScriptingEditor::FormDestroy);
  p.Method("FormKeyDown", &TScriptingEditor::FormKeyDown);
  p.Method("fListChange", &TScriptingEditor::fListChange);
  p.Method("Memo1KeyPress", &TScriptingEditor::Memo1KeyPress);
  p.Method("Memo1MouseDown", &TScriptingEditor::Memo1MouseDown);
  p.Method("Memo1Exit", &TScriptingEditor::Memo1Exit);
  p.Method("sBarResize", &TScriptingEditor::sBarResize);
  p.Method("SaveBtnClick", &TScriptingEditor::SaveBtnClick);
  p.Method("UxSpeedButton1Click", &TScriptingEditor::UxSpeedButton1Click);
  p.Method("UxSpeedButton2Click", &TScriptingEditor::UxSpeedButton2Click);
  p.Method("UxSpeedButton3Click", &TScriptingEditor::UxSpeedButton3Click);
  p.Method("UxSpeedButton4Click", &TScriptingEditor::UxSpeedButton4Click);
  p.Method("UxSpeedButton5Click", &TScriptingEditor::UxSpeedButton5Click);
  p.Method("UxSpeedButton6Click", &TScriptingEditor::UxSpeedButton6Click);
  p.Method("UxSpeedButton8Click", &TScriptingEditor::UxSpeedButton8Click);
  p.Method("Button1Click", &TScriptingEditor::Button1Click);
  p.Method("GetOutClick", &TScriptingEditor::GetOutClick);
  p.Method("ScriptingWizard1Click", &TScriptingEditor::ScriptingWizard1Click);
  p.Method("About1Click", &TScriptingEditor::About1Click);
  p.Method("Copy1Click", &TScriptingEditor::Copy1Click);
  p.Method("Paste1Click", &TScriptingEditor::Paste1Click);
  p.Method("Cut1Click", &TScriptingEditor::Cut1Click);
  p.Method("SelectAll1Click", &TScriptingEditor::SelectAll1Click);
  p.Method("ApplyVantoreltoWindowsRegistry1Click", &TScriptingEditor::ApplyVantoreltoWindowsRegistry1Click);
  p.Method("Power1Click", &TScriptingEditor::Power1Click);
  p.Method("AddthisscripttoExplorersSendTocontextmenu1Click",
           &TScriptingEditor::AddthisscripttoExplorersSendTocontextmenu1Click);
  p.Method("RemovethisscriptfromExplorersSendTocontextmenu1Click",
           &TScriptingEditor::RemovethisscriptfromExplorersSendTocontextmenu1Click);
  p.Method("CreateaEXEprogramforthescript1Click", &TScriptingEditor::CreateaEXEprogramforthescript1Click);
  p.Method("Commands1Click", &TScriptingEditor::Commands1Click);
  p.Method("Dialupentries1Click", &TScriptingEditor::Dialupentries1Click);
  p.Method("Hostnames1Click", &TScriptingEditor::Hostnames1Click);
  p.Method("ComboBox1Change", &TScriptingEditor::ComboBox1Change);
  p.Method("ComboBox2Change", &TScriptingEditor::ComboBox2Change);
  p.Method("ComboBox3Change", &TScriptingEditor::ComboBox3Change);
  p.Method("ComboBox2Exit", &TScriptingEditor::ComboBox2Exit);
  p.Method("ComboBox3Exit", &TScriptingEditor::ComboBox3Exit);
  p.Method("Automatixdetect1Click", &TScriptingEditor::Automatixdetect1Click);
  p.Method("Changebackground1Click", &TScriptingEditor::Changebackground1Click);
  p.Method("RichPrinter1NewPage", &TScriptingEditor::RichPrinter1NewPage);
}

// --- The window's life ---

void TScriptingEditor::FormCreate(TObject*) {
  // Each button's glyph is drawn at run time from this table instead of being stored in the
  // resource.
  const std::pair<TUxSpeedButton*, EditorGlyph> glyphs[] = {
      {UxSpeedButton2, EditorGlyph::NewScript}, {SaveBtn, EditorGlyph::Save},
      {UxSpeedButton1, EditorGlyph::SaveAs},    {UxSpeedButton4, EditorGlyph::Remove},
      {UxSpeedButton5, EditorGlyph::ViewLog},   {UxSpeedButton8, EditorGlyph::Print},
      {UxSpeedButton7, EditorGlyph::Help},      {UxSpeedButton6, EditorGlyph::Check},
      {UxSpeedButton3, EditorGlyph::Execute},   {GetOut, EditorGlyph::Close},
  };
  for (const auto& [button, glyph] : glyphs) {
    // The pointer DrawEditorGlyph returns lives only until the end of this statement, so this
    // relies on SetGlyph keeping its own copy.
    button->SetGlyph(DrawEditorGlyph(glyph).get());
  }
  // The core takes references to the workbench, the launcher and the shell, so all three must
  // exist before it is made; the destructor resets the core first for the same reason.
  fWorkbench = std::make_unique<RichEditWorkbench>(*Memo1);
  // Wakes the loop when a run ends; the loop watches the viewers for a failure.
  fLauncher = std::make_unique<ProcessLauncher>(plat::MainLoop().GetWaker(), &plat::MainLoop());
  fShell = std::make_unique<ComponentShellIntegration>(*FileCopy1, *sLink);
  fCore = std::make_unique<ScriptingEditorCore>(*fWorkbench, *this, *fLauncher, *fShell, fProgramFolder);

  // The dial-up entry names are copied out of the component's string list into the plain strings
  // that Initialize takes.
  std::vector<std::string> entries;
  TStringList* names = DialUp->GetEntries();
  for (int i = 0; i < names->Count(); ++i) {
    entries.push_back(names->Strings(i));
  }
  fCore->Initialize(entries);
  // The scripts folder is known only after Initialize, so the file list and the save dialog's
  // starting folder are set after it; the list shows only *.ftp files.
  fList->SetDirectory(fCore->ScriptsFolder());
  fList->SetMask("*.ftp");
  SaveDialog1->SetInitialDir(fList->Directory());
  FillInsertLists();
  PlaceLight();
}

// The command and server-type lists are filled once from fixed tables; the dial-up list is
// refilled in FormShow from the component's current entries.
void TScriptingEditor::FillInsertLists() {
  for (std::string_view text : kCommandTemplates) {
    ComboBox1->Items()->Add(std::string(text));
  }
  for (std::string_view text : kServerTypeItems) {
    ComboBox3->Items()->Add(std::string(text));
  }
}

void TScriptingEditor::FormShow(TObject*) {
  // Reassigned on every show, so the list matches the dial-up entries as they are at that moment.
  ComboBox2->Items()->Assign(*DialUp->GetEntries());
  fCore->WindowShown();
  if (SplashForm != nullptr) {
    SplashForm->Hide();
    // The global is cleared before Free, so nothing reaches the freed splash through it.
    TSplashForm* splash = SplashForm;
    SplashForm = nullptr;
    splash->Free();
  }
}

void TScriptingEditor::FormCloseQuery(TObject*, bool& canClose) {
  // Closing is allowed when there is no core (not yet made or already reset); otherwise only when
  // ConfirmClose agrees.
  canClose = fCore == nullptr || fCore->ConfirmClose();
}

void TScriptingEditor::FormDestroy(TObject*) {
  // The core (with its dial-up entries) goes while the components it works on are still there; a
  // progress window still shown goes with the form, which owns it.
  fCore.reset();
  fWorkbench.reset();
  fOwnPleaseWait = nullptr;
}

void TScriptingEditor::PlaceLight() {
  // Right-aligns the light in the status bar with a 2-pixel margin and centres it vertically; a
  // 400 x 20 client area and a 16 x 16 light give left 382 and top 2.
  Light->SetBounds(sBar->ClientWidth() - Light->Width() - 2, (sBar->ClientHeight() - Light->Height()) / 2,
                   Light->Width(), Light->Height());
}

void TScriptingEditor::sBarResize(TObject*) {
  // The bar can resize while Light is not yet bound, and the check skips placing it then.
  if (Light != nullptr) {
    PlaceLight();
  }
}

void TScriptingEditor::WndProc(TMessage& message) {
  // PopupServersMenu posts this message instead of opening the menu at once. When the loop
  // delivers it, the menu opens at a screen point derived from the workbench's position, with the
  // workbench as its popup component; every other message takes the form's usual path.
  if (message.msg == kPopupServersMessage) {
    const POINT at = Memo1->ClientToScreen(POINT{Memo1->Left(), Memo1->Top()});
    ServersMenu->SetPopupComponent(Memo1);
    ServersMenu->Popup(at.x, at.y);
    return;
  }
  TForm::WndProc(message);
}

// --- Handlers ---

void TScriptingEditor::FormKeyDown(TObject*, WORD& key, TShiftState shift) {
  // Precondition: FormCreate has made the core, since there is no check here.
  fCore->KeyDown(key, KeyShiftFlags(shift));
}

void TScriptingEditor::fListChange(TObject*) {
  // A change reported while there is no core is ignored.
  if (fCore != nullptr) {
    fCore->SelectionChanged();
  }
}

void TScriptingEditor::Memo1KeyPress(TObject*, char& key) {
  fCore->CharTyped(key);
}

void TScriptingEditor::Memo1MouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
  // The point is in the workbench's client coordinates.
  fCore->SetDropPoint(x, y);
}

void TScriptingEditor::Memo1Exit(TObject*) {
  if (fCore != nullptr) {  // focus leaves while the window goes too
    fCore->HideCommandList();
  }
}

// From here on most handlers pass straight to one core action.
void TScriptingEditor::SaveBtnClick(TObject*) {
  fCore->Save();
}

void TScriptingEditor::UxSpeedButton1Click(TObject*) {
  fCore->SaveAs();
}

void TScriptingEditor::UxSpeedButton2Click(TObject*) {
  fCore->NewScript();
}

void TScriptingEditor::UxSpeedButton3Click(TObject*) {
  fCore->RunScript();
}

void TScriptingEditor::UxSpeedButton4Click(TObject*) {
  fCore->DeleteScript();
}

void TScriptingEditor::UxSpeedButton5Click(TObject*) {
  fCore->ViewLog();
}

void TScriptingEditor::UxSpeedButton6Click(TObject*) {
  fCore->CheckScript();
}

void TScriptingEditor::UxSpeedButton8Click(TObject*) {
  fCore->Print();
}

void TScriptingEditor::Button1Click(TObject*) {
  fCore->ShowCommandHelp();
}

void TScriptingEditor::GetOutClick(TObject*) {
  Close();
}

void TScriptingEditor::ScriptingWizard1Click(TObject*) {
  fCore->RunWizard();
}

void TScriptingEditor::About1Click(TObject*) {
  fCore->ShowAbout();
}

void TScriptingEditor::Copy1Click(TObject*) {
  fCore->Copy();
}

void TScriptingEditor::Paste1Click(TObject*) {
  fCore->Paste();
}

void TScriptingEditor::Cut1Click(TObject*) {
  fCore->Cut();
}

void TScriptingEditor::SelectAll1Click(TObject*) {
  fCore->SelectAll();
}

void TScriptingEditor::ApplyVantoreltoWindowsRegistry1Click(TObject*) {
  fCore->AskToRegisterFileType();
}

void TScriptingEditor::Power1Click(TObject*) {
  fCore->UpdatePowerItems();
}

void TScriptingEditor::AddthisscripttoExplorersSendTocontextmenu1Click(TObject*) {
  fCore->AddSendToItem();
}

void TScriptingEditor::RemovethisscriptfromExplorersSendTocontextmenu1Click(TObject*) {
  fCore->RemoveSendToItems();
}

void TScriptingEditor::CreateaEXEprogramforthescript1Click(TObject*) {
  fCore->CreateProgram();
}

void TScriptingEditor::Commands1Click(TObject*) {
  fCore->ShowCommandList();
}

void TScriptingEditor::Dialupentries1Click(TObject*) {
  fCore->ShowDialEntryList();
}

void TScriptingEditor::Hostnames1Click(TObject*) {
  fCore->ShowServerTypeList();
}

// The three Change handlers follow one pattern: the core inserts the list's current text, then
// focus returns to the workbench.
void TScriptingEditor::ComboBox1Change(TObject*) {
  fCore->InsertCommand(ComboBox1->Text());
  FocusWorkbench();
}

void TScriptingEditor::ComboBox2Change(TObject*) {
  fCore->InsertDialEntry(ComboBox2->Text());
  FocusWorkbench();
}

void TScriptingEditor::ComboBox3Change(TObject*) {
  fCore->InsertServerType(ComboBox3->Text());
  FocusWorkbench();
}

// The chosen text went into the workbench and its list is hidden: typing goes on there.
void TScriptingEditor::FocusWorkbench() {
  if (Memo1->CanFocus()) {
    Memo1->SetFocus();
  }
}

void TScriptingEditor::ComboBox2Exit(TObject*) {
  if (fCore != nullptr) {  // focus leaves while the window goes too
    fCore->HideDialEntryList();
  }
}

void TScriptingEditor::ComboBox3Exit(TObject*) {
  if (fCore != nullptr) {  // focus leaves while the window goes too
    fCore->HideServerTypeList();
  }
}

void TScriptingEditor::Automatixdetect1Click(TObject* sender) {
  // Several menu items share this handler, and each item's Tag carries the server-type number
  // passed to the core; a sender that is not a menu item is ignored.
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (item != nullptr) {
    fCore->ChooseServerType(static_cast<int>(item->Tag()));
  }
}

void TScriptingEditor::Changebackground1Click(TObject*) {
  // Nothing changes when the picture dialog is cancelled or the picture is missing or has no width
  // or height.
  if (!SelectBackgroundPicture(this)) {
    return;
  }
  const TGraphic* picture = BackgroundPicture().Graphic();
  if (picture == nullptr || picture->Width() <= 0 || picture->Height() <= 0) {
    return;
  }
  // The fill takes bitmaps: a picture of another kind is drawn onto one over the button face.
  TBitmap bitmap;
  bitmap.SetSize(picture->Width(), picture->Height());
  bitmap.Canvas()->Brush()->SetColor(clBtnFace);
  // Filling first makes any transparent parts of the picture show the button face instead of
  // whatever the new bitmap held.
  bitmap.Canvas()->FillRect(RECT{0, 0, picture->Width(), picture->Height()});
  bitmap.Canvas()->Draw(0, 0, picture);
  FlxFill1->FillObject()->Bitmap()->Assign(&bitmap);
  FlxFill1->Invalidate();
}

void TScriptingEditor::RichPrinter1NewPage(TObject*) {
  // Runs at each new page of a printout: the core draws its heading on the printer canvas through
  // the adapter, with the page width for placing it.
  PrinterHeadingCanvas canvas(*RichPrinter1->Printer().Canvas());
  fCore->PrintPageHeading(canvas, RichPrinter1->Printer().PageWidth());
}

// --- EditorUi ---

bool TScriptingEditor::Confirm(const std::string& text, ConfirmButtons buttons) {
  // YesNo gives Yes and No, and any other value gives Yes and Cancel; only Yes returns true, so
  // No, Cancel and closing the box all return false.
  const TMsgDlgButtons choice =
      buttons == ConfirmButtons::YesNo ? TMsgDlgButtons{mbYes, mbNo} : TMsgDlgButtons{mbYes, mbCancel};
  return MessageDlg(text, mtConfirmation, choice, 0) == mrYes;
}

void TScriptingEditor::Information(const std::string& text) {
  MessageDlg(text, mtInformation, TMsgDlgButtons{mbOK}, 0);
}

void TScriptingEditor::ErrorBox(const std::string& text) {
  MessageDlg(text, mtError, TMsgDlgButtons{mbOK}, 0);
}

void TScriptingEditor::SetStatusText(int panel, const std::string& text) {
  sBar->Panels()->Items(panel)->SetText(text);
}

void TScriptingEditor::ShowChangedLight(bool lit) {
  // True lights the light and makes it blink; false turns both off.
  Light->SetValue(lit);
  Light->SetBlink(lit);
}

void TScriptingEditor::SetSaveEnabled(bool enabled) {
  SaveBtn->SetEnabled(enabled);
}

void TScriptingEditor::SetPowerItemsEnabled(bool enabled) {
  // The three items that act on the current script are enabled or disabled together.
  AddthisscripttoExplorersSendTocontextmenu1->SetEnabled(enabled);
  RemovethisscriptfromExplorersSendTocontextmenu1->SetEnabled(enabled);
  CreateaEXEprogramforthescript1->SetEnabled(enabled);
}

void TScriptingEditor::RefreshList() {
  fList->Update();
}

std::string TScriptingEditor::ListFileName() const {
  return fList->FileName();
}

void TScriptingEditor::SelectListFile(const std::string& path) {
  fList->SetFileName(path);
}

int TScriptingEditor::LeftPaneWidth() const {
  return Panel1->Width();
}

int TScriptingEditor::TopBarHeight() const {
  return ToolBar1->Height();
}

bool TScriptingEditor::ExecuteSaveDialog(std::string& fileName) {
  // fileName is written only when the dialog is confirmed; on cancel it keeps its value and false
  // is returned.
  if (!SaveDialog1->Execute()) {
    return false;
  }
  fileName = SaveDialog1->FileName();
  return true;
}

bool TScriptingEditor::ExecutePrintDialog() {
  return PrintDialog1->Execute();
}

void TScriptingEditor::PrintWorkbench() {
  RichPrinter1->PrintRichEdit(Memo1, 1);
}

bool TScriptingEditor::ExecuteProgramSaveDialog(const std::string& initialDir, std::string& fileName) {
  // The incoming fileName is the dialog's suggestion and is overwritten only on confirmation, so
  // after a cancel the caller still holds its suggestion.
  EXEsave->SetInitialDir(initialDir);
  EXEsave->SetFileName(fileName);
  if (!EXEsave->Execute()) {
    return false;
  }
  fileName = EXEsave->FileName();
  return true;
}

bool TScriptingEditor::AskSendToDescription(std::string& description) {
  return ExecuteCreateASendTo(description);
}

void TScriptingEditor::PopupServersMenu() {
  // Posting defers the popup until control returns to the message loop, where WndProc opens it.
  plat::PostMessage(Handle(), kPopupServersMessage, 0, 0);
}

TComboBox* TScriptingEditor::InsertListBox(InsertList list) const {
  // ServerTypes, and any value outside the enumeration, fall through to ComboBox3.
  switch (list) {
    case InsertList::Commands:
      return ComboBox1;
    case InsertList::DialEntries:
      return ComboBox2;
    case InsertList::ServerTypes:
      break;
  }
  return ComboBox3;
}

void TScriptingEditor::ShowInsertList(InsertList list, int x, int y) {
  // The box is moved to (x, y) with its size kept, shown and raised, and pending messages are
  // processed between showing it and dropping its list down.
  TComboBox* box = InsertListBox(list);
  box->SetBounds(x, y, box->Width(), box->Height());
  box->SetVisible(true);
  box->BringToFront();
  ProcessMessages();
  box->SetDroppedDown(true);
}

void TScriptingEditor::HideInsertList(InsertList list) {
  InsertListBox(list)->SetVisible(false);
}

std::optional<std::vector<std::string>> TScriptingEditor::RunScriptWizard() {
  return ExecuteScriptWizard(this);
}

void TScriptingEditor::ShowAbout() {
  // A new About box is made for each call and freed after ShowModal, including when ShowModal
  // throws, in which case the exception is rethrown.
  auto* about = new TFTPabout(this, fProgramFolder);
  try {
    about->ShowModal();
  } catch (...) {
    about->Free();
    throw;
  }
  about->Free();
}

// The global qualifier calls the free function of the same name, which this member would otherwise
// hide.
void TScriptingEditor::ShowTextViewer(const std::string& path) {
  ::ShowTextViewer(this, path);
}

void TScriptingEditor::ShowPleaseWait() {
  // A progress window the application already made is reused; otherwise the form makes one and
  // records it in fOwnPleaseWait. PleaseWait is used right after this, so it must point at a
  // window once the new one is made.
  if (PleaseWait == nullptr) {
    fOwnPleaseWait = new TPleaseWait(this);
  }
  PleaseWait->Show();
}

// The global qualifier reaches the free function hidden by this member's name.
void TScriptingEditor::TickPleaseWait() {
  ::TickPleaseWait();
}

// Hides whichever progress window is shown but frees only the one the form made itself; the
// application's window stays for reuse.
void TScriptingEditor::HidePleaseWait() {
  if (PleaseWait != nullptr) {
    PleaseWait->Hide();
  }
  if (fOwnPleaseWait != nullptr) {
    fOwnPleaseWait->Free();
    fOwnPleaseWait = nullptr;
  }
}

// Runs pending messages, so repaints and input are handled during long work; ShowInsertList uses
// it before dropping a list down.
void TScriptingEditor::ProcessMessages() {
  GetApplication()->ProcessMessages();
}
