/*
 * Turns a parsed form-resource tree into live components and turns live components back into such
 * a tree. Reading goes ReadRootComponent → the root's ReadState → ReadData →
 * ReadComponent/ReadProperty for each child and property, while fNode, fOwner and fParent hold the
 * object being read and are saved and restored around each child. References to other components
 * are queued as fixups and resolved only after the whole tree exists, then Loaded runs on the root
 * and every created component in reading order. Writing walks WriteState → WriteData →
 * WriteProperties/WriteComponent and builds the tree bottom-up. Both sides hand DefineProperties
 * callbacks a private Filer that feeds or collects exactly one value.
 */
#include "framework/classes/FormResource.h"

#include "framework/classes/Collection.h"
#include "framework/classes/ValueText.h"
#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"

using formtext::ValueKind;

// ---- Reading ---------------------------------------------------------------------------------------------

// Runs the DefineProperties reader whose name is the property being read.
class TReader::Filer : public TFiler {
 public:
  Filer(TReader& reader, const std::string& name, const formtext::Value& value)
      : fReader(reader), fName(name), fValue(value) {}

  // Only the first definition whose name matches the property being read (case ignored) runs; any
  // later match is skipped through fHandled.
  void DefineProperty(const std::string& name, const ReaderProc& readData, const WriterProc&, bool) override {
    if (fHandled || !readData || !SameText(name, fName)) {
      return;
    }
    fHandled = true;
    // The bottom frame covers just this one value, so Take hands it to readData; reading a list
    // pushes further frames.
    fReader.fFrames.assign(1, Frame{&fValue, 1, 0});
    readData(fReader);
    // The reader must have taken exactly that one value and closed every list it opened, leaving
    // one frame with index 1.
    if (fReader.fFrames.size() != 1 || fReader.fFrames.back().index != 1) {
      fReader.Error("Invalid property value", fValue.line);
    }
    fReader.fFrames.clear();
  }

  void DefineBinaryProperty(const std::string& name, const StreamProc& readData, const StreamProc&,
                            bool) override {
    if (fHandled || !readData || !SameText(name, fName)) {
      return;
    }
    fHandled = true;
    if (fValue.kind != ValueKind::Binary) {
      fReader.Error("Invalid property value", fValue.line);
    }
    TMemoryStream stream;
    // The binary text is copied into a fresh stream, rewound, so readData reads it from the start.
    stream.WriteBuffer(fValue.text.data(), static_cast<std::int64_t>(fValue.text.size()));
    stream.SetPosition(0);
    readData(stream);
  }

  TComponent* Root() const override { return fReader.fRoot; }
  bool Handled() const { return fHandled; }

 private:
  TReader& fReader;
  const std::string& fName;
  const formtext::Value& fValue;
  bool fHandled = false;
};

TReader::TReader(TComponent* root, const formtext::Object& tree) : fRoot(root), fTree(tree) {}

void TReader::Error(const std::string& what, int line) const {
  // fRaised tells the catch blocks above that this exception already names its line, so they
  // rethrow it instead of wrapping it again.
  fRaised = true;
  throw EReadError(what + " on line " + std::to_string(line));
}

