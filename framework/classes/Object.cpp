/*
 * Implements ClassInfo class descriptions and a process-wide registry that maps class names to
 * them. A ClassInfo publishes its members lazily: the first call to any Own* accessor runs the
 * class's publish function once, and that function fills the member lists through AddProperty,
 * AddMethod and AddField. The registry holds ClassInfo addresses without owning them, guards them
 * with one mutex, and keys them by the upper-cased name.
 */
#include "framework/classes/Object.h"

#include <map>
#include <mutex>

#include "framework/classes/Properties.h"
#include "framework/rtl/SysUtils.h"

ClassInfo::ClassInfo(const char* name, const ClassInfo* parent, PublishFn publish,
                     ComponentFactory componentFactory, ItemFactory itemFactory, ObjectFactory objectFactory)
    : fName(name),
      fParent(parent),
      fPublish(publish),
      fComponentFactory(componentFactory),
      fItemFactory(itemFactory),
      fObjectFactory(objectFactory) {}

ClassInfo::~ClassInfo() = default;

// Walks the parent chain starting at this class and compares addresses, so a class inherits from
// itself and class identity means the same ClassInfo object.
bool ClassInfo::InheritsFrom(const ClassInfo& ancestor) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->fParent) {
    if (c == &ancestor) {
      return true;
    }
  }
  return false;
}

void ClassInfo::EnsurePublished() const {
  // call_once makes concurrent first callers wait while the publish function runs exactly once.
  // const_cast is needed because the accessors are const but publishing fills the lists. A null
  // publish function, as TObject has, leaves the lists empty.
  std::call_once(fPublishOnce, [this] {
    if (fPublish != nullptr) {
      fPublish(const_cast<ClassInfo&>(*this));
    }
  });
}

const std::vector<std::unique_ptr<PropInfo>>& ClassInfo::OwnProperties() const {
  EnsurePublished();
  return fProperties;
}

const std::vector<std::unique_ptr<MethodInfo>>& ClassInfo::OwnMethods() const {
  EnsurePublished();
  return fMethods;
}

const std::vector<std::unique_ptr<FieldInfo>>& ClassInfo::OwnFields() const {
  EnsurePublished();
  return fFields;
}

PropInfo& ClassInfo::AddProperty(std::unique_ptr<PropInfo> prop) {
  fProperties.push_back(std::move(prop));
  // The members are held by unique_ptr, so the returned reference stays valid as the vector grows,
  // and the caller can keep configuring the property.
  return *fProperties.back();
}

void ClassInfo::AddMethod(std::unique_ptr<MethodInfo> method) {
  fMethods.push_back(std::move(method));
}

void ClassInfo::AddField(std::unique_ptr<FieldInfo> field) {
  fFields.push_back(std::move(field));
}

const ClassInfo& TObject::StaticClass() {
  // The root: its null parent ends every InheritsFrom walk, and it has no factories.
  static const ClassInfo info("TObject", nullptr, nullptr, nullptr, nullptr, nullptr);
  return info;
}

void TObject::Free() {
  // Runs while the object still has its most-derived type, before delete; the object must have
  // been created with new.
  BeforeDestruction();
  delete this;
}

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, const ClassInfo*> classes;  // key: upper-case name
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterClass(const ClassInfo& cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // emplace never replaces an entry. Registering the same ClassInfo again does nothing, while a
  // different ClassInfo under an equal upper-cased name throws.
  auto [it, inserted] = r.classes.emplace(UpperCase(cls.Name()), &cls);
  if (!inserted && it->second != &cls) {
    throw EFilerError("A class named " + cls.Name() + " already exists");
  }
}

void UnRegisterClass(const ClassInfo& cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.classes.find(UpperCase(cls.Name()));
  // An entry is removed only when it points to this very ClassInfo.
  if (it != r.classes.end() && it->second == &cls) {
    r.classes.erase(it);
  }
}

const ClassInfo* GetClass(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.classes.find(UpperCase(std::string(name)));
  return it == r.classes.end() ? nullptr : it->second;
}

const ClassInfo& FindClass(std::string_view name) {
  const ClassInfo* cls = GetClass(name);
  if (cls == nullptr) {
    throw EClassNotFound("Class " + std::string(name) + " not found");
  }
  return *cls;
}
