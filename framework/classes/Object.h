// The root of the class tree and the class registry. Every class of the framework describes itself with a
// ClassInfo (its name, its parent, how to create an instance, its published properties, handler methods
// and component fields), so that ClassName, InheritsFrom and creating classes by name need no C++
// run-time type information. A class declares itself with OSTWICK_CLASS(Name, Parent) in its body.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/rtl/Exception.h"

class TObject;
class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;
class PropInfo;
class MethodInfo;
class FieldInfo;
class ClassInfo;

// Class-registry and streaming failures.
OSTWICK_EXCEPTION_CLASS(EFilerError, EStreamError);
OSTWICK_EXCEPTION_CLASS(EClassNotFound, EFilerError);
OSTWICK_EXCEPTION_CLASS(EComponentError, Exception);
OSTWICK_EXCEPTION_CLASS(EPropertyError, Exception);
OSTWICK_EXCEPTION_CLASS(EParserError, Exception);

// What a class is: name, parent, constructors, and (filled once, on first use) its published members.
class ClassInfo {
 public:
  using PublishFn = void (*)(ClassInfo&);
  using ComponentFactory = TComponent* (*)(TComponent* owner);
  using ItemFactory = TCollectionItem* (*)(TCollection* collection);
  using ObjectFactory = TObject* (*)();

  ClassInfo(const char* name, const ClassInfo* parent, PublishFn publish, ComponentFactory componentFactory,
            ItemFactory itemFactory, ObjectFactory objectFactory);
  ~ClassInfo();
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& Name() const { return fName; }
  const ClassInfo* Parent() const { return fParent; }
  // True for this class and every class derived from it.
  bool InheritsFrom(const ClassInfo& ancestor) const;

  // Constructors by kind; null when the class cannot be made that way (abstract, or another kind).
  ComponentFactory CreateComponentFn() const { return fComponentFactory; }
  ItemFactory CreateItemFn() const { return fItemFactory; }
  ObjectFactory CreateObjectFn() const { return fObjectFactory; }

  // The members this class itself publishes, in registration order (ancestors' are not included).
  const std::vector<std::unique_ptr<PropInfo>>& OwnProperties() const;
  const std::vector<std::unique_ptr<MethodInfo>>& OwnMethods() const;
  const std::vector<std::unique_ptr<FieldInfo>>& OwnFields() const;

  // Used by Publisher while the class registers its members.
  PropInfo& AddProperty(std::unique_ptr<PropInfo> prop);
  void AddMethod(std::unique_ptr<MethodInfo> method);
  void AddField(std::unique_ptr<FieldInfo> field);

 private:
  void EnsurePublished() const;

  std::string fName;
  const ClassInfo* fParent;
  PublishFn fPublish;
  ComponentFactory fComponentFactory;
  ItemFactory fItemFactory;
  ObjectFactory fObjectFactory;
  mutable std::once_flag fPublishOnce;
  std::vector<std::unique_ptr<PropInfo>> fProperties;
  std::vector<std::unique_ptr<MethodInfo>> fMethods;
  std::vector<std::unique_ptr<FieldInfo>> fFields;
};

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const ClassInfo& StaticClass();
  virtual const ClassInfo& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().Name(); }
  const ClassInfo* ClassParent() const { return ClassType().Parent(); }
  bool InheritsFrom(const ClassInfo& ancestor) const { return ClassType().InheritsFrom(ancestor); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  // Runs BeforeDestruction, then deletes the object (made with new).
  void Free();
  // Called by Free while the whole object still exists.
  virtual void BeforeDestruction() {}
};

// Casts to T when obj is a T (by the class registry), else null.
template <class T>
T* ClassCast(TObject* obj) {
  return (obj != nullptr && obj->Is<T>()) ? static_cast<T*>(obj) : nullptr;
}

// The registry of classes by name (names compare without regard to ASCII case). Registering the same
// class again does nothing; another class under a registered name raises EFilerError.
void RegisterClass(const ClassInfo& cls);
template <class T>
void RegisterClass() {
  RegisterClass(T::StaticClass());
}
void UnRegisterClass(const ClassInfo& cls);
// The class registered under name, or null.
const ClassInfo* GetClass(std::string_view name);
// The same, raising EClassNotFound("Class %s not found").
const ClassInfo& FindClass(std::string_view name);

namespace ostwick_detail {

template <class T>
void Publish(ClassInfo& info);

template <class T>
TComponent* MakeComponent(TComponent* owner) {
  return new T(owner);
}
template <class T>
TCollectionItem* MakeItem(TCollection* collection) {
  return new T(collection);
}
template <class T>
TObject* MakeObject() {
  return new T();
}

template <class T, class Parent>
const ClassInfo& MakeClassInfo(const char* name) {
  ClassInfo::ComponentFactory component = nullptr;
  ClassInfo::ItemFactory item = nullptr;
  ClassInfo::ObjectFactory object = nullptr;
  if constexpr (!std::is_abstract_v<T>) {
    if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_constructible_v<T, TCollection*>) {
      component = &MakeComponent<T>;
    } else if constexpr (std::is_constructible_v<T, TCollection*> &&
                         !std::is_constructible_v<T, TComponent*>) {
      item = &MakeItem<T>;
    }
    if constexpr (std::is_default_constructible_v<T>) {
      object = &MakeObject<T>;
    }
  }
  static const ClassInfo info(name, &Parent::StaticClass(), &Publish<T>, component, item, object);
  return info;
}

}  // namespace ostwick_detail

// Declares the class Name, derived from Parent, to the class registry. Put it first in the class body.
// A class publishes members by defining `static void Publish(Publisher<Name>& p)` (Properties.h).
#define OSTWICK_CLASS(Name, Parent)                              \
 public:                                                         \
  using inherited = Parent;                                      \
  static const ClassInfo& StaticClass() {                        \
    return ::ostwick_detail::MakeClassInfo<Name, Parent>(#Name); \
  }                                                              \
  const ClassInfo& ClassType() const override {                  \
    return StaticClass();                                        \
  }                                                              \
                                                                 \
 private:
