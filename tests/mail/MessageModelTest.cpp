// The message model: the derived content type, attachment types from the MIME database, header field
// look-ups, address texts, validation, copying and storing in form resources.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/classes/FormResource.h"
#include "network/mail/MimeDatabase.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsUtils.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/StringLists.h"

namespace {

// A root that writes the components it owns, as a form does.
class MailHolder : public TComponent {
  OSTWICK_CLASS(MailHolder, TComponent)

 public:
  explicit MailHolder(TComponent* owner) : TComponent(owner) {}
  // Passes every owned component to proc in index order, so that a resource written from this root
  // also holds its children, such as the message in ListsAreStoredInFormResources.
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) {
      proc(Components(i));
    }
  }
};

// Builds an item with only its file name set; the tests pass it straight to a list's Add and never
// delete it themselves.
TmsAttItem* Item(const std::string& fileName) {
  auto* item = new TmsAttItem();
  item->SetFileName(fileName);
  return item;
}

TEST(MessageModelTest, ContentTypeFollowsBodyAndAttachments) {
  struct Case {
    const char* name;
    std::vector<std::string> body;
    std::vector<std::string> attachments;
    std::string expected;
  };
  // With an empty body, a single attachment gives its own type (photo.png gives image/png). A body
  // plus one attachment, or two attachments, gives multipart/mixed. Names starting "_alt." in any
  // case count as alternatives, and _htmbody.htm and _RTFBODY.RTF count as body files, even under
  // a folder.
  const Case cases[] = {
      {"body only", {"hi"}, {}, "text/plain"},
      {"body and attachment", {"hi"}, {"a.png"}, "multipart/mixed"},
      {"one attachment, empty body", {}, {"photo.png"}, "image/png"},
      {"two attachments, empty body", {}, {"a.png", "b.txt"}, "multipart/mixed"},
      {"nothing", {}, {}, "text/plain"},
      {"alternatives only", {"hi"}, {"_alt.1.txt", "_ALT.2.htm"}, "multipart/alternative"},
      {"HTML body file", {}, {"dir/_htmbody.htm"}, "text/html"},
      {"RTF body file", {}, {"_RTFBODY.RTF"}, "text/rtf"},
  };
  for (const Case& c : cases) {
    // A fresh message for each case, so no body line or attachment carries over into the next
    // expectation.
    TmsMessage m(nullptr);
    for (const auto& line : c.body) {
      m.Body()->Add(line);
    }
    for (const auto& name : c.attachments) {
      m.Attachments()->Add(Item(name));
    }
    EXPECT_EQ(m.ContentType(), c.expected) << c.name;
  }
  // SetAttachments replaces the list, and the type follows each time: one item gives
  // multipart/mixed, then an empty list gives text/plain again.
  TmsMessage m(nullptr);
  m.Body()->Add("hi");
  TmsAttList one;
  one.Add(Item("a.png"));
  m.SetAttachments(&one);
  EXPECT_EQ(m.ContentType(), "multipart/mixed");
  TmsAttList none;
  m.SetAttachments(&none);
  EXPECT_EQ(m.ContentType(), "text/plain");
  // An explicit type is read back lower-cased.
  m.SetContentType("Text/HTML");
  EXPECT_EQ(m.ContentType(), "text/html");
  // With UU encoding set, the content type reads empty even after the explicit type above.
  m.SetEncoding(meUU);
  EXPECT_EQ(m.ContentType(), "");
}

TEST(MessageModelTest, AttachmentTypeAndKindFromTheMimeDatabase) {
  // The globs2 line under the temporary home, with XDG_DATA_HOME pointing there, lets
  // data.ostwicktest resolve to a type found only in this user database.
  testsupport::TempHome home;
  home.Dir().Write(".local/share/mime/globs2", "50:application/x-ostwick-test:*.ostwicktest\n");
  testsupport::ScopedEnv dataHome("XDG_DATA_HOME", home.Dir().File(".local/share"));
  // The kind follows the type: text types are quoted-printable, message/rfc822 is seven-bit, and
  // the rest are base64. The extension matches in any case (PAGE.HTML), and an unknown or missing
  // extension falls back to application/octet-stream.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"notes.txt", "text/plain", kEncodingQuotedPrintable},
      {"PAGE.HTML", "text/html", kEncodingQuotedPrintable},
      {"saved.eml", "message/rfc822", kEncodingSevenBit},
      {"archive.zip", "application/zip", kEncodingBase64},
      {"data.ostwicktest", "application/x-ostwick-test", kEncodingBase64},
      {"unknown.qqzz", "application/octet-stream", kEncodingBase64},
      {"no-extension", "application/octet-stream", kEncodingBase64},
  };
  for (const auto& [name, type, kind] : cases) {
    TmsAttItem item;
    item.SetFileName(name);
    EXPECT_EQ(item.ContentType(), type) << name;
    EXPECT_EQ(item.EncodingKind(), kind) << name;
  }
}

