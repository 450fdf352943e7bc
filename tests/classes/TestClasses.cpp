/*
 * Implements the test classes that the component, property and form-resource tests work with. Each
 * Publish call registers properties with their defaults, events, form fields and handler methods,
 * which the readers and writers then use by name. DefineProperties adds the unpublished Data and
 * Extra values, each stored only when non-empty. Controls and panels keep their parent link in
 * both directions, and the destructors unwind it, while TTestButton's Link relies on free
 * notifications so it never outlives its target. List items join their container as they are read,
 * and RegisterTestClasses makes all these classes findable by name.
 */
#include "tests/classes/TestClasses.h"

#include <algorithm>

void TTestFont::Publish(Publisher<TTestFont>& p) {
  // A value equal to its Default is not written. Color goes through TypeColor, so it reads and
  // writes colour names.
  p.Property("Name", &TTestFont::Name, &TTestFont::SetName).Default("MS Sans Serif");
  p.Property("Height", &TTestFont::Height, &TTestFont::SetHeight).Default(-11);
  p.Property("Style", &TTestFont::style, &TTestFont::style).Default(TTestFontStyles{});
  p.Property("Color", &TTestFont::color, &TTestFont::color, TypeColor()).Default(TColor(0x80000008));
}

// Copies all four fields from another font; any other source is handed to TPersistent::Assign.
void TTestFont::Assign(const TPersistent* source) {
  if (const auto* other = ClassCast<TTestFont>(const_cast<TPersistent*>(source))) {
    name = other->name;
    height = other->height;
    style = other->style;
    color = other->color;
    return;
  }
  TPersistent::Assign(source);
}

// The reader sizes the buffer from the stream before filling it. The last argument stores Data
// only when bytes is non-empty, so an empty picture writes nothing.
void TTestPicture::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data",
      [this](TStream& s) {
        bytes.resize(static_cast<std::size_t>(s.Size()));
        s.ReadBuffer(bytes.data(), s.Size());
      },
      [this](TStream& s) { s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())); },
      !bytes.empty());
}

void TTestItem::Publish(Publisher<TTestItem>& p) {
  p.Property("Caption", &TTestItem::caption, &TTestItem::caption);
  p.Property("Value", &TTestItem::value, &TTestItem::value).Default(0);
}

void TTestItem::Assign(const TPersistent* source) {
  if (const auto* other = ClassCast<TTestItem>(const_cast<TPersistent*>(source))) {
    caption = other->caption;
    value = other->value;
    return;
  }
  TCollectionItem::Assign(source);
}

// Leaves the parent panel so that its children list does not keep a pointer to a destroyed
// control.
TTestControl::~TTestControl() {
  SetParentPanel(nullptr);
}

void TTestControl::Publish(Publisher<TTestControl>& p) {
  p.Property("Left", &TTestControl::left, &TTestControl::left).Default(0);
  p.Property("Top", &TTestControl::top, &TTestControl::top).Default(0);
}

// Removes the control from the old parent's list before adding it to the new one. Setting the same
// parent again moves it to the end, and null only detaches it.
void TTestControl::SetParentPanel(TTestPanel* parent) {
  if (fParent != nullptr) {
    auto& list = fParent->children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  fParent = parent;
  if (fParent != nullptr) {
    fParent->children.push_back(this);
  }
}

TComponent* TTestControl::GetParentComponent() const {
  return fParent;
}

// ClassCast gives null for anything that is not a panel, so such a parent detaches the control.
void TTestControl::SetParentComponent(TComponent* parent) {
  SetParentPanel(ClassCast<TTestPanel>(parent));
}

// Each SetParentPanel call erases the last child from this list, so the loop empties it one
// element at a time.
TTestPanel::~TTestPanel() {
  while (!children.empty()) {
    children.back()->SetParentPanel(nullptr);
  }
}

void TTestPanel::Publish(Publisher<TTestPanel>& p) {
  p.Property("Caption", &TTestPanel::caption, &TTestPanel::caption);
  p.Property("Color", &TTestPanel::color, &TTestPanel::color, TypeColor()).Default(TColor(0x8000000F));
}

// Only children owned by root are written under the panel.
void TTestPanel::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TTestControl* c : children) {
    if (c->Owner() == root) {
      proc(c);
    }
  }
}

// The sub-objects are created up front, so Font(), Picture(), Lines() and Items() are never null.
// Naming the collection "Items" gives item name paths such as "Button1.Items[1]".
TTestButton::TTestButton(TComponent* owner)
    : TTestControl(owner),
      fFont(std::make_unique<TTestFont>()),
      fPicture(std::make_unique<TTestPicture>()),
      fLines(std::make_unique<TStringList>()),
      fItems(std::make_unique<TOwnedCollection>(this, TTestItem::StaticClass())) {
  fItems->SetPropName("Items");
}

// Unregisters from the linked component's free-notification list before this button goes.
TTestButton::~TTestButton() {
  SetLink(nullptr);
}