void TReader::ReadRootComponent() {
  bool fits = false;
  // The resource fits when its class name matches the root's class or any ancestor, so a root of a
  // derived class can read its base class's resource.
  for (const ClassInfo* c = &fRoot->ClassType(); c != nullptr; c = c->Parent()) {
    fits = fits || SameText(c->Name(), fTree.className);
  }
  if (!fits) {
    Error("Class " + fTree.className + " does not fit " + fRoot->ClassName(), fTree.line);
  }
  try {
    fRoot->fState.Include(csLoading).Include(csReading);
    // The root goes first in fLoaded, so its Loaded runs before those of the components read into
    // it.
    fLoaded.push_back(fRoot);
    if (!fTree.name.empty()) {
      fRoot->SetName(fTree.name);
    }
    fNode = &fTree;
    // Top-level children are read with the root's own owner as fOwner and no parent.
    fOwner = fRoot->Owner();
    fParent = nullptr;
    fRoot->ReadState(*this);
    fRoot->fState.Exclude(csReading);
    // Fixups resolve only after every component exists, so a reference may name a component that
    // appears later in the text.
    ResolveFixups();
  } catch (const Exception& e) {
    // Any failure frees the components created so far and clears the root's loading flags before
    // the exception goes on.
    Cleanup();
    if (fRaised) {
      throw;
    }
    // A foreign exception, e.g. from a property setter, is rethrown as EReadError naming the top
    // class and line.
    Error("Error reading " + fTree.className + ": " + e.Message(), fTree.line);
  } catch (...) {
    Cleanup();
    throw;
  }
  // Loaded runs outside the cleanup scope: by then the read has succeeded and the components stay.
  try {
    for (TComponent* c : fLoaded) {
      c->Loaded();
    }
  } catch (...) {
    // If a Loaded throws, the remaining components never get Loaded, so csLoading is cleared on
    // all of them before rethrowing.
    for (TComponent* c : fLoaded) {
      c->fState.Exclude(csLoading);
    }
    throw;
  }
}

void TReader::Cleanup() {
  // Frees in reverse creation order, so components created later (often owned by or parented to
  // earlier ones) go first.
  for (auto it = fCreated.rbegin(); it != fCreated.rend(); ++it) {
    (*it)->Free();
  }
  fCreated.clear();
  fLoaded.clear();
  fFixups.clear();
  fFrames.clear();
  fRoot->fState.Exclude(csLoading).Exclude(csReading);
}

// Properties are set before children are read, and each child is read with this instance as its
// enclosing object.
void TReader::ReadData(TComponent* instance) {
  const formtext::Object& node = *fNode;
  for (const formtext::Property& prop : node.properties) {
    ReadProperty(instance, prop);
  }
  for (const formtext::Object& child : node.children) {
    ReadComponent(child, instance);
  }
}

const ClassInfo& TReader::FindComponentClass(const formtext::Object& node) const {
  const ClassInfo* cls = nullptr;
  // Classes named by the root's fields (its own class first, then ancestors) win over registered
  // classes, so a form's own field types need no registration.
  for (const ClassInfo* c = &fRoot->ClassType(); c != nullptr && cls == nullptr; c = c->Parent()) {
    for (const auto& field : c->OwnFields()) {
      if (SameText(field->FieldClass().Name(), node.className)) {
        cls = &field->FieldClass();
        break;
      }
    }
  }
  if (cls == nullptr) {
    cls = GetClass(node.className);
  }
  if (cls == nullptr) {
    Error("Class " + node.className + " not found", node.line);
  }
  // The class must derive from TComponent and have a factory, since ReadComponent builds it by
  // calling CreateComponentFn with the owner.
  if (!cls->InheritsFrom(TComponent::StaticClass()) || cls->CreateComponentFn() == nullptr) {
    Error("Class " + node.className + " is no component class", node.line);
  }
  return *cls;
}

