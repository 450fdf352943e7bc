// Small component classes that exercise every kind of published property, ownership, parents and
// DefineProperties; shared by the tests and the form-resource fuzz target.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/classes/Collection.h"
#include "framework/classes/Component.h"
#include "framework/classes/FormResource.h"

OSTWICK_ENUM(TTestFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TTestFontStyles = TSet<TTestFontStyle>;
OSTWICK_ENUM(TTestKind, bkPlain, bkRaised, bkSunken)

// A font-like sub-object.
class TTestFont : public TPersistent {
  OSTWICK_CLASS(TTestFont, TPersistent)

 public:
  static void Publish(Publisher<TTestFont>& p);
  void Assign(const TPersistent* source) override;

  std::string name = "MS Sans Serif";
  int height = -11;
  TTestFontStyles style;
  TColor color = 0x80000008;  // clWindowText
  int changes = 0;

  const std::string& Name() const { return name; }
  void SetName(const std::string& v) { name = v, ++changes; }
  int Height() const { return height; }
  void SetHeight(int v) { height = v, ++changes; }
};

// A picture-like sub-object whose only content is binary data of its own (DefineProperties).
class TTestPicture : public TPersistent {
  OSTWICK_CLASS(TTestPicture, TPersistent)

 public:
  void DefineProperties(TFiler& filer) override;
  std::string bytes;
};

class TTestItem : public TCollectionItem {
  OSTWICK_CLASS(TTestItem, TCollectionItem)

 public:
  using TCollectionItem::TCollectionItem;
  static void Publish(Publisher<TTestItem>& p);
  void Assign(const TPersistent* source) override;

  std::string caption;
  int value = 0;
};

// Base of the parented test components: a parent besides the owner, as controls have.
class TTestPanel;
class TTestControl : public TComponent {
  OSTWICK_CLASS(TTestControl, TComponent)

 public:
  using TComponent::TComponent;
  ~TTestControl() override;
  static void Publish(Publisher<TTestControl>& p);

  TTestPanel* ParentPanel() const { return fParent; }
  void SetParentPanel(TTestPanel* parent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

  int left = 0;
  int top = 0;

 private:
  TTestPanel* fParent = nullptr;
};

class TTestPanel : public TTestControl {
  OSTWICK_CLASS(TTestPanel, TTestControl)

 public:
  using TTestControl::TTestControl;
  ~TTestPanel() override;
  static void Publish(Publisher<TTestPanel>& p);
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

  std::vector<TTestControl*> children;
  std::string caption;
  TColor color = static_cast<TColor>(0x8000000F);  // clBtnFace
};

class TTestButton : public TTestControl {
  OSTWICK_CLASS(TTestButton, TTestControl)

 public:
  explicit TTestButton(TComponent* owner);
  ~TTestButton() override;
  static void Publish(Publisher<TTestButton>& p);
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  TTestFont* Font() const { return fFont.get(); }
  TTestPicture* Picture() const { return fPicture.get(); }
  TStringList* Lines() const { return fLines.get(); }
  TOwnedCollection* Items() const { return fItems.get(); }
  TComponent* Link() const { return fLink; }
  void SetLink(TComponent* link);

  std::string caption;
  bool enabled = true;
  TTestKind kind = bkPlain;
  double ratio = 0;
  float scale = 1;
  char accel = 'A';
  std::uint8_t level = 0;
  std::uint16_t width = 75;
  std::int64_t big = 0;
  std::function<void(TObject* sender)> OnClick;
  std::string data;        // binary, through DefineProperties "Data"
  std::vector<int> extra;  // a list of integers, through DefineProperties "Extra"
  int loadedCalls = 0;
  bool loadingInLoaded = false;
  bool readingInLoaded = false;
  TComponent* linkInLoaded = nullptr;

 private:
  std::unique_ptr<TTestFont> fFont;
  std::unique_ptr<TTestPicture> fPicture;
  std::unique_ptr<TStringList> fLines;
  std::unique_ptr<TOwnedCollection> fItems;
  TComponent* fLink = nullptr;
};

class TTestTimer : public TComponent {
  OSTWICK_CLASS(TTestTimer, TComponent)

 public:
  using TComponent::TComponent;
  static void Publish(Publisher<TTestTimer>& p);

  std::uint32_t interval = 1000;
  bool enabled = true;
  std::function<void(TObject* sender)> OnTimer;
  std::function<void(TObject* sender, int exitCode)> OnFinished;
  std::function<void(bool& handled)> OnQuery;
};

// A list component whose items are its own components, written and read as its children.
class TTestListItem;
class TTestContainer : public TComponent {
  OSTWICK_CLASS(TTestContainer, TComponent)

 public:
  using TComponent::TComponent;
  // The items reach back into this list while they go, so they go while the list is whole.
  ~TTestContainer() override { DestroyComponents(); }
  TComponent* GetChildOwner() override { return this; }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

  std::vector<TTestListItem*> items;
};

class TTestListItem : public TComponent {
  OSTWICK_CLASS(TTestListItem, TComponent)

 public:
  using TComponent::TComponent;
  ~TTestListItem() override;
  static void Publish(Publisher<TTestListItem>& p);
  // Joins the container it is read in, before its properties are read.
  void ReadState(TReader& reader) override;

  int ident = 0;
  TTestContainer* list = nullptr;
};

// A form-like root: its fields name the classes it holds, its handler methods are bound by name, and it
// writes its own components that have no parent panel.
class TTestForm : public TComponent {
  OSTWICK_CLASS(TTestForm, TComponent)

 public:
  explicit TTestForm(TComponent* owner) : TComponent(owner) {}
  ~TTestForm() override { DestroyComponents(); }
  static void Publish(Publisher<TTestForm>& p);
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void Loaded() override;

  void Button1Click(TObject* sender) { clicks.push_back(sender); }
  void Timer1Timer(TObject* /*sender*/) { ++ticks; }
  void ProcessFinished(TObject* /*sender*/, int exitCode) { lastExitCode = exitCode; }
  void QueryHandled(bool& handled) { handled = true; }

  TTestPanel* Panel1 = nullptr;
  TTestButton* Button1 = nullptr;
  TTestTimer* Timer1 = nullptr;
  std::string caption;
  int clientWidth = 0;
  std::vector<TObject*> clicks;
  int ticks = 0;
  int lastExitCode = -1;
  int loadedCalls = 0;
};

// Registers the test classes by name (idempotent).
void RegisterTestClasses();
