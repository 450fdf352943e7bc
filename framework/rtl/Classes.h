// String lists and streams.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/rtl/Exception.h"
#include "framework/rtl/Lists.h"

// ---- Streams -------------------------------------------------------------------------------------------

// Seek origins, with the system's numbers.
inline constexpr int soFromBeginning = 0;
inline constexpr int soFromCurrent = 1;
inline constexpr int soFromEnd = 2;
enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Moves the position; returns the new position. Origin is soFromBeginning, soFromCurrent or soFromEnd.
  virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) {
    return Seek(offset, static_cast<int>(origin));
  }

  // Exactly count bytes, or EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from source's position (count 0: all of source from its beginning); returns the
  // number copied. Raises EReadError when source ends early.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);

  std::int64_t Position();
  void SetPosition(std::int64_t position);
  virtual std::int64_t Size();
  // Truncates or extends; the position is kept unless beyond the new end.
  virtual void SetSize(std::int64_t newSize);
};

// File open modes (one of), creation, and sharing (one of), with the system's values.
inline constexpr unsigned fmOpenRead = 0x0000;
inline constexpr unsigned fmOpenWrite = 0x0001;
inline constexpr unsigned fmOpenReadWrite = 0x0002;
inline constexpr unsigned fmCreate = 0xFF00;  // create or truncate, then read and write
inline constexpr unsigned fmShareCompat = 0x0000;
inline constexpr unsigned fmShareExclusive = 0x0010;
inline constexpr unsigned fmShareDenyWrite = 0x0020;
inline constexpr unsigned fmShareDenyRead = 0x0030;
inline constexpr unsigned fmShareDenyNone = 0x0040;

// A file as a stream, buffered (no system call per small read or write). Sharing is advisory between
// programs that use these flags: fmShareExclusive takes an exclusive flock() lock, fmShareDenyWrite and
// fmShareDenyRead a shared one; a conflicting lock makes the open fail. Failures raise
// EFOpenError("Cannot open file \"name\". reason") or EFCreateError("Cannot create file \"name\". reason")
// with the file system's reason (strerror); read or write failures raise EReadError/EWriteError.
// Files are created with mode 0666 before the umask.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, unsigned mode);
  // The same with the permission bits for a created file (e.g. 0600).
  TFileStream(const std::string& fileName, unsigned mode, unsigned rights);
  ~TFileStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  using TStream::Seek;
  std::int64_t Size() override;
  void SetSize(std::int64_t newSize) override;

  const std::string& FileName() const { return fFileName; }
  int Handle() const { return fHandle; }
  // Writes out the buffer now (also done by seeks, size changes and the destructor).
  void FlushBuffer();

 private:
  void Open(unsigned mode, unsigned rights);
  void DropReadAhead();

  std::string fFileName;
  int fHandle = -1;
  bool fCanRead = false, fCanWrite = false;
  std::int64_t fPosition = 0;         // logical position
  std::vector<char> fBuffer;          // read-ahead or pending write bytes
  std::size_t fBufferPos = 0;         // next unread byte in read mode
  std::int64_t fBufferFileStart = 0;  // file offset of fBuffer[0]
  enum class BufferMode { None, Read, Write } fBufferMode = BufferMode::None;
};

// A stream in memory; Memory() is the data.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  using TStream::Seek;
  std::int64_t Size() override { return static_cast<std::int64_t>(fData.size()); }
  void SetSize(std::int64_t newSize) override;

  char* Memory() { return fData.data(); }
  const char* Memory() const { return fData.data(); }
  void Clear();
  // Replaces the contents with all of stream (from its beginning) or of the file; position 0.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Writes all contents (regardless of the position).
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);

 protected:
  explicit TMemoryStream(std::string data) : fData(std::move(data)) {}

  std::string fData;
  std::int64_t fPosition = 0;
};

// A stream over a string; DataString() is the data.
class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(std::string data = {}) : TMemoryStream(std::move(data)) {}
  const std::string& DataString() const { return fData; }
  // Reads up to count bytes from the position as text.
  std::string ReadString(std::int64_t count);
  void WriteString(const std::string& s) { WriteBuffer(s.data(), static_cast<std::int64_t>(s.size())); }
};

// ---- String lists --------------------------------------------------------------------------------------

class TStrings;
using TStringsEvent = std::function<void(TStrings* sender)>;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of strings, each with an associated object pointer (not owned). Indices are 0-based; an index
// out of range raises EStringListError("List index out of bounds (i)").
class TStrings {
 public:
  virtual ~TStrings() = default;
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  virtual int Count() const = 0;
  virtual const std::string& Get(int index) const = 0;
  virtual void Put(int index, const std::string& s);
  virtual void* GetObject(int index) const = 0;
  virtual void PutObject(int index, void* object) = 0;
  // Strings[i] and Objects[i] of the system.
  const std::string& Strings(int index) const { return Get(index); }
  const std::string& operator[](int index) const { return Get(index); }
  void* Objects(int index) const { return GetObject(index); }