// A line of mime.types or globs2 whose type is no media type (no "/", a parameter, a quote, a control
// byte, a letter beyond ASCII) is not taken: the type would go into the attachment's Content-Type field.
TEST(MessageModelTest, DatabaseLinesThatNameNoMediaTypeAreNotTaken) {
  testsupport::TempHome home;
  testsupport::ScopedEnv dataHome("XDG_DATA_HOME", home.Dir().File(".local/share"));
  // XDG_DATA_DIRS points at a folder that is never written, so that only the entries written in
  // this test can supply types.
  testsupport::ScopedEnv dataDirs("XDG_DATA_DIRS", home.Dir().File("none"));
  // Each globs2 line is weight, type and pattern. glob1's type carries a parameter and glob3's has
  // no slash, so only glob2 may be taken.
  home.Dir().Write(".local/share/mime/globs2",
                   "50:x/y;z=1:*.glob1\n50:application/x-globbed:*.glob2\n50:nothing:*.glob3\n");
  // CRLF line ends and a comment line around one good entry and six bad ones. bad1 has no slash,
  // bad2 a parameter with a quote, bad3 a non-ASCII first letter, bad4 a control byte, bad5
  // nothing before the slash and bad6 nothing after it.
  UseMimeTypesFile(home.Dir().Write("mime.types",
                                    "# types\r\ntext/x-good good\r\nbcc bad1\r\n"
                                    "x/y;\"a\" bad2\r\n\xC3\xBC"
                                    "ber/typ bad3\r\n"
                                    "text/plain\x01 bad4\r\n/x bad5\r\nx/ bad6\r\n"));
  const std::pair<const char*, const char*> cases[] = {
      {"a.good", "text/x-good"},
      {"a.glob2", "application/x-globbed"},
      {"a.bad1", "application/octet-stream"},
      {"a.bad2", "application/octet-stream"},
      {"a.bad3", "application/octet-stream"},
      {"a.bad4", "application/octet-stream"},
      {"a.bad5", "application/octet-stream"},
      {"a.bad6", "application/octet-stream"},
      {"a.glob1", "application/octet-stream"},
      {"a.glob3", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) {
    TmsAttItem item;
    item.SetFileName(name);
    EXPECT_EQ(item.ContentType(), type) << name;
  }
  UseMimeTypesFile("");
}

TEST(MessageModelTest, AddFileCopiesTheFileAsItIsNow) {
  testsupport::TempDir dir;
  TmsAttList list;
  // A missing file throws EFOpenError and adds nothing to the list.
  EXPECT_THROW(list.AddFile(dir.File("missing.txt")), EFOpenError);
  EXPECT_EQ(list.GetCount(), 0);

  const std::string small = "small file\r\n";
  // One file is under kMaxContentInMemory and one is 12345 bytes over it, so both sides of that
  // limit are covered.
  const std::string large = mailtest::BinaryBytes(static_cast<std::size_t>(kMaxContentInMemory) + 12345);
  list.AddFile(dir.Write("small.txt", small));
  list.AddFile(dir.Write("large.bin", large));
  // The file is overwritten after AddFile, yet both items still return the bytes they had when
  // added.
  dir.Write("large.bin", "changed afterwards");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0)->ContentBytes(), small);
  EXPECT_EQ(list.GetItem(1)->ContentBytes(), large);
  TmsAttList copy;
  // The large item's bytes and its type from the .bin extension survive Assign into another list.
  copy.Assign(&list);
  EXPECT_EQ(copy.GetItem(1)->ContentBytes(), large);
  EXPECT_EQ(copy.GetItem(1)->ContentType(), "application/octet-stream");
}

