// A form placement that also stores chosen published properties of the form's components, in the same
// section (the format is in PropsStorage.h). StoredProps lists them as "Component.Property"; the list's
// objects are the components once the form is loaded, and the items follow the components' names when the
// form is written and lose a component that goes.
#pragma once

#include <memory>

#include "components/tools/FormPlacement.h"

class TFormStorage : public TFormPlacement {
  OSTWICK_CLASS(TFormStorage, TFormPlacement)

 public:
  explicit TFormStorage(TComponent* owner);
  ~TFormStorage() override;
  static void Publish(Publisher<TFormStorage>& p);

  TStrings* StoredProps() const { return fStoredProps.get(); }
  // Copies the list and asks each listed component for a removal notification.
  void SetStoredProps(TStrings* value);

  void Loaded() override;
  void WriteState(TWriter& writer) override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void SavePlacement() override;
  void RestorePlacement() override;

 private:
  void WriteStoredProps();
  void ReadStoredProps();
  std::unique_ptr<TStringList> fStoredProps;
};
