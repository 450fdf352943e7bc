/*
 * Holds one wave sound as a memory copy of its file's bytes. Every load path ends in LoadData,
 * which copies the bytes into a fresh memory stream and keeps it only when CheckWaveData finds the
 * RIFF, WAVE and "fmt " marks and the whole format block. SetStream and Assign stop the sound
 * before the stream is replaced, leave the new one at position 0, and call Change.
 */
#include "components/fills/flxwave.h"

#include <cstring>

#include "components/fills/flxprocsCompress.h"

namespace {

constexpr std::size_t kMarkSize = 4;
// After "fmt ": the chunk size, the format block and the bits per sample.
constexpr std::size_t kFormatPart = 4 + 12 + 2;

// A stream with fewer than four bytes left fails inside ReadBuffer; CheckWaveData catches that
// EReadError.
bool Mark(TMemoryStream& stream, const char* mark) {
  char got[kMarkSize];
  stream.ReadBuffer(got, kMarkSize);
  return std::memcmp(got, mark, kMarkSize) == 0;
}

bool ReadHeader(TMemoryStream& stream) {
  if (!Mark(stream, "RIFF")) {
    return false;
  }
  // The buffer fits the longer skip; its first use takes only the four bytes of the RIFF size,
  // whose value is not checked.
  char skip[kFormatPart];
  stream.ReadBuffer(skip, 4);
  if (!Mark(stream, "WAVE") || !Mark(stream, "fmt ")) {
    return false;
  }
  // A stream that ends before these 18 bytes (4 + 12 + 2) counts as truncated, not as a wave.
  stream.ReadBuffer(skip, kFormatPart);
  return true;
}

}  // namespace

bool CheckWaveData(TMemoryStream* stream) {
  if (stream == nullptr || stream->Size() == 0) {
    return false;
  }
  stream->SetPosition(0);
  bool wave = false;
  try {
    wave = ReadHeader(*stream);
  } catch (const EReadError&) {
    stream->SetPosition(0);
    throw EErrorCheckingWave("GetWaveData: the wave header is truncated");
  }
  stream->SetPosition(0);
  return wave;
}

TFlxWave* TFlxWave::CreateFromFile(const std::string& path) {
  auto wave = std::make_unique<TFlxWave>();
  wave->LoadFromFile(path);
  return wave.release();
}

TFlxWave::~TFlxWave() {
  if (fStream) {
    Stop();
  }
}

bool TFlxWave::IsEmpty() const {
  return !fStream || fStream->Size() == 0;
}

std::int64_t TFlxWave::Size() const {
  return IsEmpty() ? 0 : fStream->Size();
}

void TFlxWave::SetStream(std::unique_ptr<TMemoryStream> stream) {
  if (fStream) {
    Stop();
  }
  fStream = std::move(stream);
  if (fStream) {
    fStream->SetPosition(0);
  }
  Change();
}

void TFlxWave::Clear() {
  SetStream(nullptr);
}

void TFlxWave::LoadData(std::int64_t count, TStream& stream) {
  if (stream.Size() == 0) {
    Clear();
    return;
  }
  CheckLength(stream, count);
  auto data = std::make_unique<TMemoryStream>();
  // A count of 0 leaves data empty, so CheckWaveData returns false and the held wave stays as it
  // was.
  if (count > 0) {
    data->CopyFrom(stream, count);
  }
  // Bytes that are not a wave are dropped without error, and the previous stream is kept.
  if (CheckWaveData(data.get())) {
    SetStream(std::move(data));
  }
}

void TFlxWave::ReadData(TStream& stream) {
  std::int32_t length = ReadInt32(stream);
  LoadData(length, stream);
}

void TFlxWave::WriteData(TStream& stream, bool withLength) {
  // From here on the wave holds a stream, so DefineProperties writes "Data" (length 0 if empty).
  if (!fStream) {
    fStream = std::make_unique<TMemoryStream>();
  }
  if (withLength) {
    WriteInt32(stream, static_cast<std::int32_t>(fStream->Size()));
  }
  if (fStream->Size() > 0) {
    stream.WriteBuffer(fStream->Memory(), fStream->Size());
  }
}

void TFlxWave::LoadFromFile(const std::string& path) {
  TFileStream file(path, fmOpenRead | fmShareDenyWrite);
  LoadData(file.Size(), file);
}

void TFlxWave::LoadFromStream(TStream& stream) {
  LoadData(stream.Size() - stream.Position(), stream);
}

void TFlxWave::SaveToFile(const std::string& path) {
  TFileStream file(path, fmCreate);
  SaveToStream(file);
}

void TFlxWave::LoadFromCompressedStream(TStream& stream) {
  TMemoryStream data;
  ReadCompressedStream(stream, data);
  data.SetPosition(0);
  LoadFromStream(data);
}

void TFlxWave::SaveToCompressedStream(TStream& stream) {
  TMemoryStream data;
  SaveToStream(data);
  data.SetPosition(0);
  WriteCompressedStream(data, stream, data.Size());
}

void TFlxWave::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  if (source == nullptr) {
    Clear();
    return;
  }
  const auto* wave = ClassCast<TFlxWave>(const_cast<TPersistent*>(source));
  if (wave == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  // The bytes are copied, so the two waves share no stream; the source is left at position 0.
  auto copy = std::make_unique<TMemoryStream>();
  if (wave->fStream) {
    wave->fStream->SetPosition(0);
    if (wave->fStream->Size() > 0) {
      copy->WriteBuffer(wave->fStream->Memory(), wave->fStream->Size());
    }
  }
  copy->SetPosition(0);
  if (fStream) {
    Stop();
  }
  fStream = std::move(copy);
  Change();
}

void TFlxWave::DefineProperties(TFiler& filer) {
  TFlxObject::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](TStream& stream) { ReadData(stream); },
      [this](TStream& stream) { WriteDataWithLength(stream); }, fStream != nullptr);
}
