// The parts of a mail message: addresses and address lists, attachments held in memory with their
// content type and transfer-encoding kind, and the list of raw header lines with its field look-ups.
// Texts the system keeps as short strings (names, addresses, content types) are cut to 255 bytes when
// they are set; an attachment's file name is kept whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/classes/Persistent.h"
#include "framework/rtl/Classes.h"

inline constexpr std::size_t kMaxShortString = 255;

// The text cut to 255 bytes (UTF-8 text before the character the cut would split).
std::string ShortString(const std::string& text);

class TmsMailAddress : public TPersistent {
  OSTWICK_CLASS(TmsMailAddress, TPersistent)

 public:
  TmsMailAddress() = default;
  TmsMailAddress(const std::string& address, const std::string& name);
  static void Publish(Publisher<TmsMailAddress>& p);

  const std::string& Name() const { return fName; }
  void SetName(const std::string& value) { fName = ShortString(value); }
  const std::string& Address() const { return fAddress; }
  void SetAddress(const std::string& value) { fAddress = ShortString(value); }
  void Assign(const TPersistent* source) override;
  // Shows the address dialog with this address; OK copies the dialog's address back. True on OK.
  virtual bool Edit();

 private:
  std::string fName;
  std::string fAddress;
};

class TmsAddressList : public TPersistent {
  OSTWICK_CLASS(TmsAddressList, TPersistent)

 public:
  TmsAddressList() = default;

  TmsMailAddress* GetItem(int index) const;
  int GetCount() const { return static_cast<int>(fItems.size()); }
  // Takes ownership.
  void Add(TmsMailAddress* address);
  // A new address with both texts (each cut to 255 bytes), appended.
  void AddAddress(const std::string& address, const std::string& name);
  void Clear() { fItems.clear(); }
  void Assign(const TPersistent* source) override;
  // "Items": for each address its name, then its address; written only when the list is not empty.
  void DefineProperties(TFiler& filer) override;

 private:
  std::vector<std::unique_ptr<TmsMailAddress>> fItems;
};

// Transfer-encoding kinds of attachments.
inline constexpr int kEncodingSevenBit = 0;
inline constexpr int kEncodingBase64 = 1;
inline constexpr int kEncodingQuotedPrintable = 2;

// Attachment contents up to this size are held in memory; a larger file given to LoadContentFromFile is
// copied into a private temporary file (removed at once, so that it goes with the item) and read from
// there, so that a large attachment costs no memory.
inline constexpr std::int64_t kMaxContentInMemory = 4 << 20;

class TmsAttItem : public TPersistent {
  OSTWICK_CLASS(TmsAttItem, TPersistent)

 public:
  TmsAttItem();

  TStream& Content() const { return *fContent; }
  std::int64_t ContentSize() const { return fContent->Size(); }
  std::string ContentBytes() const;
  void SetContentBytes(const std::string& bytes);
  // Replaces the content with a copy of the file as it is now. EFOpenError when it cannot be read.
  void LoadContentFromFile(const std::string& fileName);
  void ClearContent();
  const std::string& FileName() const { return fFileName; }
  // Stores the name (a whole path, however long); a non-empty name also sets ContentType from the extension's
  // registered content type
  // ("application/octet-stream" when none) and EncodingKind from it: 2 for text/plain, text/rtf and
  // text/html, 0 for message/rfc822, 1 for anything else.
  void SetFileName(const std::string& value);
  const std::string& ContentType() const { return fContentType; }
  void SetContentType(const std::string& value) { fContentType = ShortString(value); }
  int EncodingKind() const { return fEncodingKind; }
  void SetEncodingKind(int value) { fEncodingKind = value; }
  void Assign(const TPersistent* source) override;

 private:
  void CopyContentFrom(TStream& source, std::int64_t size);

  std::unique_ptr<TStream> fContent;
  std::string fFileName;
  std::string fContentType;
  int fEncodingKind = kEncodingSevenBit;
};

class TmsAttList : public TPersistent {
  OSTWICK_CLASS(TmsAttList, TPersistent)

 public:
  TmsAttList() = default;

  TmsAttItem* GetItem(int index) const;
  int GetCount() const { return static_cast<int>(fItems.size()); }
  // Takes ownership.
  void Add(TmsAttItem* item);
  // A new item named fileName holding the whole file. EFOpenError when the file cannot be opened (nothing
  // is added then).
  void AddFile(const std::string& fileName);
  void Clear() { fItems.clear(); }
  void Assign(const TPersistent* source) override;
  // "Items": for each item its file name, content type and kind; written only when not empty.
  void DefineProperties(TFiler& filer) override;

 private:
  std::vector<std::unique_ptr<TmsAttItem>> fItems;
};

// Raw header lines, one field per line; continuation lines (beginning with a blank or a tab) are lines of
// their own.
class TmsHeaders : public TStringList {
 public:
  // The value of the first field of that name (":" added when missing; names compare without regard to
  // ASCII case), its continuation lines joined with one blank, trimmed; encoded words decoded and the
  // result cut to 255 bytes, except for Content-Type and X-UIDL. "" when the field is missing.
  std::string GetFieldValue(const std::string& name) const;
  // The items of every field of that name (address fields): split at commas outside double quotes,
  // trimmed, encoded words decoded; empty items are left out.
  void GetFieldValues(const std::string& name, TStrings& values) const;
  // Removes the first field of that name with its continuation lines.
  void DeleteField(const std::string& name);
};
