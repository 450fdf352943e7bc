// Ownership, names, notifications and the class registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/classes/TestClasses.h"

namespace {

// Records what it is told and what happens to it.
class TProbe : public TComponent {
  // TProbe logs its own destruction and the notifications it receives into a shared vector, and
  // tracks one other component through ref, so the tests can check the order in which ownership
  // and notifications happen.
  OSTWICK_CLASS(TProbe, TComponent)

 public:
  // The log is optional: a probe built without one records nothing but still clears ref on
  // removal.
  TProbe(TComponent* owner, std::vector<std::string>* log = nullptr) : TComponent(owner), fLog(log) {}
  ~TProbe() override {
    if (fLog != nullptr) {
      // Name() is still readable here because this destructor body runs before the base class
      // tears down, and the csDestroying flag shows whether the owner or Free had marked the
      // component before deleting it.
      fLog->push_back("free " + Name() + (ComponentState().Contains(csDestroying) ? " destroying" : ""));
    }
  }
  // The base is called first so TComponent's own handling runs before the log. Notifications about
  // the probe itself are not logged, and ref is cleared on removal so that it never points at a
  // component that is already gone.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (fLog != nullptr && component != this) {
      fLog->push_back(Name() + (operation == opInsert ? " insert " : " remove ") + component->Name());
    }
    if (operation == opRemove && component == ref) {
      ref = nullptr;
    }
  }
  // Public so tests can aim it at a sibling or, with FreeNotification, at a component under
  // another owner.
  TComponent* ref = nullptr;

 private:
  std::vector<std::string>* fLog;
};

// Creates the probe under owner, which may be null, and then names it. If SetName throws, the
// unnamed probe already exists and stays with its owner.
TProbe* NamedProbe(TComponent* owner, const std::string& name, std::vector<std::string>* log = nullptr) {
  auto* p = new TProbe(owner, log);
  p->SetName(name);
  return p;
}

// Inserting B notifies the sibling A, so the log holds entries before the clear. The expected
// order is B then A, the last inserted first, and A1 comes after A because A's destructor body
// runs before A's own components are freed.
TEST(Component, OwnerFreesItsComponentsLastFirstAndTheirOwnedOnes) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  TProbe* a = NamedProbe(owner, "A", &log);
  NamedProbe(owner, "B", &log);
  NamedProbe(a, "A1", &log);
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(a->Owner(), owner);
  // Drops the insertion notices logged while the tree was built, leaving only what Free produces.
  log.clear();
  owner->Free();
  // Nobody asked for free notifications: the owned components simply go, each while marked destroying
  // (A's own destructor runs before the components A owns go).
  EXPECT_EQ(log, (std::vector<std::string>{"free B destroying", "free A destroying", "free A1 destroying"}));
}

// The sibling A hears about B's removal only after B's destructor body has logged. Through ref,
// this shows that a sibling is told without asking for a free notification.
TEST(Component, FreeingOneComponentNotifiesItsSiblingsAndLeavesTheOwner) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  TProbe* a = NamedProbe(&owner, "A", &log);
  TProbe* b = NamedProbe(&owner, "B", &log);
  a->ref = b;
  log.clear();
  b->Free();
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(a->ref, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"free B destroying", "A remove B"}));
  // Only index 0 remains, so index 1 is out of range.
  EXPECT_THROW(owner.Components(1), EListError);
}

TEST(Component, InsertionIsNotifiedToTheSiblings) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  NamedProbe(&owner, "A", &log);
  // Built without an owner, so nobody is told about B until InsertComponent adds it and notifies
  // the components already there.
  auto* b = new TProbe(nullptr);
  b->SetName("B");
  owner.InsertComponent(b);
  EXPECT_EQ(log, (std::vector<std::string>{"A insert B"}));
  EXPECT_EQ(b->Owner(), &owner);
}

TEST(Component, FreeNotificationCrossesOwnersBothWays) {
  std::vector<std::string> log;
  TComponent ownerA(nullptr);
  TComponent ownerB(nullptr);
  TProbe* watcher = NamedProbe(&ownerA, "Watcher", &log);
  TProbe* target = NamedProbe(&ownerB, "Target", &log);
  watcher->ref = target;
  // The watcher and target have different owners, so the watcher hears of Target's removal only
  // because of this registration.
  target->FreeNotification(watcher);
  log.clear();
  target->Free();
  EXPECT_EQ(watcher->ref, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"free Target destroying", "Watcher remove Target"}));

  // The watcher going first unregisters itself: the target later tells nobody.
  TProbe* target2 = NamedProbe(&ownerB, "Target2", &log);
  target2->FreeNotification(watcher);
  // Freeing the watcher removes it from target2's notification list, so target2's later Free has
  // nobody left to tell.
  watcher->Free();
  log.clear();
  target2->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"free Target2 destroying"}));
}

// The expected log puts the watcher's removal notice before any destructor runs, so freeing the
// owner sends the requested free notifications before it frees the components, and still frees the
// last inserted first.
TEST(Component, OwnerDestructionTellsThoseWhoAskedAboutSiblings) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  TProbe* watcher = NamedProbe(owner, "Watcher", &log);
  TProbe* target = NamedProbe(owner, "Target", &log);
  watcher->ref = target;
  target->FreeNotification(watcher);
  log.clear();
  owner->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"Watcher remove Target", "free Target destroying",
                                           "free Watcher destroying"}));
}

