// The picture the user picks for the main window's top bar ("&Change background..."). It lives as long as
// the program; the main window copies the fill's bitmap from it after a successful pick.
#pragma once

#include "framework/controls/Graphics.h"

class TCustomForm;

// The program's one background picture holder (empty until a picture was picked).
TPicture& BackgroundPicture();

// Asks for a picture file with an open-picture dialog owned by owner, titled "Select a background
// image...", filtered by every picture kind the framework loads. A picked file is loaded into
// BackgroundPicture and true returned; Cancel returns false. The holder changes only when the whole
// file loaded: a file that cannot be read raises its error and leaves the previous picture in place.
bool SelectBackgroundPicture(TCustomForm* owner);
