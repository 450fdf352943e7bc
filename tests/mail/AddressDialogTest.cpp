// The address dialog on the headless backend, answered by keys typed from a timer inside its modal loop.
#include <gtest/gtest.h>

#include "framework/controls/Timer.h"
#include "network/mail/MsAddrEd.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/controls/ControlsFixture.h"

namespace {

class AddressDialogTest : public controlstest::ControlsTest {
 protected:
  // Once the dialog is up: notes what it shows, puts the name into its field, then presses the keys.
  void Answer(const std::string& name, std::vector<UINT> keys) {
    fTimer = new TTimer(Application);
    fTimer->SetInterval(10);
    fTimer->OnTimer = [this, name, keys](TObject*) {
      fTimer->SetEnabled(false);
      fCaption = plat::GetWindowText(plat::GetActiveWindow());
      auto* dialog = ClassCast<TMailAddressDlg>(Screen->ActiveForm());
      if (dialog != nullptr) {
        fShownName = dialog->NameEdit->Text();
        dialog->NameEdit->SetText(name);
      }
      for (UINT key : keys) {
        fDisplay->KeyPress(key);
      }
    };
  }
  TTimer* fTimer = nullptr;
  std::string fCaption;
  std::string fShownName;
};

TEST_F(AddressDialogTest, OkCopiesTheFieldsBackAndCancelDoesNot) {
  TmsMailAddress address("jane@example.test", "Jane");
  Answer("Jane Doe", {VK_RETURN});
  EXPECT_TRUE(address.Edit());
  EXPECT_EQ(fCaption, "Address");
  EXPECT_EQ(fShownName, "Jane");
  EXPECT_EQ(address.Name(), "Jane Doe");
  EXPECT_EQ(address.Address(), "jane@example.test");

  Answer("Someone Else", {VK_ESCAPE});
  EXPECT_FALSE(address.Edit());
  EXPECT_EQ(address.Name(), "Jane Doe");
}

}  // namespace
