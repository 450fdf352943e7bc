// TStrings and TStringList.
#include <algorithm>

#include "framework/rtl/Classes.h"
#include "framework/rtl/SysUtils.h"

// ---- TStrings ------------------------------------------------------------------------------------------

void TStrings::Error(const char* message, int index) {
  // Format puts the index into message (e.g. "%d"), and the result is thrown as EStringListError,
  // so callers such as CheckIndex never return on a bad index.
  throw EStringListError(Format(message, {index}));
}

void TStrings::Changed() {
  // OnChange fires only outside an update block; inside BeginUpdate/EndUpdate the single notice
  // comes from the outermost EndUpdate.
  if (fUpdateCount == 0 && OnChange) {
    OnChange(this);
  }
}

void TStrings::Changing() {
  if (fUpdateCount == 0 && OnChanging) {
    OnChanging(this);
  }
}

void TStrings::BeginUpdate() {
  // Only the first BeginUpdate of a nesting switches the update state and fires OnChanging; nested
  // calls just count.
  if (fUpdateCount == 0) {
    SetUpdateState(true);
    Changing();
  }
  ++fUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing, so the count cannot go negative.
  if (fUpdateCount == 0) {
    return;
  }
  --fUpdateCount;
  // Only the outermost EndUpdate reports: after two BeginUpdate calls, the first EndUpdate leaves
  // the count at 1 and stays silent.
  if (fUpdateCount == 0) {
    SetUpdateState(false);
    Changed();
  }
}

void TStrings::Put(int index, const std::string& s) {
  // The object is read before Delete removes the item, so the new text keeps the old object; the
  // update block turns the delete and insert into one change notice.
  void* object = GetObject(index);
  BeginUpdate();
  Delete(index);
  InsertObject(index, s, object);
  EndUpdate();
}

int TStrings::Add(const std::string& s) {
  // Appending at Count() makes the returned index the new last position; TStringList overrides Add
  // to place items by sort order.
  int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const std::string& s, void* object) {
  // Add chooses the position, so the object is attached at whatever index Add returned.
  int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& s, void* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::Exchange(int index1, int index2) {
  BeginUpdate();
  // Both texts and objects are copied before the first Put, since Put replaces the item at index1
  // and s1 would otherwise be lost.
  std::string s1 = Get(index1), s2 = Get(index2);
  void* o1 = GetObject(index1);
  void* o2 = GetObject(index2);
  Put(index1, s2);
  Put(index2, s1);
  PutObject(index1, o2);
  PutObject(index2, o1);
  EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) {
    return;
  }
  BeginUpdate();
  std::string s = Get(curIndex);
  void* object = GetObject(curIndex);
  Delete(curIndex);
  // newIndex counts positions after the removal: in {a, b, c}, Move(0, 2) deletes to {b, c} and
  // inserts to give {b, c, a}.
  InsertObject(newIndex, s, object);
  EndUpdate();
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
  // TStringList overrides this with its case-sensitivity setting.
  return AnsiCompareText(a, b);
}

int TStrings::IndexOf(const std::string& s) const {
  // Linear scan returning the first match under CompareStrings, so with the base comparison "ABC"
  // finds "abc"; -1 when absent or the list is empty.
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(Get(i), s) == 0) {
      return i;
    }
  }
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = Get(i);
    // Only the first separator splits name from value; lines without a separator never match.
    std::size_t at = s.find(NameValueSeparator);
    if (at != std::string::npos && CompareStrings(s.substr(0, at), name) == 0) {
      return i;
    }
  }
  return -1;
}

int TStrings::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i) {
    // Pointers are compared as they are, so a null object finds the first item whose object is
    // null.
    if (GetObject(i) == object) {
      return i;
    }
  }
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  std::size_t total = 0;
  for (int i = 0; i < Count(); ++i) {
    // The first pass sums each line plus two bytes for CR LF so the second pass appends without
    // reallocating; every line, the last included, ends with CR LF, and an empty list gives "".
    total += Get(i).size() + 2;
  }
  out.reserve(total);
  for (int i = 0; i < Count(); ++i) {
    out += Get(i);
    out += "\r\n";
  }
  return out;
}