void TReader::ReadComponent(const formtext::Object& node, TComponent* parent) {
  const ClassInfo& cls = FindComponentClass(node);
  // A null GetChildOwner means the root owns the child.
  TComponent* owner = parent->GetChildOwner();
  if (owner == nullptr) {
    owner = fRoot;
  }
  try {
    TComponent* c = cls.CreateComponentFn()(owner);
    // The component is listed right after construction, so a later failure in its name or
    // properties still frees it.
    fCreated.push_back(c);
    fLoaded.push_back(c);
    c->fState.Include(csLoading).Include(csReading);
    if (!node.name.empty()) {
      const FieldInfo* field = FindField(owner->ClassType(), node.name);
      // When the owner has a field of this name, the component must fit the field's class, because
      // SetName points that field at it.
      if (field != nullptr && !c->InheritsFrom(field->FieldClass())) {
        Error("Field " + node.name + " is no " + node.className, node.line);
      }
      c->SetName(node.name);
    }
    const formtext::Object* savedNode = fNode;
    TComponent* savedOwner = fOwner;
    TComponent* savedParent = fParent;
    fNode = &node;
    fOwner = owner;
    // The child's reading parent comes from the enclosing object's GetChildParent, which is the
    // object itself unless overridden.
    fParent = parent->GetChildParent();
    c->SetParentComponent(fParent);
    c->ReadState(*this);
    fNode = savedNode;
    fOwner = savedOwner;
    fParent = savedParent;
    c->fState.Exclude(csReading);
  } catch (const Exception& e) {
    if (fRaised) {
      throw;
    }
    // Errors from deeper reads already carry their line; others are wrapped with the component's
    // name, or its class when unnamed.
    Error("Error reading " + (node.name.empty() ? node.className : node.name) + ": " + e.Message(),
          node.line);
  }
}

void TReader::ReadProperty(TObject* instance, const formtext::Property& prop) {
  TObject* obj = instance;
  std::string_view path = prop.name;
  // A dotted name walks sub-objects: "Font.Size" sets Size on the object returned by the Font
  // property. Each step must be a non-null object property that is neither a component reference
  // nor a collection.
  for (std::size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
    const PropInfo* p = GetPropInfo(obj->ClassType(), path.substr(0, dot));
    TObject* sub = nullptr;
    if (p != nullptr && p->Kind() == tkClass && !p->IsComponentReference() && !p->IsCollection()) {
      sub = p->getObj(*obj);
    }
    if (sub == nullptr) {
      Error("Property " + prop.name + " does not exist", prop.line);
    }
    obj = sub;
    path.remove_prefix(dot + 1);
  }
  const std::string last(path);
  const PropInfo* p = GetPropInfo(obj->ClassType(), last);
  try {
    // A published property wins; otherwise the name is offered to the object's DefineProperties,
    // and only when none handles it is the property unknown.
    if (p != nullptr) {
      SetValue(obj, *p, prop.value);
    } else if (!ReadDefined(obj, last, prop.value)) {
      Error("Property " + prop.name + " does not exist", prop.line);
    }
  } catch (const Exception& e) {
    if (fRaised) {
      throw;
    }
    Error("Error reading " + prop.name + ": " + e.Message(), prop.line);
  }
}

bool TReader::ReadDefined(TObject* instance, const std::string& name, const formtext::Value& value) {
  // Only TPersistent objects have DefineProperties, so other objects never take defined
  // properties.
  auto* persistent = ClassCast<TPersistent>(instance);
  if (persistent == nullptr) {
    return false;
  }
  Filer filer(*this, name, value);
  persistent->DefineProperties(filer);
  return filer.Handled();
}

void TReader::SetValue(TObject* instance, const PropInfo& prop, const formtext::Value& value) {
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
    case tkChar:
    case tkEnumeration:
    case tkSet:
      SetOrdinal(instance, prop, value);
      return;
    default:
      SetOther(instance, prop, value);
      return;
  }
}

// Every ordinal kind is collected into one int64 and stored through a single SetOrdProp call.
void TReader::SetOrdinal(TObject* instance, const PropInfo& prop, const formtext::Value& value) {
  const TypeInfo& type = prop.PropType();
  std::int64_t v = 0;
  bool ok = false;
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
      ok = value.kind == ValueKind::Integer || value.kind == ValueKind::Ident;
      v = value.integer;
      // An identifier is accepted for integer properties when the type can map it to a number
      // through IdentToInt.
      if (value.kind == ValueKind::Ident) {
        ok = type.IdentToInt(value.text, v);
      }
      break;
    case tkChar:
      ok = value.kind == ValueKind::String && value.text.size() == 1;
      v = ok ? static_cast<unsigned char>(value.text[0]) : 0;
      break;
    case tkEnumeration:
      // Only an identifier naming an enum member is accepted; EnumValue's negative result marks an
      // unknown name.
      v = value.kind == ValueKind::Ident ? type.EnumValue(value.text) : -1;
      ok = v >= 0;
      break;
    case tkSet:
      ok = value.kind == ValueKind::Set;
      // Each element sets its bit: with members a=0, b=1, c=2, "[a, c]" gives 1|4 = 5. One unknown
      // name or bit ≥ 32 makes ok false for good, and an empty set gives 0.
      for (const std::string& e : value.elements) {
        const int bit = type.ElementType()->EnumValue(e);
        ok = ok && bit >= 0 && bit < 32;
        v |= ok ? (std::int64_t{1} << bit) : 0;
      }
      break;
    default:
      break;
  }
  if (!ok) {
    Error("Invalid property value", value.line);
  }
  SetOrdProp(*instance, prop, v);
}

