/*
 * Builds the splash window from its form resource; the window's classes are registered before the
 * resource is read, and creating the window starts the clip from the folder kept here.
 */
#include "editor/windows/SplashFormF.h"

#include "editor/windows/EditorWindows.h"

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(TComponent* owner, const std::string& programFolder)
    : TForm(owner), fProgramFolder(EditorProgramFolder(programFolder)) {
  RegisterEditorWindowComponents();
  InitFromResource(kSplashFormForm);
}

void TSplashForm::Publish(Publisher<TSplashForm>& p) {
  p.Field("FlxFill1", &TSplashForm::FlxFill1);
  p.Field("FlxLabelFill1", &TSplashForm::FlxLabelFill1);
  p.Field("FlxLabelFill2", &TSplashForm::FlxLabelFill2);
  p.Field("Animate1", &TSplashForm::Animate1);
  p.Method("FormCreate", &TSplashForm::FormCreate);
}

void TSplashForm::FormCreate(TObject*) {
  // The clip's name is appended with no separator, so fProgramFolder must already end with one.
  Animate1->SetFileName(fProgramFolder + "working.avi");
  Animate1->SetActive(true);
}