// SetName refuses a name that a sibling already has, ignoring case, and a refused name leaves the
// old one in place (here the empty name). A component may rename itself to its own name in a
// different case, and FindComponent also ignores case.
TEST(Component, NamesAreIdentifiersUniqueAmongSiblingsIgnoringCase) {
  TComponent owner(nullptr);
  TComponent other(nullptr);
  TProbe* a = NamedProbe(&owner, "Button1");
  auto* b = new TProbe(&owner);
  try {
    b->SetName("BUTTON1");
    FAIL() << "duplicate accepted";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "A component named BUTTON1 already exists");
  }
  EXPECT_EQ(b->Name(), "");
  NamedProbe(&other, "Button1");  // another owner: fine
  a->SetName("button1");          // the same name in another case: fine
  EXPECT_EQ(owner.FindComponent("BUTTON1"), a);

  // The cases cover a leading digit, a space, a hyphen and a non-ASCII letter; "_ok2" below shows
  // that an underscore start and later digits are accepted.
  for (const char* bad : {"1abc", "a b", "a-b", "é"}) {
    try {
      b->SetName(bad);
      FAIL() << bad;
    } catch (const EComponentError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid component name");
    }
  }
  b->SetName("_ok2");
  EXPECT_EQ(b->Name(), "_ok2");

  // A named component moved into an owner that has the name already is refused.
  auto* stray = NamedProbe(nullptr, "Button1");
  EXPECT_THROW(owner.InsertComponent(stray), EComponentError);
  // The refused insertion leaves stray without an owner, so the test must free it itself.
  stray->Free();
}

// The form's published fields follow the names of its components: a field is set while a component
// of the matching class has that name, and it is cleared when the component is renamed or freed.
TEST(Component, OwnerFieldsFollowNamesAndRemovals) {
  TTestForm form(nullptr);
  auto* button = new TTestButton(&form);
  EXPECT_EQ(form.Button1, nullptr);
  button->SetName("Button1");
  EXPECT_EQ(form.Button1, button);
  button->SetName("Other");
  EXPECT_EQ(form.Button1, nullptr);
  button->SetName("Button1");
  // A component of another class does not land in the field.
  auto* timer = new TTestTimer(&form);
  timer->SetName("Panel1");
  EXPECT_EQ(form.Panel1, nullptr);
  button->Free();
  EXPECT_EQ(form.Button1, nullptr);
}

// Moving B to index 0 shifts A up to index 1; the owner's count does not change.
TEST(Component, ComponentIndexMovesWithinTheOwner) {
  TComponent owner(nullptr);
  TProbe* a = NamedProbe(&owner, "A");
  TProbe* b = NamedProbe(&owner, "B");
  EXPECT_EQ(b->ComponentIndex(), 1);
  b->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(owner.Components(1), a);
}

// The designing flag reaches both the components already owned and those inserted later.
TEST(Component, DesigningSpreadsToOwnedComponents) {
  TComponent owner(nullptr);
  TProbe* a = NamedProbe(&owner, "A");
  owner.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  TProbe* b = NamedProbe(&owner, "B");
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
}

// ClassName, ClassParent and InheritsFrom come from the class registry built by OSTWICK_CLASS.
// ClassCast returns null rather than throwing when the class does not match, and the name is the
// same when reached through a TObject pointer.
TEST(ClassRegistry, NamesParentsAndInheritanceWithoutRuntimeTypes) {
  TTestButton button(nullptr);
  EXPECT_EQ(button.ClassName(), "TTestButton");
  EXPECT_EQ(button.ClassParent(), &TTestControl::StaticClass());
  EXPECT_TRUE(button.InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(button.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(button.InheritsFrom(TTestPanel::StaticClass()));
  EXPECT_EQ(ClassCast<TTestPanel>(&button), nullptr);
  EXPECT_EQ(ClassCast<TTestControl>(&button), &button);
  TObject* asObject = &button;
  EXPECT_EQ(asObject->ClassName(), "TTestButton");
}

// Registering the same classes twice is harmless. GetClass looks names up ignoring case and
// returns null for an unknown name, while FindClass raises EClassNotFound instead.
TEST(ClassRegistry, FindsRegisteredClassesAndRefusesClashes) {
  RegisterTestClasses();
  RegisterTestClasses();  // again: nothing happens
  EXPECT_EQ(GetClass("ttestbutton"), &TTestButton::StaticClass());
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  try {
    FindClass("TNoSuchClass");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TNoSuchClass not found");
  }
  // Another class under a registered name.
  static const ClassInfo impostor("TTestButton", &TComponent::StaticClass(), nullptr, nullptr, nullptr,
                                  nullptr);
  // A different ClassInfo under a taken name is refused with EFilerError, and the registered class
  // remains the one found.
  EXPECT_THROW(RegisterClass(impostor), EFilerError);
  EXPECT_EQ(GetClass("TTestButton"), &TTestButton::StaticClass());
}

}  // namespace
