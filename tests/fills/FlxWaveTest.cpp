// Wave data: WAV files made by sox, cut and foreign copies, the plain, length-prefixed and compressed
// forms, and the form-data property "Data".
#include <gtest/gtest.h>

#include <cstdlib>

#include "components/fills/flxprocsCompress.h"
#include "components/fills/flxwave.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

namespace {

// Each test gets a fresh fixture, so fDir is a new temporary directory per test and the tones that
// Tone makes last only for that test.
class FlxWaveTest : public ::testing::Test {
 protected:
  // A short tone from sox.
  std::string Tone(const std::string& name, const std::string& format) {
    std::string path = fDir.File(name);
    // The tone is mono, 8000 samples a second, 0.05 seconds of a 440 Hz sine. `format` picks the
    // sample size, and sox's error output is dropped, so a failure shows only through the exit
    // status.
    std::string command = "sox -n -r 8000 -c 1 " + format + " '" + path + "' synth 0.05 sine 440 2>/dev/null";
    // A failing sox is reported with its command, but the path is still returned and the test goes
    // on to read whatever is there.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }
  testsupport::TempDir fDir;
};

TEST_F(FlxWaveTest, LoadsWavFilesAndRefusesOthers) {
  std::string wav8 = Tone("tone8.wav", "-b 8");
  std::string wav16 = Tone("tone16.wav", "-b 16");
  std::string bytes8 = testsupport::ReadFile(wav8);
  // The cases below splice bytes up to offset 20 of this file, so it must be longer than a bare
  // header.
  ASSERT_GT(bytes8.size(), 44u);

  TFlxWave wave;
  int changes = 0;
  wave.OnChange = [&](TObject*) { ++changes; };
  wave.LoadFromFile(wav8);
  // Size counts the whole file, header included, so the wave keeps the file's bytes as they are.
  EXPECT_EQ(wave.Size(), static_cast<std::int64_t>(bytes8.size()));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(wave.Stream()->Position(), 0);

  struct Case {
    const char* what;
    std::string bytes;
    bool taken;
  };
  // Every case starts from a wave that already holds the 8-bit tone, so a refused file shows as
  // that earlier size surviving. The RIFX and AVI cases are 20 bytes each, as long as the cut file
  // below, yet they are refused without an exception, so the signatures are checked before the
  // header length.
  const Case cases[] = {
      {"a 16-bit file", testsupport::ReadFile(wav16), true},
      {"not RIFF", "RIFX" + bytes8.substr(4, 16), false},
      {"not WAVE", bytes8.substr(0, 8) + "AVI " + bytes8.substr(12, 8), false},
      {"a text file", std::string("just some text, twenty or more characters"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFlxWave w;
    w.LoadFromFile(wav8);
    std::string path = fDir.Write("case.bin", c.bytes);
    w.LoadFromFile(path);
    // Taken means the wave now holds exactly the file's bytes.
    EXPECT_EQ(testsupport::ReadFile(path) == std::string(w.Stream()->Memory(), w.Size()), c.taken);
    if (!c.taken) {
      EXPECT_EQ(w.Size(), static_cast<std::int64_t>(bytes8.size())) << "the previous data stays";
    }
  }

  // These 20 bytes keep both the RIFF and WAVE signatures, so loading gets past the signature
  // check and throws on the short header instead of quietly refusing it.
  std::string cut = fDir.Write("cut.wav", bytes8.substr(0, 20));
  try {
    wave.LoadFromFile(cut);
    ADD_FAILURE() << "a cut header was taken";
  } catch (const EErrorCheckingWave& e) {
    EXPECT_EQ(e.Message(), "GetWaveData: the wave header is truncated");
  }
  // The throw leaves the earlier 8-bit data in place.
  EXPECT_EQ(wave.Size(), static_cast<std::int64_t>(bytes8.size()));

  // An empty file is neither refused nor an error: it drops the stream altogether.
  wave.LoadFromFile(fDir.Write("empty.wav", ""));
  EXPECT_TRUE(wave.IsEmpty()) << "an empty file clears the wave";
  EXPECT_EQ(wave.Stream(), nullptr);
  EXPECT_THROW(wave.LoadFromFile(fDir.File("missing.wav")), EFOpenError);
}

TEST_F(FlxWaveTest, FormsOfTheBytes) {
  std::string bytes = testsupport::ReadFile(Tone("tone.wav", "-b 16"));
  TFlxWave wave;
  // The temporary stream lives until the end of this statement, which covers the whole load.
  wave.LoadFromStream(*std::make_unique<TStringStream>(bytes));
  ASSERT_EQ(wave.Size(), static_cast<std::int64_t>(bytes.size()));

  std::string saved = fDir.File("saved.wav");
  wave.SaveToFile(saved);
  EXPECT_EQ(testsupport::ReadFile(saved), bytes);

  TStringStream withLength;
  wave.WriteDataWithLength(withLength);
  EXPECT_EQ(withLength.DataString().size(), bytes.size() + 4);
  // Writing leaves the position at the end, so it is rewound before ReadData reads the length and
  // then that many bytes.
  withLength.SetPosition(0);
  TFlxWave back;
  back.ReadData(withLength);
  EXPECT_EQ(std::string(back.Stream()->Memory(), back.Size()), bytes);

  TStringStream compressed;
  wave.SaveToCompressedStream(compressed);
  compressed.SetPosition(0);
  TFlxWave unpacked;
  unpacked.LoadFromCompressedStream(compressed);
  EXPECT_EQ(std::string(unpacked.Stream()->Memory(), unpacked.Size()), bytes);

  // A zero length leaves the wave's earlier bytes in place, even though data follows it.
  TStringStream zeroLength(std::string(4, '\0') + "more data follows");
  back.ReadData(zeroLength);
  EXPECT_EQ(back.Size(), static_cast<std::int64_t>(bytes.size())) << "a zero length from a non-empty stream";
  // The length field asks for more than the four bytes that follow, and ReadData throws rather
  // than reading short.
  TStringStream beyond(std::string("\x10\x00\x00\x00", 4) + "RIFF");
  EXPECT_THROW(back.ReadData(beyond), FlxEStreamFormatError) << "a length beyond the data";

  TFlxWave empty;
  TStringStream out;
  empty.WriteDataWithLength(out);
  EXPECT_EQ(out.DataString(), std::string(4, '\0'));
  // Writing an empty wave with its length creates an empty stream, so IsEmpty holds while Stream()
  // is no longer null.
  EXPECT_NE(empty.Stream(), nullptr) << "an empty wave written with its length holds an empty stream";
  EXPECT_TRUE(empty.IsEmpty());

  TFlxWave copy;
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  copy.Assign(&wave);
  EXPECT_EQ(std::string(copy.Stream()->Memory(), copy.Size()), bytes);
  // Assign copies the bytes and fires OnChange once, as a single load does.
  EXPECT_EQ(changes, 1);
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.IsEmpty());
  TFlxObject other;
  // Assigning from an object that is not a wave throws.
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}

// A component with a wave, to see the wave in form data.
class TWaveHolder : public TComponent {
  OSTWICK_CLASS(TWaveHolder, TComponent)

 public:
  explicit TWaveHolder(TComponent* owner) : TComponent(owner) {}
  // The "Wave" property reads the owned wave and writes through SetWave, so form data reaches the
  // wave only through this pair.
  static void Publish(Publisher<TWaveHolder>& p) {
    p.Property("Wave", &TWaveHolder::WaveObject, &TWaveHolder::SetWave);
  }
  TFlxWave* WaveObject() { return &fWave; }
  // Assign copies the bytes, so the holder keeps owning fWave and the argument stays the caller's.
  void SetWave(TFlxWave* wave) { fWave.Assign(wave); }

 private:
  TFlxWave fWave;
};

TEST_F(FlxWaveTest, DataInFormResources) {
  RegisterClass<TWaveHolder>();
  TWaveHolder holder(nullptr);
  holder.SetName("Holder");
  // With no stream, the writer emits no Data entry at all.
  EXPECT_EQ(WriteComponentResource(&holder).find("Wave.Data"), std::string::npos) << "no stream, no Data";
  std::string bytes = testsupport::ReadFile(Tone("tone.wav", "-b 8"));
  TStringStream source(bytes);
  holder.WaveObject()->LoadFromStream(source);
  std::string text = WriteComponentResource(&holder);
  EXPECT_NE(text.find("Wave.Data = {"), std::string::npos) << text.substr(0, 200);
  TWaveHolder again(nullptr);
  ReadComponentResource(&again, text);
  EXPECT_EQ(std::string(again.WaveObject()->Stream()->Memory(), again.WaveObject()->Size()), bytes);
  // Reading the text and writing it again gives the same text, so the Data form round-trips byte
  // for byte.
  EXPECT_EQ(WriteComponentResource(&again), text) << "written back identically";
}

}  // namespace
