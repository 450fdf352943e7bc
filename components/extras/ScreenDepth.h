// The colour depth of the screen, which decides between gradients and solid colours and the format of
// off-screen pictures. It comes from the display; tests may pretend another depth.
#pragma once

// Bits per pixel of the screen, or the depth set with SetScreenColorDepthOverride.
int ScreenColorDepth();
// 0 goes back to the display's depth.
void SetScreenColorDepthOverride(int bitsPerPixel);
