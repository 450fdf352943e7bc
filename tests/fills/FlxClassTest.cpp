// The library's base classes: change notification under the update lock, the one-instance rule and its
// error text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/fills/flxclass.h"
#include "framework/controls/Forms.h"

namespace {

// One step of a lock scenario: B = BeginUpdate, C = Change, E = EndUpdate(false), N = EndUpdate(true).
struct LockCase {
  const char* steps;
  int notifications;
};

const LockCase kLockCases[] = {
    {"C", 1},       // unlocked: every change notifies
    {"BC", 0},      // locked: nothing
    {"BCE", 0},     // EndUpdate(false) does not replay
    {"BCCN", 1},    // EndUpdate(true): once
    {"BBCEC", 1},   // a nested BeginUpdate ends at the first EndUpdate
    {"BN", 1},      // EndUpdate(true) notifies even without a change
    {"BCECBN", 2},  // unlocked again between the brackets
};

template <class T>
int RunLockCase(T& object, const char* steps) {
  int count = 0;
  TObject* sender = nullptr;
  object.OnChange = [&](TObject* s) {
    ++count;
    sender = s;
  };
  for (const char* p = steps; *p != '\0'; ++p) {
    switch (*p) {
      case 'B':
        object.BeginUpdate();
        break;
      case 'C':
        object.Change();
        break;
      case 'E':
        object.EndUpdate(false);
        break;
      case 'N':
        object.EndUpdate(true);
        break;
    }
  }
  if (count > 0) {
    EXPECT_EQ(sender, &object) << "the object is the sender";
  }
  return count;
}

TEST(FlxClass, UpdateLockOfObjectsAndComponents) {
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.steps);
    TFlxObject object;
    EXPECT_EQ(RunLockCase(object, c.steps), c.notifications);
    TFlxComponent component(nullptr);
    EXPECT_EQ(RunLockCase(component, c.steps), c.notifications);
  }
  TFlxObject object;
  int count = 0;
  object.OnChange = [&](TObject*) { ++count; };
  object.Changed(nullptr);
  EXPECT_EQ(count, 1) << "Changed is the handler owners bind nested objects to";
}

TEST(FlxClass, OneInstanceErrorNamesTheClass) {
  FlxEOneInstError e("TFlxForm");
  EXPECT_EQ(e.Message(), "TFlxForm:\rInvalid owner (<>TForm) or second instance on a form");
  EXPECT_STREQ(e.ClassName(), "FlxEOneInstError");
}

TEST(FlxClass, SingleInstanceRule) {
  TForm* form = new TForm(nullptr);
  TComponent plain(nullptr);
  const ClassInfo* cls = &TFlxComponent::StaticClass();
  EXPECT_TRUE(CheckSingleInstance(nullptr, cls, true)) << "no owner";
  EXPECT_TRUE(CheckSingleInstance(&plain, cls, true)) << "an owner that is no form (no data modules here)";
  EXPECT_FALSE(CheckSingleInstance(form, nullptr, false)) << "no class";
  EXPECT_FALSE(CheckSingleInstance(form, cls, false)) << "none yet";
  new TFlxComponent(form);
  EXPECT_FALSE(CheckSingleInstance(form, cls, false)) << "one";
  new TComponent(form);
  EXPECT_FALSE(CheckSingleInstance(form, cls, false)) << "other classes do not count";
  new TFlxComponent(form);
  EXPECT_TRUE(CheckSingleInstance(form, cls, false)) << "a second one";
  form->Free();
}

}  // namespace