  // Add appends (or, in a sorted list, places) s and returns its index.
  virtual int Add(const std::string& s);
  virtual int AddObject(const std::string& s, void* object);
  void Append(const std::string& s) { Add(s); }
  virtual void Insert(int index, const std::string& s) = 0;
  void InsertObject(int index, const std::string& s, void* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  // -1 when absent; compares with CompareStrings.
  virtual int IndexOf(const std::string& s) const;
  // The index of the first "name=..." string whose name equals name, -1 when none.
  int IndexOfName(const std::string& name) const;
  int IndexOfObject(const void* object) const;

  // The lines, each followed by CR LF. SetText splits at CR LF, lone CR and lone LF; text ending with a
  // line end gives no empty last line.
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);
  // The strings separated by commas; strings containing blanks, commas or quotes are double-quoted
  // (inner quotes doubled); an empty list gives "". SetCommaText splits at commas and blanks outside
  // quotes (blanks around separators ignored), quoted parts unquoted.
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  // The same with Delimiter and QuoteChar (Delimiter ',' and QuoteChar '"' give CommaText).
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& text);
  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';

  // The part of string index before the first "=", empty when it has none.
  std::string Names(int index) const;
  // The part after the first "=" of the first string named name, empty when none.
  std::string Values(const std::string& name) const;
  // Sets (or adds) "name=value"; an empty value deletes the name's string. (NameValueSeparator stands
  // for "=" in all of these.)
  void SetValues(const std::string& name, const std::string& value);
  std::string ValueFromIndex(int index) const;

  // Replaces the contents with source's strings and objects.
  virtual void Assign(const TStrings& source);
  void AddStrings(const TStrings& source);
  bool Equals(const TStrings& other) const;

  // Outside updates OnChanging fires before and OnChange after every change. The outermost BeginUpdate
  // fires OnChanging and the outermost EndUpdate OnChange, once, as the system does.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return fUpdateCount; }
  TStringsEvent OnChange;
  TStringsEvent OnChanging;

  // The file's or stream's bytes (from the stream's position) split as by SetText.
  virtual void LoadFromFile(const std::string& fileName);
  virtual void LoadFromStream(TStream& stream);
  // Every line followed by CR LF. SaveToFile replaces the file.
  virtual void SaveToFile(const std::string& fileName) const;
  virtual void SaveToStream(TStream& stream) const;

  // Text compare used by IndexOf, IndexOfName and Values: AnsiCompareText here.
  virtual int CompareStrings(const std::string& a, const std::string& b) const;

 protected:
  virtual void Changed();
  virtual void Changing();
  // Told when the outermost BeginUpdate starts an update (true) and the outermost EndUpdate ends it.
  virtual void SetUpdateState(bool /*updating*/) {}
  [[noreturn]] static void Error(const char* message, int index);

 private:
  int fUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;

  int Count() const override { return static_cast<int>(fItems.size()); }
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  using TStrings::Add;
  int Add(const std::string& s) override;
  int AddObject(const std::string& s, void* object) override;
  // Raises EStringListError("Operation not allowed on sorted list") when Sorted.
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  int IndexOf(const std::string& s) const override;
  void Assign(const TStrings& source) override;
  void SetText(const std::string& text) override;
  void LoadFromStream(TStream& stream) override;

  // Binary search in a sorted list: true and the index of a match, or false and the insertion point.
  // In an unsorted list the result is undefined, as in the system.
  bool Find(const std::string& s, int& index) const;
  // Sorts by CompareStrings (stable for equal strings).
  virtual void Sort();
  void CustomSort(const std::function<int(TStringList& list, int index1, int index2)>& compare);

  bool Sorted() const { return fSorted; }
  // Turning Sorted on sorts the list now.
  void SetSorted(bool sorted);
  // What Add does with a string already in a sorted list: dupIgnore drops it (returning the existing
  // index), dupAccept adds it, dupError raises EStringListError("String list does not allow duplicates").
  TDuplicates Duplicates() const { return fDuplicates; }
  void SetDuplicates(TDuplicates duplicates) { fDuplicates = duplicates; }
  // Byte-wise comparison when true; AnsiCompareText when false (the default). Changing it re-sorts a
  // sorted list.
  bool CaseSensitive() const { return fCaseSensitive; }
  void SetCaseSensitive(bool caseSensitive);

  int CompareStrings(const std::string& a, const std::string& b) const override;

 private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };
  void InsertItem(int index, std::string s, void* object);
  void CheckIndex(int index) const;

  std::vector<Item> fItems;
  bool fSorted = false;
  bool fCaseSensitive = false;
  TDuplicates fDuplicates = dupIgnore;
};