void TReader::SetOther(TObject* instance, const PropInfo& prop, const formtext::Value& value) {
  switch (prop.Kind()) {
    case tkFloat: {
      // Integers are taken as they are; floats and identifiers must parse through ParseFloat.
      long double v = static_cast<long double>(value.integer);
      const bool ok = value.kind == ValueKind::Integer ||
                      ((value.kind == ValueKind::Float || value.kind == ValueKind::Ident) &&
                       valuetext::ParseFloat(value.text, v));
      if (!ok) {
        Error("Invalid property value", value.line);
      }
      SetFloatProp(*instance, prop, v);
      return;
    }
    case tkString:
      if (value.kind != ValueKind::String) {
        Error("Invalid property value", value.line);
      }
      SetStrProp(*instance, prop, value.text);
      return;
    case tkStrings: {
      TStrings* list = GetStringsProp(*instance, prop);
      if (list == nullptr || value.kind != ValueKind::List) {
        Error("Invalid property value", value.line);
      }
      // All lines are checked before Clear, so a bad line leaves the list as it was.
      for (const formtext::Value& line : value.list) {
        if (line.kind != ValueKind::String) {
          Error("Invalid property value", line.line);
        }
      }
      list->BeginUpdate();
      list->Clear();
      for (const formtext::Value& line : value.list) {
        list->Add(line.text);
      }
      list->EndUpdate();
      return;
    }
    case tkMethod:
      BindEvent(instance, prop, value);
      return;
    case tkClass:
      if (prop.IsComponentReference() && value.kind == ValueKind::Ident) {
        // "nil" (case ignored) clears the reference at once; other names wait for ResolveFixups.
        if (SameText(value.text, "nil")) {
          SetObjectProp(*instance, prop, nullptr);
        } else {
          fFixups.push_back(Fixup{instance, &prop, value.text, value.line});
        }
        return;
      }
      if (prop.IsCollection() && value.kind == ValueKind::Collection) {
        auto* collection = static_cast<TCollection*>(GetObjectProp(*instance, prop));
        if (collection != nullptr) {
          ReadCollection(collection, value);
          return;
        }
      }
      break;
    default:
      break;
  }
  Error("Invalid property value", value.line);
}

void TReader::ReadCollection(TCollection* collection, const formtext::Value& value) {
  // BeginUpdate is matched by EndUpdate on both the normal and the throwing path.
  collection->BeginUpdate();
  try {
    collection->Clear();
    for (const formtext::Item& item : value.items) {
      TCollectionItem* it = collection->Add();
      for (const formtext::Property& prop : item.properties) {
        // Items' properties go through ReadProperty, so dotted names and defined properties work
        // inside items too.
        ReadProperty(it, prop);
      }
    }
  } catch (...) {
    collection->EndUpdate();
    throw;
  }
  collection->EndUpdate();
}

