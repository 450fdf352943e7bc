// The animation control "SysAnimate32": plays the frames of an AVI clip (platform/controls/AviClip.h)
// on the event loop's timers at the clip's rate, never sleeping. The area around the frame, and all of it
// without a clip, is filled with the background colour the parent answers to WM_CTLCOLORSTATIC (the
// button face colour without an answer). A file that is missing or of an unsupported kind leaves the
// control without a clip; nothing is raised.
#pragma once

#include "platform/window/Window.h"

namespace plat {

constexpr const char* kAnimateClass = "SysAnimate32";

// Styles: ACS_CENTER centres the frame in the control (without it the control takes the frame's size
// and the frame sits at the top left); ACS_AUTOPLAY plays the whole clip over and over once it is open.
// ACS_TRANSPARENT and ACS_TIMER are accepted; frames always come from the event loop's timers.
constexpr DWORD ACS_CENTER = 0x0001;
constexpr DWORD ACS_TRANSPARENT = 0x0002;
constexpr DWORD ACS_AUTOPLAY = 0x0004;
constexpr DWORD ACS_TIMER = 0x0008;

// lParam: the file name (const char*); null or "" closes the clip. wParam (an instance) is ignored.
// Stops playing, shows the first frame; TRUE when a clip is open.
constexpr UINT ACM_OPENA = WM_USER + 100;
constexpr UINT ACM_OPEN = ACM_OPENA;
// wParam: how many times to play (-1: over and over); lParam: MAKELONG(from, to), frames from 0, to
// 0xFFFF meaning the last frame. Equal frames show that frame without playing. Playing ends on the `to`
// frame. FALSE without a clip or for frames outside it.
constexpr UINT ACM_PLAY = WM_USER + 101;
constexpr UINT ACM_STOP = WM_USER + 102;
constexpr UINT ACM_ISPLAYING = WM_USER + 104;
// Told to the parent through WM_COMMAND when playing starts and when it stops (ended or stopped).
constexpr WORD ACN_START = 1;
constexpr WORD ACN_STOP = 2;

// For tests and the framework: the frame the control shows (from 0; -1 without a clip) and the number of
// frames of its clip.
int Animate_CurrentFrame(HWND hwnd);
int Animate_FrameCount(HWND hwnd);

// Registers "SysAnimate32" once (RegisterStandardControls does it too).
void RegisterAnimateClass();

}  // namespace plat
