// The splash window shown while the editor starts: borderless, on top of other windows, a gradient from
// black to silver with the program's title and a turning wheel played from "working.avi" in the program
// folder (an empty area when the clip is missing). The program entry shows and paints it before the main
// window is made; the main window frees it when it shows.
#pragma once

#include <string>

#include "components/fills/flxextcS.h"
#include "framework/controls/Forms.h"
#include "framework/stdctrls/Animate.h"

extern const char kSplashFormForm[];

class TSplashForm : public TForm {
  OSTWICK_CLASS(TSplashForm, TForm)

 public:
  // `programFolder` holds the clip; the running program's folder when empty.
  explicit TSplashForm(TComponent* owner, const std::string& programFolder = "");
  static void Publish(Publisher<TSplashForm>& p);

  TFlxFill* FlxFill1 = nullptr;
  TFlxLabelFill* FlxLabelFill1 = nullptr;
  TFlxLabelFill* FlxLabelFill2 = nullptr;
  TAnimate* Animate1 = nullptr;

  void FormCreate(TObject* sender);

 private:
  std::string fProgramFolder;
};

// The splash the program entry shows while the editor starts; the main window hides and frees it when it
// shows. Null when there is none.
extern TSplashForm* SplashForm;
