// TAnimate: a control that plays an AVI clip ("SysAnimate32", platform/controls/Animate.h) centred on
// its background colour. Frames are numbered from 1. A file that is missing or cannot be played leaves
// the control empty in its colour with FrameCount 0, and raises nothing.
#pragma once

#include <string>

#include "framework/controls/Controls.h"

class TAnimate : public TWinControl {
  OSTWICK_CLASS(TAnimate, TWinControl)

 public:
  explicit TAnimate(TComponent* owner);
  static void Publish(Publisher<TAnimate>& p);

  // Opens the clip (at once when the window exists, else when it is made); "" closes it.
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& fileName);
  // The number of frames of the open clip; 0 without one.
  int FrameCount() const { return fFrameCount; }
  // The range Active plays over and over; a StopFrame of 0, or one beyond the clip, is its last frame.
  int StartFrame() const { return fStartFrame; }
  void SetStartFrame(int frame);
  int StopFrame() const { return fStopFrame; }
  void SetStopFrame(int frame);
  // Plays StartFrame to StopFrame over and over while True; becomes False when playing stops. Set
  // without a clip, it waits for one.
  bool Active() const { return fActive; }
  void SetActive(bool active);

  // Plays frames fromFrame to toFrame `count` times (0: over and over) and stops on toFrame. Frames
  // beyond the clip are its last frame; nothing happens without a clip or when fromFrame > toFrame.
  void Play(int fromFrame, int toFrame, int count);
  // Stops playing; the frame shown stays.
  void Stop();

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  TColor DefaultColor() const override { return clBtnFace; }

 private:
  void OpenClip();
  void PlayRange(int fromFrame, int toFrame, int count);
  int LastFrame(int frame) const;

  std::string fFileName;
  int fFrameCount = 0;
  int fStartFrame = 1;
  int fStopFrame = 0;
  bool fActive = false;
};

// Registers TAnimate for form resources.
void RegisterAnimate();
