// The rich edit as the editor's workbench shows it: Courier New, its background colour, both scroll bars,
// a coloured and bold keyword, and its selection kept when it has no focus.
#include "framework/stdctrls/RichEdit.h"
#include "platform/controls/StdControls.h"
#include "tools/gallery/Gallery.h"

namespace {

// Reports a click, and where it scrolled to after the control handled the scroll or the wheel.
class TReportingRichEdit : public TRichEdit {
  OSTWICK_CLASS(TReportingRichEdit, TRichEdit)

 public:
  TReportingRichEdit(TComponent* owner, Gallery& gallery) : TRichEdit(owner), fGallery(gallery) {}
  void WndProc(TMessage& m) override {
    TRichEdit::WndProc(m);
    if (m.msg == WM_LBUTTONUP) {
      fGallery.Report("richedit Workbench clicked");
    }
    if (m.msg == WM_VSCROLL || m.msg == WM_MOUSEWHEEL) {
      const LRESULT top = plat::SendMessage(WindowHandle(), plat::EM_GETFIRSTVISIBLELINE, 0, 0);
      fGallery.Report("richedit Workbench top=" + std::to_string(top));
    }
  }

 private:
  Gallery& fGallery;
};

void BuildRichEditPage(TForm& form, Gallery& gallery) {
  auto* edit = new TReportingRichEdit(&form, gallery);
  edit->SetParent(&form);
  edit->SetBounds(8, 8, 304, 150);
  edit->Font()->SetName("Courier New");
  edit->Font()->SetHeight(-13);
  edit->SetColor(RGB(236, 251, 255));
  edit->SetScrollBars(ssBoth);
  edit->SetWordWrap(false);
  edit->SetHideSelection(false);
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    text += "Line " + std::to_string(i) + "\r\n";
  }
  edit->Lines()->SetText("CONNECT \"ftp.example.org\"\r\n" + text);
  edit->SetSelStart(0);
  edit->SetSelLength(7);
  edit->SelAttributes()->SetColor(clBlue);
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  edit->SetSelStart(8);
  edit->SetSelLength(19);
  auto changes = std::make_shared<int>(0);
  edit->OnChange = [&gallery, edit, changes](TObject*) {
    ++*changes;
    gallery.Report("richedit Workbench changes=" + std::to_string(*changes) +
                   " line1=" + edit->Lines()->Strings(1));
  };
  gallery.Expose("richedit", "Workbench", edit);
}

const GalleryRegistration kRichEditPage{{"richedit", "rich edit", 320, 166, &BuildRichEditPage, nullptr}};

}  // namespace