void TReader::BindEvent(TObject* instance, const PropInfo& prop, const formtext::Value& value) {
  if (value.kind != ValueKind::Ident) {
    Error("Invalid property value", value.line);
  }
  // Handlers are looked up on the root's class and bound to the root object, whatever instance
  // owns the event.
  const MethodInfo* method = FindMethod(fRoot->ClassType(), value.text);
  if (method == nullptr) {
    Error("Handler " + value.text + " not found", value.line);
  }
  // bindMethod returns false when the handler's signature does not fit the event type.
  if (!prop.bindMethod(*instance, method->Bind(*fRoot))) {
    Error("Handler " + value.text + " does not fit " + prop.Name(), value.line);
  }
  if (auto* persistent = ClassCast<TPersistent>(instance)) {
    // The name is kept so the writer can write the handler back (ValueOf's tkMethod case reads
    // it).
    persistent->SetBoundHandlerName(prop, method->Name());
  }
}

void TReader::ResolveFixups() {
  for (const Fixup& f : fFixups) {
    // Names are looked up starting from the root, after all reading, once per queued reference.
    TComponent* target = valuetext::FindComponentRef(fRoot, f.name);
    if (target == nullptr) {
      Error("Component " + f.name + " not found", f.line);
    }
    // The found component must fit the class the property holds.
    if (!target->InheritsFrom(*f.prop->ValueClass())) {
      Error("Invalid property value", f.line);
    }
    SetObjectProp(*f.instance, *f.prop, target);
  }
  fFixups.clear();
}

const formtext::Value& TReader::Take(ValueKind kind) {
  OSTWICK_CHECK(!fFrames.empty(), "TReader values are read inside a DefineProperties reader");
  Frame& frame = fFrames.back();
  // When the values run out there is no value to point at, so the line is the property's own from
  // the bottom frame.
  if (frame.index >= frame.count) {
    Error("Invalid property value", fFrames.front().values->line);
  }
  const formtext::Value& v = frame.values[frame.index];
  if (v.kind != kind) {
    Error("Invalid property value", v.line);
  }
  // The value is consumed only after its kind has matched.
  ++frame.index;
  return v;
}

ValueKind TReader::NextValue() const {
  OSTWICK_CHECK(!fFrames.empty(), "TReader values are read inside a DefineProperties reader");
  const Frame& frame = fFrames.back();
  if (frame.index >= frame.count) {
    Error("Invalid property value", fFrames.front().values->line);
  }
  return frame.values[frame.index].kind;
}

bool TReader::ReadBoolean() {
  const formtext::Value& v = Take(ValueKind::Ident);
  // The identifier must be a Boolean member name; member 1 is true.
  const int b = TypeBoolean().EnumValue(v.text);
  if (b < 0) {
    Error("Invalid property value", v.line);
  }
  return b == 1;
}

char TReader::ReadChar() {
  const formtext::Value& v = Take(ValueKind::String);
  if (v.text.size() != 1) {
    Error("Invalid property value", v.line);
  }
  return v.text[0];
}

std::int32_t TReader::ReadInteger() {
  const formtext::Value& v = Take(ValueKind::Integer);
  // The format holds 64-bit integers, so anything outside int32 is rejected rather than truncated.
  if (v.integer < INT32_MIN || v.integer > INT32_MAX) {
    Error("Invalid property value", v.line);
  }
  return static_cast<std::int32_t>(v.integer);
}

std::int64_t TReader::ReadInt64() {
  return Take(ValueKind::Integer).integer;
}

long double TReader::ReadFloat() {
  // An integer is taken where a float is expected, matching what SetOther accepts for float
  // properties.
  if (NextValue() == ValueKind::Integer) {
    return static_cast<long double>(Take(ValueKind::Integer).integer);
  }
  const formtext::Value& v = Take(ValueKind::Float);
  long double result = 0;
  valuetext::ParseFloat(v.text, result);
  return result;
}

std::string TReader::ReadString() {
  return Take(ValueKind::String).text;
}

std::string TReader::ReadIdent() {
  return Take(ValueKind::Ident).text;
}