TEST(MessageModelTest, HeaderFieldValues) {
  TmsHeaders h;
  // A folded Subject with an encoded word, a To field with a quoted comma and a folded encoded
  // name, a 300-byte field, a 280-byte boundary parameter, and then a second Subject.
  h.SetText(
      "Subject: =?iso-8859-1?Q?Gr=FC=DFe?= from\r\n"
      "  the second line\r\n"
      "To: \"Doe, Jane\" <jane@example.test>, bob@example.test,\r\n"
      "\t=?utf-8?Q?Z=C3=B6e?= <zoe@example.test>\r\n"
      "Tokens: not an address field\r\n"
      "X-Long: " +
      std::string(300, 'x') +
      "\r\n"
      "Content-Type: multipart/mixed; boundary=\"" +
      std::string(280, 'b') +
      "\"\r\n"
      "Subject: second subject\r\n");
  // The look-up ignores case and returns the first of two Subject fields. The Latin-1 encoded word
  // becomes its raw bytes, and the fold "from\r\n  the second" joins with a single space.
  EXPECT_EQ(h.GetFieldValue("subject"),
            "Gr\xFC\xDF"
            "e from the second line");
  // A plain value is cut to 255 bytes, while the boundary parameter of Content-Type keeps all 280.
  EXPECT_EQ(h.GetFieldValue("X-Long").size(), 255u);
  EXPECT_EQ(GetHeaderParam("boundary", h.GetFieldValue("Content-Type")), std::string(280, 'b'));
  EXPECT_EQ(h.GetFieldValue("Missing"), "");

  TStringList to;
  // The To value splits at commas outside quotes into three entries; the folded UTF-8 encoded word
  // is decoded in the third.
  h.GetFieldValues("TO", to);
  EXPECT_EQ(testsupport::LinesOf(to),
            (std::vector<std::string>{"\"Doe, Jane\" <jane@example.test>", "bob@example.test",
                                      "Z\xC3\xB6"
                                      "e <zoe@example.test>"}));

  // Only the first Subject goes, so the second one now answers and the To field becomes the first
  // line.
  h.DeleteField("Subject");
  EXPECT_EQ(h.GetFieldValue("Subject"), "second subject");
  EXPECT_EQ(h[0].rfind("To:", 0), 0u);
}

TEST(MessageModelTest, AddressTextsAndHeaderParameters) {
  // The display name is unquoted and taken from angle or comment forms. A bare address loses its
  // blanks, and words after the closing bracket are dropped with an empty name.
  const std::tuple<const char*, const char*, const char*> addresses[] = {
      {"Jane Doe <jane@example.test>", "jane@example.test", "Jane Doe"},
      {"\"Doe, Jane\" <jane@example.test>", "jane@example.test", "Doe, Jane"},
      {"jane@example.test (Jane Doe)", "jane@example.test", "Jane Doe"},
      {"  jane@example.test  ", "jane@example.test", ""},
      {"<jane@example.test> trailing words", "jane@example.test", ""},
  };
  for (const auto& [text, address, name] : addresses) {
    ParsedAddress parsed = ParseAddressText(text);
    EXPECT_EQ(parsed.address, address) << text;
    EXPECT_EQ(parsed.name, name) << text;
  }
  // "name" does not match "filename". Parameter names ignore case, and blanks around "=" or a
  // missing blank after ";" are accepted.
  const std::tuple<const char*, const char*, const char*> params[] = {
      {"name", "application/pdf; name=\"a b.pdf\"", "a b.pdf"},
      {"name", "attachment; filename=\"x.txt\"", ""},
      {"filename", "attachment; filename=\"x.txt\"", "x.txt"},
      {"Boundary", "multipart/mixed;boundary=abc;charset=x", "abc"},
      {"charset", "text/plain; CHARSET = us-ascii", "us-ascii"},
  };
  for (const auto& [name, value, expected] : params) {
    EXPECT_EQ(GetHeaderParam(name, value), expected) << value;
  }
  // Leading blanks are skipped, and the word ends at the semicolon.
  EXPECT_EQ(FirstWord("  text/plain;charset=x"), "text/plain");
}

TEST(MessageModelTest, ValidationNeedsSenderAndOneAddress) {
  TmsMessage m(nullptr);
  // An empty message fails first on the sender, before the recipients are checked.
  try {
    m.Validate();
    ADD_FAILURE();
  } catch (const EMessageError& e) {
    EXPECT_EQ(e.Message(), "The address of sender is required");
  }
  m.Sender()->SetAddress("me@example.test");
  // Entries with an empty address do not count, even with a name.
  m.Recipients()->AddAddress("", "Nobody");
  m.CC()->AddAddress("", "");
  try {
    m.Validate();
    ADD_FAILURE();
  } catch (const EMessageError& e) {
    EXPECT_EQ(e.Message(), "At least one Recipient, CC or BCC must be entered");
  }
  // One BCC address alone is enough.
  m.BCC()->AddAddress("hidden@example.test", "");
  EXPECT_NO_THROW(m.Validate());
}