namespace {

// Splits at CR LF, lone CR and lone LF; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    // Example: "a\r\n\nb" gives {"a", "", "b"}: the CR LF pair is one line end and the lone LF
    // another.
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
    // Only CR followed by LF is consumed as one line end; LF followed by CR counts as two.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') {
      ++i;
    }
  }
  return lines;
}

bool NeedsQuotes(const std::string& s, char quote, char delimiter) {
  for (char c : s) {
    // Control characters, space, the quote and the delimiter force quoting; bytes from 0x80 up
    // pass unquoted.
    if (static_cast<unsigned char>(c) <= ' ' || c == quote || c == delimiter) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TStrings::SetText(const std::string& text) {
  // One update block around Clear and the adds gives a single change notice for the whole text.
  BeginUpdate();
  Clear();
  for (auto& line : SplitLines(text)) {
    Add(line);
  }
  EndUpdate();
}

std::string TStrings::DelimitedText() const {
  // A lone empty item is written as two quote characters, which SetDelimitedText reads back as one
  // empty item; plain "" would read back as an empty list.
  if (Count() == 1 && Get(0).empty()) {
    return std::string(2, QuoteChar);
  }
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) {
      out += Delimiter;
    }
    const std::string& s = Get(i);
    // With ',' and '"', items a b and c give "a b" in quotes followed by ,c.
    out += NeedsQuotes(s, QuoteChar, Delimiter) ? AnsiQuotedStr(s, QuoteChar) : s;
  }
  return out;
}

