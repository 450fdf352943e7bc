// Restoring a form's placement and stored properties from any ini text: never a crash, an overrun, a hang
// or an exception out of the restore; the list of stored properties and the collection keep their items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/tools/CachedIniFile.h"
#include "components/tools/FormStorage.h"
#include "platform/display/Displays.h"
#include "tests/tools/StorageClasses.h"

// fontconfig's own process-lifetime allocations are not this target's leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace {

// A form storage whose settings are the input's text.
class FuzzStorage : public TFormStorage {
 public:
  using TFormStorage::TFormStorage;
  std::string text;

 protected:
  std::unique_ptr<TCustomIniFile> CreateSettings() override {
    return std::make_unique<CachedIniFile>("fuzz.ini", text);
  }
};

struct Fixture {
  Fixture() {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    plat::InitHeadlessDisplay();
    Application->Initialize();
    form = new TStorageForm(Application);
    form->SetBounds(10, 10, 300, 200);
    memo = new TMemo(form);
    memo->SetName("Memo1");
    memo->SetParent(form);
    probe = new TProbe(form);
    probe->SetName("Probe1");
    storage = new FuzzStorage(form);
    storage->SetIniSection("S");
    storage->SetOptions(TPlacementOptions{fpState, fpPosition, fpActiveControl});
    for (const char* prop : {"Number", "Small", "Colour", "Flag", "Kind", "Kinds", "Ratio", "Label", "Letter",
                             "Fill", "Items", "Link", "OtherLink", "NoLink"}) {
      storage->StoredProps()->AddObject(std::string("Probe1.") + prop, probe);
    }
    storage->StoredProps()->AddObject("Memo1.Lines", memo);
    form->HandleNeeded();
  }
  TStorageForm* form;
  TMemo* memo;
  TProbe* probe;
  FuzzStorage* storage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.storage->text.assign(reinterpret_cast<const char*>(data), size);
  fixture.storage->RestoreNow();
  if (fixture.storage->StoredProps()->Count() != 15 || fixture.probe->Items()->Count() != 2 ||
      !fixture.form->HandleAllocated()) {
    __builtin_trap();
  }
  return 0;
}
