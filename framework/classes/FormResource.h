// Reading components from form resources and writing them back (the text format is in FormText.h).
//
// Reading creates each object by its class name (the root's component fields name their classes; other
// classes must be registered with RegisterClass), owned by the root (or by the enclosing object's
// GetChildOwner), gives it the enclosing object as parent (SetParentComponent, reader.Parent()), sets
// its properties and the values of its DefineProperties readers, and reads its children. Afterwards
// component references are resolved by name, and Loaded is called on the root and then on every component
// read, in the order read. Events are bound to the root's handler methods by name. String-list properties
// are filled through their getter (Clear, then Add), collections through theirs (Clear, then Add and the
// items' properties). Any failure frees the
// components made so far and raises EReadError or EParserError naming the line.
//
// Writing writes the root, its published properties that are stored and not at their default, sub-object
// properties as dotted names, DefineProperties values, and the components GetChildren reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/classes/FormText.h"

// Reads the resource text into root, whose class must be the resource's top class or derive from it.
void ReadComponentResource(TComponent* root, std::string_view text);
// Creates the resource's top object by its registered class, owned by owner, and reads it.
TComponent* CreateComponentFromResource(std::string_view text, TComponent* owner);
// The resource text of root.
std::string WriteComponentResource(TComponent* root);

class TReader {
 public:
  TReader(TComponent* root, const formtext::Object& tree);
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  // Reads the whole tree into the root (see above).
  void ReadRootComponent();

  TComponent* Root() const { return fRoot; }
  // While a component reads: its owner and the object enclosing it in the resource.
  TComponent* Owner() const { return fOwner; }
  TComponent* Parent() const { return fParent; }

  // The values of a DefineProperties reader, in the order it reads them; a value of another kind raises
  // EReadError("Invalid property value on line N").
  formtext::ValueKind NextValue() const;
  bool ReadBoolean();
  char ReadChar();
  std::int32_t ReadInteger();
  std::int64_t ReadInt64();
  long double ReadFloat();
  std::string ReadString();
  std::string ReadIdent();
  void ReadListBegin();
  bool EndOfList() const;
  void ReadListEnd();

  // Reads the current object's properties and children into instance (TComponent::ReadState calls it).
  void ReadData(TComponent* instance);

 private:
  struct Fixup {
    TObject* instance;
    const PropInfo* prop;
    std::string name;
    int line;
  };
  struct Frame {
    const formtext::Value* values;
    std::size_t count;
    std::size_t index;
  };
  class Filer;

  void ReadComponent(const formtext::Object& node, TComponent* parent);
  void ReadProperty(TObject* instance, const formtext::Property& prop);
  void SetValue(TObject* instance, const PropInfo& prop, const formtext::Value& value);
  void SetOrdinal(TObject* instance, const PropInfo& prop, const formtext::Value& value);
  void SetOther(TObject* instance, const PropInfo& prop, const formtext::Value& value);
  void ReadCollection(TCollection* collection, const formtext::Value& value);
  void BindEvent(TObject* instance, const PropInfo& prop, const formtext::Value& value);
  bool ReadDefined(TObject* instance, const std::string& name, const formtext::Value& value);
  const ClassInfo& FindComponentClass(const formtext::Object& node) const;
  void ResolveFixups();
  void Cleanup();
  const formtext::Value& Take(formtext::ValueKind kind);
  [[noreturn]] void Error(const std::string& what, int line) const;

  TComponent* fRoot;
  const formtext::Object& fTree;
  const formtext::Object* fNode = nullptr;
  TComponent* fOwner = nullptr;
  TComponent* fParent = nullptr;
  std::vector<TComponent*> fCreated;
  std::vector<TComponent*> fLoaded;
  std::vector<Fixup> fFixups;
  std::vector<Frame> fFrames;
  mutable bool fRaised = false;  // the failure in flight is the reader's own, with its line
};

class TWriter {
 public:
  explicit TWriter(TComponent* root);
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  // The tree of the root component.
  formtext::Object WriteRootComponent();

  TComponent* Root() const { return fRoot; }

  // The value of a DefineProperties writer: exactly one value, which may be a list.
  void WriteBoolean(bool value);
  void WriteChar(char value);
  void WriteInteger(std::int64_t value);
  void WriteFloat(long double value);
  void WriteString(const std::string& value);
  void WriteIdent(const std::string& ident);
  void WriteListBegin();
  void WriteListEnd();

  // Writes instance's properties and children into the current object (TComponent::WriteState calls it).
  void WriteData(TComponent* instance);

 private:
  class Filer;

  void WriteComponent(TComponent* component, formtext::Object& into);
  void WriteProperties(TObject* instance, const std::string& prefix, std::vector<formtext::Property>& out,
                       int depth);
  bool ValueOf(TObject* instance, const PropInfo& prop, formtext::Value& value, int depth);
  void Put(formtext::Value value);

  TComponent* fRoot;
  formtext::Object* fNode = nullptr;
  std::vector<formtext::Value*>
      fOpen;  // the value being written by a DefineProperties writer, then its open lists
  formtext::Value* fTarget = nullptr;
  bool fTargetSet = false;
};