void TReader::ReadListBegin() {
  const formtext::Value& v = Take(ValueKind::List);
  // Later reads come from the list's elements until ReadListEnd pops this frame.
  fFrames.push_back(Frame{v.list.data(), v.list.size(), 0});
}

bool TReader::EndOfList() const {
  // The bottom frame is the property value itself, so a list is open only when more than one frame
  // exists.
  OSTWICK_CHECK(fFrames.size() > 1, "EndOfList is asked inside a list");
  return fFrames.back().index >= fFrames.back().count;
}

void TReader::ReadListEnd() {
  // Every element must have been read; the error points at the first one left over.
  if (!EndOfList()) {
    Error("Invalid property value", fFrames.back().values[fFrames.back().index].line);
  }
  fFrames.pop_back();
}

// ---- Writing ---------------------------------------------------------------------------------------------

// Collects the values of DefineProperties writers that have data.
class TWriter::Filer : public TFiler {
 public:
  Filer(TWriter& writer, const std::string& prefix, std::vector<formtext::Property>& out)
      : fWriter(writer), fPrefix(prefix), fOut(out) {}

  void DefineProperty(const std::string& name, const ReaderProc&, const WriterProc& writeData,
                      bool hasData) override {
    // Definitions without data write nothing; a property is added only when writeData has run.
    if (!hasData || !writeData) {
      return;
    }
    formtext::Property p;
    // The prefix makes defined properties of sub-objects come out as dotted names, e.g. "Font." +
    // name.
    p.name = fPrefix + name;
    // Put stores the writer's first top-level value straight into this property.
    fWriter.fTarget = &p.value;
    fWriter.fTargetSet = false;
    writeData(fWriter);
    OSTWICK_CHECK(fWriter.fTargetSet && fWriter.fOpen.empty(),
                  "a DefineProperties writer writes exactly one value and closes its lists");
    fWriter.fTarget = nullptr;
    fOut.push_back(std::move(p));
  }

  void DefineBinaryProperty(const std::string& name, const StreamProc&, const StreamProc& writeData,
                            bool hasData) override {
    if (!hasData || !writeData) {
      return;
    }
    TMemoryStream stream;
    writeData(stream);
    formtext::Property p;
    p.name = fPrefix + name;
    p.value.kind = ValueKind::Binary;
    // The stream's bytes become the value's text, which the reading Filer copies back into a
    // stream.
    p.value.text.assign(stream.Memory(), static_cast<std::size_t>(stream.Size()));
    fOut.push_back(std::move(p));
  }

  TComponent* Root() const override { return fWriter.fRoot; }

 private:
  TWriter& fWriter;
  std::string fPrefix;
  std::vector<formtext::Property>& fOut;
};

TWriter::TWriter(TComponent* root) : fRoot(root) {}

formtext::Object TWriter::WriteRootComponent() {
  formtext::Object obj;
  // The root's values go into a local tree; fNode points at it only while WriteState runs.
  obj.name = fRoot->Name();
  obj.className = fRoot->ClassName();
  fNode = &obj;
  fRoot->WriteState(*this);
  fNode = nullptr;
  return obj;
}

void TWriter::WriteData(TComponent* instance) {
  formtext::Object* node = fNode;
  WriteProperties(instance, std::string(), node->properties, 0);
  // The lambda captures node rather than reading fNode, which WriteComponent redirects while each
  // child is written.
  instance->GetChildren([this, node](TComponent* child) { WriteComponent(child, *node); }, fRoot);
}

void TWriter::WriteComponent(TComponent* component, formtext::Object& into) {
  formtext::Object child;
  child.name = component->Name();
  child.className = component->ClassName();
  formtext::Object* saved = fNode;
  // The child's subtree is built in a local object and moved into its parent only when complete.
  fNode = &child;
  component->WriteState(*this);
  fNode = saved;
  into.children.push_back(std::move(child));
}

