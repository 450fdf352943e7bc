/*
 * Holds the single background picture and refills it from a file picked in an open-picture dialog.
 */
#include "editor/windows/BackgroundPicture.h"

#include "framework/controls/Forms.h"
#include "framework/stdctrls/Dialogs.h"

// Built on the first call, then the same object for every later caller.
TPicture& BackgroundPicture() {
  static TPicture picture;
  return picture;
}

bool SelectBackgroundPicture(TCustomForm* owner) {
  TOpenPictureDialog dialog(owner);
  dialog.SetTitle("Select a background image...");
  dialog.SetFilter(GraphicFilter(TGraphic::StaticClass()));
  if (!dialog.Execute()) {
    return false;
  }
  TPicture loaded;
  loaded.LoadFromFile(dialog.FileName());
  BackgroundPicture().Assign(&loaded);
  return true;
}