void TTestButton::Publish(Publisher<TTestButton>& p) {
  p.Property("Caption", &TTestButton::caption, &TTestButton::caption);
  p.Property("Enabled", &TTestButton::enabled, &TTestButton::enabled).Default(true);
  p.Property("Kind", &TTestButton::kind, &TTestButton::kind).Default(bkPlain);
  p.Property("Ratio", &TTestButton::ratio, &TTestButton::ratio);
  p.Property("Scale", &TTestButton::scale, &TTestButton::scale).Default(1.0f);
  p.Property("Accel", &TTestButton::accel, &TTestButton::accel).Default('A');
  p.Property("Level", &TTestButton::level, &TTestButton::level).Default(0);
  p.Property("Width", &TTestButton::width, &TTestButton::width).Default(75);
  p.Property("Big", &TTestButton::big, &TTestButton::big).Default(0);
  p.Property("Font", &TTestButton::Font);
  p.Property("Picture", &TTestButton::Picture);
  p.Property("Lines", &TTestButton::Lines);
  p.Property("Items", &TTestButton::Items);
  p.Property("Link", &TTestButton::Link, &TTestButton::SetLink);
  p.Event("OnClick", &TTestButton::OnClick);
}

// Extra is written as an integer list. Reading clears it first, so a read replaces the old values
// instead of appending to them.
void TTestButton::DefineProperties(TFiler& filer) {
  TTestControl::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data",
      [this](TStream& s) {
        data.resize(static_cast<std::size_t>(s.Size()));
        s.ReadBuffer(data.data(), s.Size());
      },
      [this](TStream& s) { s.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())); },
      !data.empty());
  filer.DefineProperty(
      "Extra",
      [this](TReader& r) {
        extra.clear();
        r.ReadListBegin();
        while (!r.EndOfList()) {
          extra.push_back(r.ReadInteger());
        }
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int v : extra) {
          w.WriteInteger(v);
        }
        w.WriteListEnd();
      },
      !extra.empty());
}

// Records the state at Loaded time for the tests, then calls the base.
void TTestButton::Loaded() {
  ++loadedCalls;
  loadingInLoaded = ComponentState().Contains(csLoading);
  readingInLoaded = ComponentState().Contains(csReading);
  linkInLoaded = fLink;
  TTestControl::Loaded();
}

// Clears the link when its target is removed, so Link() never returns a freed component.
void TTestButton::Notification(TComponent* component, TOperation operation) {
  TTestControl::Notification(component, operation);
  if (operation == opRemove && component == fLink) {
    fLink = nullptr;
  }
}

// Moves the free-notification registration from the old target to the new one.
void TTestButton::SetLink(TComponent* link) {
  if (fLink != nullptr) {
    fLink->RemoveFreeNotification(this);
  }
  fLink = link;
  if (fLink != nullptr) {
    fLink->FreeNotification(this);
  }
}

void TTestTimer::Publish(Publisher<TTestTimer>& p) {
  p.Property("Interval", &TTestTimer::interval, &TTestTimer::interval).Default(1000);
  p.Property("Enabled", &TTestTimer::enabled, &TTestTimer::enabled).Default(true);
  p.Event("OnTimer", &TTestTimer::OnTimer);
  p.Event("OnFinished", &TTestTimer::OnFinished);
  p.Event("OnQuery", &TTestTimer::OnQuery);
}

// Writes every item, whatever the root.
void TTestContainer::GetChildren(const TGetChildProc& proc, TComponent* /*root*/) {
  for (TTestListItem* item : items) {
    proc(item);
  }
}

// Removes the item from its container so the container's list holds no freed item.
TTestListItem::~TTestListItem() {
  if (list != nullptr) {
    auto& v = list->items;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void TTestListItem::Publish(Publisher<TTestListItem>& p) {
  p.Property("Ident", &TTestListItem::ident, &TTestListItem::ident).Default(0);
}

// Joins the container given by reader.Parent() before the base reads the item's properties. Under
// any other parent, list stays null.
void TTestListItem::ReadState(TReader& reader) {
  if (auto* container = ClassCast<TTestContainer>(reader.Parent())) {
    list = container;
    container->items.push_back(this);
  }
  TComponent::ReadState(reader);
}

void TTestForm::Publish(Publisher<TTestForm>& p) {
  p.Property("Caption", &TTestForm::caption, &TTestForm::caption);
  p.Property("ClientWidth", &TTestForm::clientWidth, &TTestForm::clientWidth).Default(0);
  p.Field("Panel1", &TTestForm::Panel1);
  p.Field("Button1", &TTestForm::Button1);
  p.Field("Timer1", &TTestForm::Timer1);
  p.Method("Button1Click", &TTestForm::Button1Click);
  p.Method("Timer1Timer", &TTestForm::Timer1Timer);
  p.Method("ProcessFinished", &TTestForm::ProcessFinished);
  p.Method("QueryHandled", &TTestForm::QueryHandled);
}

// Writes only components with no parent component directly under the form; controls inside a panel
// are written through that panel's GetChildren.
void TTestForm::GetChildren(const TGetChildProc& proc, TComponent* /*root*/) {
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (c->GetParentComponent() == nullptr) {
      proc(c);
    }
  }
}

void TTestForm::Loaded() {
  ++loadedCalls;
  TComponent::Loaded();
}

// Safe to call more than once: registering the same class again does nothing.
void RegisterTestClasses() {
  RegisterClass<TTestPanel>();
  RegisterClass<TTestButton>();
  RegisterClass<TTestTimer>();
  RegisterClass<TTestForm>();
  RegisterClass<TTestContainer>();
  RegisterClass<TTestListItem>();
}