void TWriter::WriteProperties(TObject* instance, const std::string& prefix,
                              std::vector<formtext::Property>& out, int depth) {
  // The depth limit stops endless recursion through sub-object properties that lead back to
  // themselves.
  OSTWICK_CHECK(depth < 16, "sub-objects of published properties do not contain themselves");
  for (const PropInfo* p : GetPropList(instance->ClassType())) {
    // Plain object properties are not written as values; their own properties are, under the
    // dotted prefix, if the object exists and its stored predicate, when present, allows.
    if (p->Kind() == tkClass && !p->IsComponentReference() && !p->IsCollection()) {
      TObject* sub = p->getObj(*instance);
      if (sub != nullptr && (!p->stored || p->stored(*instance))) {
        WriteProperties(sub, prefix + p->Name() + ".", out, depth + 1);
      }
      continue;
    }
    formtext::Property prop;
    // A property is written only when IsStoredProp allows it and ValueOf produced a value.
    if (IsStoredProp(*instance, *p) && ValueOf(instance, *p, prop.value, depth)) {
      prop.name = prefix + p->Name();
      out.push_back(std::move(prop));
    }
  }
  if (auto* persistent = ClassCast<TPersistent>(instance)) {
    // Defined properties come after published ones, under the same prefix.
    Filer filer(*this, prefix, out);
    persistent->DefineProperties(filer);
  }
}

bool TWriter::ValueOf(TObject* instance, const PropInfo& prop, formtext::Value& v, int depth) {
  const TypeInfo& type = prop.PropType();
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
      v.integer = GetOrdProp(*instance, prop);
      // When IntToIdent has a name for the number, the identifier is written; otherwise the
      // number.
      v.kind = type.IntToIdent(v.integer, v.text) ? ValueKind::Ident : ValueKind::Integer;
      return true;
    case tkChar:
      v.kind = ValueKind::String;
      v.text.assign(1, static_cast<char>(GetOrdProp(*instance, prop)));
      return true;
    case tkEnumeration:
      v.integer = GetOrdProp(*instance, prop);
      v.text = type.EnumName(v.integer);
      // A value without an enum name is written as a number.
      v.kind = v.text.empty() ? ValueKind::Integer : ValueKind::Ident;
      return true;
    case tkSet: {
      const auto mask = static_cast<std::uint32_t>(GetOrdProp(*instance, prop));
      v.kind = ValueKind::Set;
      // Bit i stands for element name i; bits beyond the names or beyond 32 are not written,
      // matching SetOrdinal's limit.
      for (std::size_t i = 0; i < type.ElementType()->Names().size() && i < 32; ++i) {
        if ((mask & (std::uint32_t{1} << i)) != 0) {
          v.elements.push_back(type.ElementType()->Names()[i]);
        }
      }
      return true;
    }
    case tkFloat:
      v.kind = ValueKind::Float;
      v.text = valuetext::FormatFloat(GetFloatProp(*instance, prop), type.FloatType());
      return true;
    case tkString:
      v.kind = ValueKind::String;
      v.text = GetStrProp(*instance, prop);
      return true;
    case tkStrings: {
      TStrings* list = GetStringsProp(*instance, prop);
      v.kind = ValueKind::List;
      for (int i = 0; i < list->Count(); ++i) {
        formtext::Value line;
        line.kind = ValueKind::String;
        line.text = list->Get(i);
        v.list.push_back(std::move(line));
      }
      return true;
    }
    case tkMethod:
      v.kind = ValueKind::Ident;
      v.text = static_cast<TPersistent*>(instance)->BoundHandlerName(prop);
      return true;
    case tkClass: {
      TObject* value = GetObjectProp(*instance, prop);
      if (prop.IsComponentReference()) {
        auto* c = static_cast<TComponent*>(value);
        // An unnamed component cannot be found by name when read, so the reference is left out.
        if (c->Name().empty()) {
          return false;
        }
        v.kind = ValueKind::Ident;
        // The reference text is formed relative to the writing root.
        v.text = valuetext::ComponentRefName(c, fRoot);
        return true;
      }
      auto* collection = static_cast<TCollection*>(value);
      v.kind = ValueKind::Collection;
      for (int i = 0; i < collection->Count(); ++i) {
        formtext::Item item;
        // Each item's properties are written as an Item, with the depth carried on for the
        // recursion limit.
        WriteProperties(collection->Items(i), std::string(), item.properties, depth + 1);
        v.items.push_back(std::move(item));
      }
      return true;
    }
    case tkUnknown:
      break;
  }
  return false;
}

