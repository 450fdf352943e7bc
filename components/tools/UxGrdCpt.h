// The gradient caption: a component that paints its form's title bar with a colour gradient (or a solid
// colour) behind the small icon and a caption of text segments, each in its own font and inactive colour,
// followed by the form caption. When the text does not fit, whole segments are dropped from the left
// (hdLeftToRight) or the text is cut at the right (hdRightToLeft), "..." marking the cut.
//
// It works through a window hook on the form: before the layer paints the frame it takes the caption area
// out of the update region, after it the caption is drawn into a work bitmap and copied to the window in one
// block, so the title bar does not flicker. The caption area follows the layer's caption metrics: the frame
// of the border style, the caption height, and one caption button width per button.
#pragma once

#include <memory>
#include <string>

#include "components/tools/UxHook.h"
#include "framework/classes/Collection.h"
#include "framework/controls/Forms.h"
#include "framework/controls/Menus.h"

OSTWICK_ENUM(THideDirection, hdLeftToRight, hdRightToLeft)

class TUxGradientCaption;
class TUxCaptionList;

// One text segment of the caption.
class TUxCaption : public TCollectionItem {
  OSTWICK_CLASS(TUxCaption, TCollectionItem)

 public:
  explicit TUxCaption(TCollection* collection);
  ~TUxCaption() override;
  static void Publish(Publisher<TUxCaption>& p);
  void Assign(const TPersistent* source) override;

  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& value);
  TFont* Font() const { return fFont.get(); }
  void SetFont(TFont* value) { fFont->Assign(value); }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool value);
  bool GlueNext() const { return fGlueNext; }
  void SetGlueNext(bool value);
  TColor InactiveColor() const { return fInactiveColor; }
  void SetInactiveColor(TColor value);

  // The caption's width in its font.
  int TextWidth() const;
  TUxGradientCaption* GradientCaption() const;

 protected:
  // InactiveColor, Visible and ParentFont back to their defaults.
  virtual void ApplyDefaults();

 private:
  friend class TUxGradientCaption;
  bool IsFontStored() const { return !fParentFont; }
  // Takes the component's font without turning ParentFont off.
  void TakeParentFont();
  void FontChanged();

  std::string fCaption;
  std::unique_ptr<TFont> fFont;
  bool fParentFont = true;
  bool fVisible = true;
  bool fGlueNext = false;
  TColor fInactiveColor = clInactiveCaptionText;
  bool fTakingFont = false;
};

class TUxCaptionList : public TOwnedCollection {
  OSTWICK_CLASS(TUxCaptionList, TOwnedCollection)

 public:
  explicit TUxCaptionList(TUxGradientCaption* owner);
  TUxCaption* Items(int index) const { return static_cast<TUxCaption*>(TCollection::Items(index)); }
  TUxCaption* Add() { return static_cast<TUxCaption*>(TCollection::Add()); }
  TUxGradientCaption* GradientCaption() const { return fCaption; }

 protected:
  void Update(TCollectionItem* item) override;

 private:
  TUxGradientCaption* fCaption;
};

class TUxGradientCaption : public TComponent {
  OSTWICK_CLASS(TUxGradientCaption, TComponent)

 public:
  explicit TUxGradientCaption(TComponent* owner);
  ~TUxGradientCaption() override;
  static void Publish(Publisher<TUxGradientCaption>& p);

  // On only with new-style controls and a form owner.
  bool Active() const;
  void SetActive(bool value);
  TUxCaptionList* Captions() const { return fCaptions.get(); }
  void SetCaptions(TUxCaptionList* value) { fCaptions->Assign(value); }
  TFont* Font() const { return fFont.get(); }
  void SetFont(TFont* value) { fFont->Assign(value); }
  bool DefaultFont() const { return fDefaultFont; }
  void SetDefaultFont(bool value);
  TColor StartColor() const { return fStartColor; }
  void SetStartColor(TColor value);
  THideDirection HideDirection() const { return fHideDirection; }
  void SetHideDirection(THideDirection value);
  bool GradientActive() const { return fGradientActive; }
  void SetGradientActive(bool value);
  bool GradientInactive() const { return fGradientInactive; }
  void SetGradientInactive(bool value);
  TColor FontInactiveColor() const { return fFontInactiveColor; }
  void SetFontInactiveColor(TColor value);
  // Shown on a right click on the window's frame or caption instead of the window menu (with AutoPopup).
  TPopupMenu* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);
  const std::string& FormCaption() const { return fFormCaption; }
  void SetFormCaption(const std::string& value);
  int GradientSteps() const { return fGradientSteps; }
  void SetGradientSteps(int value);
  // The caption is drawn for an active window (after the last activation message or repaint).
  bool WindowActive() const { return fWindowActive; }

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // Hooks or releases the form and sends it a non-client paint of its whole window.
  void Repaint();
  // The title-bar area the component paints, in screen coordinates (empty without a form window).
  RECT CaptionRect() const;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TUxCaption;
  // Pops the menu up at a screen point; false when it cannot be shown.
  bool ShowPopup(POINT screen);
  bool IsFontStored() const { return !fDefaultFont; }
  TCustomForm* Form() const;
  void LoadDefaultFont();
  void FontChanged();
  // Repaints when active and the window's state (active or not) matches.
  void RepaintIf(bool forActiveWindow, bool forInactiveWindow);
  void BeforeMessage(TMessage& msg, bool& handled);
  void AfterMessage(TMessage& msg);
  void PaintCaption();

  bool fActive = true;
  bool fWindowActive = false;
  WPARAM fSavedParam = 0;
  std::unique_ptr<plat::Region> fReplacement;
  TUxWindowHook* fHook = nullptr;
  TColor fStartColor = clWindowText;
  std::unique_ptr<TUxCaptionList> fCaptions;
  std::unique_ptr<TFont> fFont;
  bool fDefaultFont = true;
  TPopupMenu* fPopupMenu = nullptr;
  bool fRightClickPending = false;
  THideDirection fHideDirection = hdLeftToRight;
  bool fGradientInactive = false;
  bool fGradientActive = true;
  TColor fFontInactiveColor = clInactiveCaptionText;
  std::string fFormCaption;
  int fGradientSteps = 64;
  bool fChangingFont = false;
};