void TStrings::SetDelimitedText(const std::string& text) {
  // Blanks here are control characters and space but not NUL, which is handled separately below.
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  Clear();
  std::size_t i = 0, n = text.size();
  while (i < n && blank(text[i])) {
    ++i;
  }
  while (i < n) {
    std::string s;
    // Quoted item: a doubled quote inside becomes one, the next lone quote closes it, and an
    // unclosed quote takes the rest of the text.
    if (text[i] == QuoteChar) {
      ++i;
      while (i < n) {
        if (text[i] == QuoteChar) {
          if (i + 1 < n && text[i + 1] == QuoteChar) {
            s += QuoteChar;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        s += text[i++];
      }
    } else {
      // An unquoted item ends at a blank or the delimiter, so "a b" yields two items, a and b.
      while (i<n&& static_cast<unsigned char>(text[i])> ' ' && text[i] != Delimiter) {
        s += text[i++];
      }
    }
    Add(s);
    while (i < n && blank(text[i])) {
      ++i;
    }
    if (i < n && text[i] == Delimiter) {
      // A delimiter at the very end adds an empty last item: "a," gives {a, ""}.
      if (i + 1 == n) {
        Add("");
      }
      ++i;
      while (i < n && blank(text[i])) {
        ++i;
      }
    } else if (i < n && text[i] == '\0') {
      ++i;  // a NUL ends nothing here but cannot start a string either
    }
  }
  EndUpdate();
}

std::string TStrings::CommaText() const {
  // Delimiter and QuoteChar are set to comma and double quote for the call and then restored, so
  // the text uses those whatever the list's own settings.
  auto& self = const_cast<TStrings&>(*this);
  char delimiter = Delimiter, quote = QuoteChar;
  self.Delimiter = ',';
  self.QuoteChar = '"';
  std::string text = DelimitedText();
  self.Delimiter = delimiter;
  self.QuoteChar = quote;
  return text;
}

void TStrings::SetCommaText(const std::string& text) {
  char delimiter = Delimiter, quote = QuoteChar;
  Delimiter = ',';
  QuoteChar = '"';
  // The old settings are restored on the exception path too, so a failed parse leaves Delimiter
  // and QuoteChar as they were.
  try {
    SetDelimitedText(text);
  } catch (...) {
    Delimiter = delimiter;
    QuoteChar = quote;
    throw;
  }
  Delimiter = delimiter;
  QuoteChar = quote;
}

std::string TStrings::Names(int index) const {
  const std::string& s = Get(index);
  std::size_t at = s.find(NameValueSeparator);
  // "a=b=c" gives "a"; a line without separator gives "".
  return at == std::string::npos ? std::string() : s.substr(0, at);
}

std::string TStrings::Values(const std::string& name) const {
  int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

std::string TStrings::ValueFromIndex(int index) const {
  const std::string& s = Get(index);
  std::size_t at = s.find(NameValueSeparator);
  // Everything after the first separator: "a=b=c" gives "b=c".
  return at == std::string::npos ? std::string() : s.substr(at + 1);
}

void TStrings::SetValues(const std::string& name, const std::string& value) {
  int index = IndexOfName(name);
  // An empty value deletes the name's line; a non-empty one replaces the first line with that name
  // or appends "name=value".
  if (!value.empty()) {
    std::string line = name + NameValueSeparator + value;
    if (index < 0) {
      Add(line);
    } else {
      Put(index, line);
    }
  } else if (index >= 0) {
    Delete(index);
  }
}

void TStrings::Assign(const TStrings& source) {
  // Self-assignment returns early, since Clear would otherwise empty the source before it is
  // copied.
  if (&source == this) {
    return;
  }
  BeginUpdate();
  Clear();
  Delimiter = source.Delimiter;
  QuoteChar = source.QuoteChar;
  NameValueSeparator = source.NameValueSeparator;
  // AddStrings copies the object pointers as they are, so both lists then refer to the same
  // objects.
  AddStrings(source);
  EndUpdate();
}

void TStrings::AddStrings(const TStrings& source) {
  BeginUpdate();
  int count = source.Count();  // adding a list to itself copies it once
  for (int i = 0; i < count; ++i) {
    AddObject(source.Get(i), source.GetObject(i));
  }
  EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) {
    return false;
  }
  for (int i = 0; i < Count(); ++i) {
    // Equality is byte-wise and ignores objects and CompareStrings, so lists differing only in
    // case are unequal.
    if (Get(i) != other.Get(i)) {
      return false;
    }
  }
  return true;
}

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::LoadFromStream(TStream& stream) {
  // Reads from the current position to the end, so a stream already partly read loads only the
  // rest; a negative remainder counts as zero.
  std::int64_t size = stream.Size() - stream.Position();
  std::string text(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  std::int64_t got = text.empty() ? 0 : stream.Read(text.data(), size);
  // Trimmed to the bytes Read reports, in case it returns fewer than asked.
  text.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  SetText(text);
}

void TStrings::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
  stream.FlushBuffer();
}

void TStrings::SaveToStream(TStream& stream) const {
  // Text() ends every line with CR LF, whatever line ends the text was loaded with.
  std::string text = Text();
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

// ---- TStringList ---------------------------------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
  // Valid indexes are 0..Count()-1; Error throws, so the element access that follows never sees a
  // bad index.
  if (index < 0 || index >= Count()) {
    Error("List index out of bounds (%d)", index);
  }
}

const std::string& TStringList::Get(int index) const {
  CheckIndex(index);
  return fItems[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(int index, const std::string& s) {
  // Replacing text on a sorted list is refused, as it could break the order Find relies on.
  if (fSorted) {
    throw EStringListError("Operation not allowed on sorted list");
  }
  CheckIndex(index);
  Changing();
  fItems[static_cast<std::size_t>(index)].text = s;
  Changed();
}

void* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return fItems[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, void* object) {
  CheckIndex(index);
  Changing();
  fItems[static_cast<std::size_t>(index)].object = object;
  Changed();
}

int TStringList::Add(const std::string& s) {
  // Add goes through AddObject so sorted placement and the duplicate rule apply to both.
  return AddObject(s, nullptr);
}

int TStringList::AddObject(const std::string& s, void* object) {
  int index = Count();
  // On a sorted list Find gives the insertion point that keeps the order; on an unsorted one the
  // item goes at the end.
  if (fSorted) {
    if (Find(s, index)) {
      // With an equal item present: dupIgnore returns the first equal item's index without adding,
      // dupError throws, dupAccept inserts before the existing equal items.
      switch (fDuplicates) {
        case dupIgnore:
          return index;
        case dupError:
          throw EStringListError("String list does not allow duplicates");
        case dupAccept:
          break;
      }
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Insert(int index, const std::string& s) {
  if (fSorted) {
    throw EStringListError("Operation not allowed on sorted list");
  }
  // Unlike CheckIndex, index == Count() is allowed here and appends.
  if (index < 0 || index > Count()) {
    Error("List index out of bounds (%d)", index);
  }
  InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, std::string s, void* object) {
  Changing();
  fItems.insert(fItems.begin() + index, Item{std::move(s), object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  fItems.erase(fItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no notices.
  if (fItems.empty()) {
    return;
  }
  Changing();
  fItems.clear();
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  // Swapping whole items moves text and object together under one notice pair.
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(fItems[static_cast<std::size_t>(index1)], fItems[static_cast<std::size_t>(index2)]);
  Changed();
}

int TStringList::IndexOf(const std::string& s) const {
  // Sorted lists use the binary search, which relies on the items being ordered by CompareStrings.
  if (!fSorted) {
    return TStrings::IndexOf(s);
  }
  int index = 0;
  return Find(s, index) ? index : -1;
}

void TStringList::Assign(const TStrings& source) {
  if (auto* list = dynamic_cast<const TStringList*>(&source)) {
    if (list == this) {
      return;
    }
    BeginUpdate();
    Clear();
    // With sorting off, AddStrings appends in the source's order without Find or duplicate checks;
    // the flag is set back afterwards without re-sorting.
    fSorted = false;  // the copy keeps the source's order
    fDuplicates = list->fDuplicates;
    // Set directly rather than through SetCaseSensitive, so no re-sort happens here.
    fCaseSensitive = list->fCaseSensitive;
    Delimiter = list->Delimiter;
    QuoteChar = list->QuoteChar;
    NameValueSeparator = list->NameValueSeparator;
    AddStrings(*list);
    fSorted = list->fSorted;
    EndUpdate();
    return;
  }
  // Other sources take the generic copy, which keeps this list's own sort, duplicate and case
  // settings.
  TStrings::Assign(source);
}

void TStringList::SetText(const std::string& text) {
  TStrings::SetText(text);
}

void TStringList::LoadFromStream(TStream& stream) {
  TStrings::LoadFromStream(stream);
}

bool TStringList::Find(const std::string& s, int& index) const {
  // Lower-bound search: a match keeps the search going left, so index ends at the first equal item
  // or where s would go. Example {a, b, b, c} and "b": mid 1 matches, high becomes 0; mid 0 is
  // less, low becomes 1; index 1, found.
  int low = 0, high = Count() - 1;
  bool found = false;
  while (low <= high) {
    // Computed from the difference so low + high cannot overflow.
    int mid = low + (high - low) / 2;
    int c = CompareStrings(fItems[static_cast<std::size_t>(mid)].text, s);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  Changing();
  // stable_sort keeps items equal under CompareStrings in their previous relative order; Sort
  // neither checks nor sets the sorted flag.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
  Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList& list, int index1, int index2)>& compare) {
  // Does nothing on a sorted list or one with fewer than two items.
  if (fSorted || Count() < 2) {
    return;
  }
  Changing();
  // Sort a permutation with the caller's comparison of list positions, then apply it.
  std::vector<int> order(fItems.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<int>(i);
  }
  // Sorting indexes leaves fItems untouched during the sort, so compare always sees index1 and
  // index2 as current positions; items move only once the order is known.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(fItems.size());
  for (int i : order) {
    sorted.push_back(std::move(fItems[static_cast<std::size_t>(i)]));
  }
  fItems = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == fSorted) {
    return;
  }
  if (sorted) {
    // The list is sorted before the flag is set; turning sorting off keeps the current order.
    Sort();
  }
  fSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == fCaseSensitive) {
    return;
  }
  fCaseSensitive = caseSensitive;
  // The order depends on the comparison, so a sorted list is re-sorted under the new setting.
  if (fSorted) {
    Sort();
  }
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  // Case-sensitive compares bytes; otherwise AnsiCompareText folds the case of covered letters.
  return fCaseSensitive ? CompareStr(a, b) : AnsiCompareText(a, b);
}