void TWriter::Put(formtext::Value value) {
  OSTWICK_CHECK(fTarget != nullptr, "TWriter values are written inside a DefineProperties writer");
  // With no list open the value is the property's single value; inside lists it is appended to the
  // innermost open one.
  if (fOpen.empty()) {
    OSTWICK_CHECK(!fTargetSet, "a DefineProperties writer writes exactly one value");
    *fTarget = std::move(value);
    fTargetSet = true;
  } else {
    fOpen.back()->list.push_back(std::move(value));
  }
}

void TWriter::WriteBoolean(bool value) {
  // Written as identifiers, which ReadBoolean reads through the Boolean member names.
  WriteIdent(value ? "True" : "False");
}

void TWriter::WriteChar(char value) {
  WriteString(std::string(1, value));
}

void TWriter::WriteInteger(std::int64_t value) {
  formtext::Value v;
  v.kind = ValueKind::Integer;
  v.integer = value;
  Put(std::move(v));
}

void TWriter::WriteFloat(long double value) {
  formtext::Value v;
  v.kind = ValueKind::Float;
  v.text = valuetext::FormatFloat(value, ftExtended);
  Put(std::move(v));
}

void TWriter::WriteString(const std::string& value) {
  formtext::Value v;
  v.kind = ValueKind::String;
  v.text = value;
  Put(std::move(v));
}

void TWriter::WriteIdent(const std::string& ident) {
  OSTWICK_CHECK(IsValidIdent(ident), "identifiers written into form resources are identifiers");
  formtext::Value v;
  v.kind = ValueKind::Ident;
  v.text = ident;
  Put(std::move(v));
}

void TWriter::WriteListBegin() {
  const bool top = fOpen.empty();
  formtext::Value v;
  v.kind = ValueKind::List;
  Put(std::move(v));
  // The list is added first, then a pointer to it becomes the innermost open list. It stays valid
  // because the enclosing list gets no new elements until this one is closed.
  fOpen.push_back(top ? fTarget : &fOpen.back()->list.back());
}

void TWriter::WriteListEnd() {
  OSTWICK_CHECK(!fOpen.empty(), "WriteListEnd closes a list");
  fOpen.pop_back();
}

// ---- Entry points ----------------------------------------------------------------------------------------

void ReadComponentResource(TComponent* root, std::string_view text) {
  // The tree lives in this frame, which outlives the reader that refers to it; parse errors
  // propagate before any component changes.
  const formtext::Object tree = formtext::Parse(text);
  TReader reader(root, tree);
  reader.ReadRootComponent();
}

TComponent* CreateComponentFromResource(std::string_view text, TComponent* owner) {
  const formtext::Object tree = formtext::Parse(text);
  const ClassInfo& cls = FindClass(tree.className);
  if (!cls.InheritsFrom(TComponent::StaticClass()) || cls.CreateComponentFn() == nullptr) {
    throw EReadError("Class " + tree.className + " is no component class on line " +
                     std::to_string(tree.line));
  }
  // The root is built here, so it is freed here on failure; the reader's cleanup frees only the
  // components it created.
  TComponent* root = cls.CreateComponentFn()(owner);
  try {
    TReader reader(root, tree);
    reader.ReadRootComponent();
  } catch (...) {
    root->Free();
    throw;
  }
  return root;
}

std::string WriteComponentResource(TComponent* root) {
  TWriter writer(root);
  // The tree is built in full before it is printed.
  return formtext::Print(writer.WriteRootComponent());
}
