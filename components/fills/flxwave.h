// Wave data: one wave sound held as the bytes of a RIFF/WAVE file in memory, loaded and saved plain,
// behind a length or compressed, and checked to look like a wave file before it is taken. In form data it
// is the binary property "Data" (an int32 length and the bytes), written whenever a stream is held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "components/fills/flxclass.h"
#include "framework/rtl/Classes.h"

class EErrorCheckingWave : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EErrorCheckingWave"; }
};

// True when the bytes start with the RIFF, WAVE and "fmt " marks and hold the format block; false for an
// empty stream or other marks; EErrorCheckingWave when the stream ends inside that header. The stream's
// position is 0 afterwards in every case.
bool CheckWaveData(TMemoryStream* stream);

class TFlxWave : public TFlxObject {
  OSTWICK_CLASS(TFlxWave, TFlxObject)

 public:
  TFlxWave() = default;
  // An empty wave, then LoadFromFile.
  static TFlxWave* CreateFromFile(const std::string& path);
  ~TFlxWave() override;
  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

  bool IsEmpty() const;
  std::int64_t Size() const;
  // The held bytes (null when none are held).
  TMemoryStream* Stream() const { return fStream.get(); }
  // Stops the sound, takes the stream (position 0) in place of the held one, and notifies.
  void SetStream(std::unique_ptr<TMemoryStream> stream);
  void Clear();
  // Reads count bytes of stream (from its position) and takes them when they look like a wave; an empty
  // stream clears the wave. A count beyond the end of the stream raises FlxEStreamFormatError.
  void LoadData(std::int64_t count, TStream& stream);
  // An int32 length, then LoadData of that many bytes.
  virtual void ReadData(TStream& stream);
  void ReadWithLength(TStream& stream) { ReadData(stream); }
  // Writes the bytes (behind their int32 size when asked); a wave without stream takes an empty one first.
  void WriteData(TStream& stream, bool withLength);
  virtual void WriteDataWithLength(TStream& stream) { WriteData(stream, true); }
  virtual void LoadFromFile(const std::string& path);
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToFile(const std::string& path);
  virtual void SaveToStream(TStream& stream) { WriteData(stream, false); }
  void LoadFromCompressedStream(TStream& stream);
  void SaveToCompressedStream(TStream& stream);
  // Stops whatever sound the program plays; the program plays none, so there is nothing to stop.
  void Stop() {}

 private:
  std::unique_ptr<TMemoryStream> fStream;
};
