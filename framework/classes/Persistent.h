// Objects that can be copied into each other and stored in form resources.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/classes/Properties.h"

class TReader;
class TWriter;
class TFiler;

class TPersistent : public TObject {
  OSTWICK_CLASS(TPersistent, TObject)

 public:
  TPersistent() = default;

  // Copies source into this object. The base asks source->AssignTo(this); a pair that neither side knows
  // raises EConvertError("Cannot assign a <source class> to a <this class>").
  virtual void Assign(const TPersistent* source);
  // The path by which design and storage code names this object (a component's name, "Font" below it...).
  virtual std::string GetNamePath() const;

  // Stores extra, unpublished values in form resources: overrides call filer.DefineProperty or
  // filer.DefineBinaryProperty for each value, after calling the inherited DefineProperties.
  virtual void DefineProperties(TFiler& filer);

  // The name of the handler bound to event prop by a form resource or BindEvent; empty when none.
  std::string BoundHandlerName(const PropInfo& prop) const;
  void SetBoundHandlerName(const PropInfo& prop, std::string handler);

 protected:
  // Copies this object into dest; the base raises the assignment error.
  virtual void AssignTo(TPersistent* dest) const;
  // The object this one belongs to, for GetNamePath (a sub-object's component, a collection's owner).
  virtual TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(const TPersistent* source) const;

 private:
  std::vector<std::pair<const PropInfo*, std::string>> fHandlerNames;
};

// The interface DefineProperties talks to. While reading, a DefineProperty call whose name is the property
// being read runs its reader; while writing, one with hasData runs its writer.
class TFiler {
 public:
  using ReaderProc = std::function<void(TReader&)>;
  using WriterProc = std::function<void(TWriter&)>;
  using StreamProc = std::function<void(TStream&)>;

  virtual ~TFiler() = default;
  // A value of the resource's own kinds (integers, strings, identifiers, lists ...), read and written
  // through TReader and TWriter.
  virtual void DefineProperty(const std::string& name, const ReaderProc& readData,
                              const WriterProc& writeData, bool hasData) = 0;
  // Bytes, stored in hexadecimal.
  virtual void DefineBinaryProperty(const std::string& name, const StreamProc& readData,
                                    const StreamProc& writeData, bool hasData) = 0;
  // The component at the top of the resource.
  virtual TComponent* Root() const = 0;
  // The same object in an inherited form being compared against; this framework writes no inherited forms,
  // so it is always null.
  TPersistent* Ancestor() const { return nullptr; }
};
