// Test classes for the form storage: a component with a property of every kind the storage handles, a
// fill-like sub-object two levels deep, a collection, and a form that carries them with a TFormStorage.
#pragma once

#include <memory>
#include <string>

#include "components/tools/FormStorage.h"
#include "framework/classes/Collection.h"
#include "framework/stdctrls/StdCtrls.h"

// The four values back both the single Kind property and the Kinds set (TProbeKinds), so one enum
// is exercised both as a plain value and as set members.
OSTWICK_ENUM(TProbeKind, pkNone, pkAlpha, pkBeta, pkGamma)
using TProbeKinds = TSet<TProbeKind>;
// Used only by TProbeFill::style, so an enum property is read and written two levels below the
// component.
OSTWICK_ENUM(TProbeFillStyle, fsNoFill, fsGradient, fsTiled)

class TProbeGradient : public TPersistent {
  OSTWICK_CLASS(TProbeGradient, TPersistent)

 public:
  // Both properties pass the same data member as getter and setter; Color also passes TypeColor(),
  // which the others leave out, so only it is given a colour type explicitly.
  static void Publish(Publisher<TProbeGradient>& p) {
    p.Property("Color", &TProbeGradient::color, &TProbeGradient::color, TypeColor());
    p.Property("Steps", &TProbeGradient::steps, &TProbeGradient::steps);
  }
  // Defaults clBlack and 16; a test that sees these values unchanged after a round trip knows
  // nothing was written over them.
  TColor color = clBlack;
  int steps = 16;
};

// A fill-like object: its own values, a gradient one level deeper, a brush, and a bitmap that has no
// published properties.
class TProbeFill : public TPersistent {
  OSTWICK_CLASS(TProbeFill, TPersistent)

 public:
  // Style and OffsetX are plain values; Gradient, Brush and Bitmap are given by a getter alone, so
  // they are published as sub-objects with no setter.
  static void Publish(Publisher<TProbeFill>& p) {
    p.Property("Style", &TProbeFill::style, &TProbeFill::style);
    p.Property("OffsetX", &TProbeFill::offsetX, &TProbeFill::offsetX);
    p.Property("Gradient", &TProbeFill::Gradient);
    p.Property("Brush", &TProbeFill::Brush);
    p.Property("Bitmap", &TProbeFill::Bitmap);
  }
  // The getters hand out raw pointers to objects held by the unique_ptr members below; they live
  // exactly as long as this TProbeFill.
  TProbeGradient* Gradient() const { return fGradient.get(); }
  TBrush* Brush() const { return fBrush.get(); }
  TBitmap* Bitmap() const { return fBitmap.get(); }

  TProbeFillStyle style = fsNoFill;
  int offsetX = 0;

 private:
  // Each sub-object is created with its owner and no member of this class replaces it, so the
  // getters never return null.
  std::unique_ptr<TProbeGradient> fGradient = std::make_unique<TProbeGradient>();
  std::unique_ptr<TBrush> fBrush = std::make_unique<TBrush>();
  std::unique_ptr<TBitmap> fBitmap = std::make_unique<TBitmap>();
};

class TProbeItem : public TCollectionItem {
  OSTWICK_CLASS(TProbeItem, TCollectionItem)

 public:
  using TCollectionItem::TCollectionItem;
  // Two simple values per item, so a stored collection has a string and an integer to carry for
  // each entry.
  static void Publish(Publisher<TProbeItem>& p) {
    p.Property("Caption", &TProbeItem::caption, &TProbeItem::caption);
    p.Property("Value", &TProbeItem::value, &TProbeItem::value);
  }
  std::string caption;
  int value = 0;
};

class TProbe : public TComponent {
  OSTWICK_CLASS(TProbe, TComponent)

 public:
  // The collection is owned by this probe and made for TProbeItem, and two items are added at
  // once, so Item(0) and Item(1) exist on every new probe.
  explicit TProbe(TComponent* owner)
      : TComponent(owner), fItems(std::make_unique<TOwnedCollection>(this, TProbeItem::StaticClass())) {
    fItems->Add();
    fItems->Add();
  }
  // Every scalar kind the storage handles, two sub-object properties (Fill, Items), three
  // component references and one event.
  static void Publish(Publisher<TProbe>& p) {
    p.Property("Number", &TProbe::number, &TProbe::number);
    p.Property("Small", &TProbe::small, &TProbe::small);
    p.Property("Colour", &TProbe::colour, &TProbe::colour, TypeColor());
    p.Property("Flag", &TProbe::flag, &TProbe::flag);
    p.Property("Kind", &TProbe::kind, &TProbe::kind);
    p.Property("Kinds", &TProbe::kinds, &TProbe::kinds);
    p.Property("Ratio", &TProbe::ratio, &TProbe::ratio);
    p.Property("Label", &TProbe::label, &TProbe::label);
    p.Property("Letter", &TProbe::letter, &TProbe::letter);
    p.Property("Fill", &TProbe::Fill);
    p.Property("Items", &TProbe::Items);
    // The three references have identical code, each with its own field, so a test can store one,
    // leave another and check them separately.
    p.Property("Link", &TProbe::Link, &TProbe::SetLink);
    p.Property("OtherLink", &TProbe::OtherLink, &TProbe::SetOtherLink);
    p.Property("NoLink", &TProbe::NoLink, &TProbe::SetNoLink);
    p.Event("OnChange", &TProbe::OnChange);
  }
  TProbeFill* Fill() const { return fFill.get(); }
  TOwnedCollection* Items() const { return fItems.get(); }
  // The static_cast relies on the collection having been made for TProbeItem; the index is not
  // checked here.
  TProbeItem* Item(int i) const { return static_cast<TProbeItem*>(fItems->Items(i)); }
  TComponent* Link() const { return fLink; }
  // The setter only stores the pointer; nothing in this class clears it when the linked component
  // goes away.
  void SetLink(TComponent* c) { fLink = c; }
  TComponent* OtherLink() const { return fOtherLink; }
  void SetOtherLink(TComponent* c) { fOtherLink = c; }
  TComponent* NoLink() const { return fNoLink; }
  void SetNoLink(TComponent* c) { fNoLink = c; }

  // All values start at zero, false or empty except colour, which starts at clWindow.
  int number = 0;
  unsigned char small = 0;
  TColor colour = clWindow;
  bool flag = false;
  TProbeKind kind = pkNone;
  TProbeKinds kinds;
  double ratio = 0;
  std::string label;
  char letter = 0;
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TProbeFill> fFill = std::make_unique<TProbeFill>();
  std::unique_ptr<TOwnedCollection> fItems;
  TComponent* fLink = nullptr;
  TComponent* fOtherLink = nullptr;
  TComponent* fNoLink = nullptr;
};

// The fields are published with Field, not Property, under the names the storage uses to find
// them; all start null until something assigns them.
class TStorageForm : public TForm {
  OSTWICK_CLASS(TStorageForm, TForm)

 public:
  using TForm::TForm;
  static void Publish(Publisher<TStorageForm>& p) {
    p.Field("Memo1", &TStorageForm::Memo1);
    p.Field("Edit1", &TStorageForm::Edit1);
    p.Field("Edit2", &TStorageForm::Edit2);
    p.Field("Probe1", &TStorageForm::Probe1);
    p.Field("FormStorage1", &TStorageForm::FormStorage1);
  }
  TMemo* Memo1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TProbe* Probe1 = nullptr;
  TFormStorage* FormStorage1 = nullptr;
};