// An address that would end early between the envelope's angle brackets, or add words to its command, is
// refused before anything is sent, whichever list holds it.
TEST(MessageModelTest, ValidationRefusesWhatIsNoAddress) {
  // The cases are a parameter after the closing bracket, an unmatched bracket, a name with no
  // brackets, a CRLF with a second command, and a trailing tab. In the error text the CRLF shows
  // as one space, while the tab is kept.
  const std::pair<std::string, std::string> cases[] = {
      {"ops@example.test> NOTIFY=NEVER", "\"ops@example.test> NOTIFY=NEVER\" is not a mail address"},
      {"<ops@example.test", "\"<ops@example.test\" is not a mail address"},
      {"Ops Team ops@example.test", "\"Ops Team ops@example.test\" is not a mail address"},
      {"ops@example.test\r\nRCPT TO:<evil@example.test>",
       "\"ops@example.test RCPT TO:<evil@example.test>\" is not a mail address"},
      {"ops@example.test\t", "\"ops@example.test\t\" is not a mail address"},
  };
  // List 0 puts the bad address in the sender, 1 in Recipients, 2 in CC and 3 in BCC; every other
  // slot holds a valid address, so only the bad one can fail.
  for (int list = 0; list < 4; ++list) {
    for (const auto& [address, message] : cases) {
      TmsMessage m(nullptr);
      m.Sender()->SetAddress(list == 0 ? address : "me@example.test");
      (list == 2   ? m.CC()
       : list == 3 ? m.BCC()
                   : m.Recipients())
          ->AddAddress(list == 0 ? "you@example.test" : address, "");
      try {
        m.Validate();
        ADD_FAILURE() << address;
      } catch (const EMessageError& e) {
        EXPECT_EQ(e.Message(), message) << list;
      }
    }
  }
}

TEST(MessageModelTest, AssignAndClear) {
  TmsMessage a(nullptr);
  a.Sender()->SetAddress("me@example.test");
  // A 300-byte name is kept as its first 255 bytes.
  a.Sender()->SetName(std::string(300, 'n'));
  EXPECT_EQ(a.Sender()->Name().size(), 255u);
  // UTF-8 text is cut before a character the limit would split; other bytes at 255.
  std::string umlauts = "xy";
  while (umlauts.size() < 300) {
    umlauts += "\xC3\xA4";
  }
  a.SetSubject(umlauts);
  EXPECT_EQ(a.Subject(), umlauts.substr(0, 254));
  // Lone 0xE4 bytes are no UTF-8, so the cut falls plainly at 255.
  a.SetSubject(std::string(300, '\xE4'));
  EXPECT_EQ(a.Subject().size(), 255u);
  a.Recipients()->AddAddress("to@example.test", "To");
  a.BCC()->AddAddress("bcc@example.test", "");
  a.Body()->Add("body");
  a.Attachments()->Add(Item("a.png"));
  a.SetPriority(ptHigh);
  TmsMessage b(nullptr);
  b.Assign(&a);
  EXPECT_EQ(b.Sender()->Name(), a.Sender()->Name());
  EXPECT_EQ(b.Recipients()->GetItem(0)->Address(), "to@example.test");
  EXPECT_EQ(b.BCC()->GetCount(), 1);
  EXPECT_EQ(b.Priority(), ptHigh);
  EXPECT_EQ(b.Attachments()->GetItem(0)->FileName(), "a.png");
  // Clear empties every list, the body and the sender address.
  b.Clear();
  EXPECT_EQ(
      b.Recipients()->GetCount() + b.BCC()->GetCount() + b.Attachments()->GetCount() + b.Body()->Count(), 0);
  EXPECT_EQ(b.Sender()->Address(), "");
}

TEST(MessageModelTest, ListsAreStoredInFormResources) {
  RegisterMailComponents();
  testsupport::TempDir dir;
  std::string attachment = dir.Write("note.txt", "note\r\n");
  MailHolder root(nullptr);
  root.SetName("Form1");
  auto* m = new TmsMessage(&root);
  m->SetName("msMessage1");
  // The comma in the name must survive storing and reading back as part of one name.
  m->Recipients()->AddAddress("to@example.test", "To, Someone");
  m->CC()->AddAddress("cc@example.test", "");
  m->Attachments()->AddFile(attachment);
  m->SetSubject("Stored");
  std::string text = WriteComponentResource(&root);

  MailHolder copy(nullptr);
  ReadComponentResource(&copy, text);
  auto* read = ClassCast<TmsMessage>(copy.FindComponent("msMessage1"));
  // The resource text is printed if the message was not recreated under its name.
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->Subject(), "Stored");
  ASSERT_EQ(read->Recipients()->GetCount(), 1);
  EXPECT_EQ(read->Recipients()->GetItem(0)->Name(), "To, Someone");
  EXPECT_EQ(read->CC()->GetItem(0)->Address(), "cc@example.test");
  ASSERT_EQ(read->Attachments()->GetCount(), 1);
  EXPECT_EQ(read->Attachments()->GetItem(0)->ContentBytes(), "note\r\n");  // read again from its file
  // Read back from note.txt, the item again gets the quoted-printable kind of a text type.
  EXPECT_EQ(read->Attachments()->GetItem(0)->EncodingKind(), kEncodingQuotedPrintable);
}

}  // namespace
