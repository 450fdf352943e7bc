// TStatusBar and its panels over "msctls_statusbar32".
#pragma once

#include <string>

#include "framework/classes/Collection.h"
#include "framework/controls/Controls.h"

class TStatusBar;

// One panel: its text and width. The last panel reaches the bar's right end.
class TStatusPanel : public TCollectionItem {
  OSTWICK_CLASS(TStatusPanel, TCollectionItem)

 public:
  explicit TStatusPanel(TCollection* collection);
  static void Publish(Publisher<TStatusPanel>& p);
  void Assign(const TPersistent* source) override;

  const std::string& Text() const { return fText; }
  void SetText(const std::string& text);
  int Width() const { return fWidth; }
  void SetWidth(int width);

 private:
  std::string fText;
  int fWidth = 50;
};

class TStatusPanels : public TCollection {
  OSTWICK_CLASS(TStatusPanels, TCollection)

 public:
  explicit TStatusPanels(TStatusBar* bar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }

 protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* item) override;

 private:
  TStatusBar* fBar;
};

// A bar aligned to the bottom of its parent, as high as its font needs, with sunken panels whose texts
// are clipped to their widths. Controls placed on it (a descendant that adds csAcceptsControls takes
// them from form resources too) are drawn over the panels and move with the bar.
class TStatusBar : public TWinControl {
  OSTWICK_CLASS(TStatusBar, TWinControl)

 public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;
  static void Publish(Publisher<TStatusBar>& p);

  TStatusPanels* Panels() const { return fPanels.get(); }
  void SetPanels(TStatusPanels* panels) { fPanels->Assign(panels); }
  // Puts the panels' widths and texts into the window.
  void UpdatePanels();
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  TColor DefaultColor() const override { return clBtnFace; }

 private:
  void AdjustHeight();
  std::unique_ptr<TStatusPanels> fPanels;
};
