// Mail: encoding and sending one message with a 100 MiB attachment to an SMTP sink on loopback, as a
// ratio to Python's email package and smtplib doing the same in the same run, with the peak resident
// memory of each sender. The sender runs as a child process of its own (this program with --send), so
// that its peak memory is its own.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "network/mail/MsSMTP.h"

namespace {

constexpr std::int64_t kAttachmentBytes = 100ll << 20;
constexpr int kRounds = 3;

// Sends the file as an attachment; 0 on success.
int SendMode(const std::string& server, const std::string& file) {
  TComponent owner(nullptr);
  auto* message = new TmsMessage(&owner);
  message->Sender()->SetAddress("bench@sender.test");
  message->Sender()->SetName("FTP Script - bench.ftp");
  message->Recipients()->AddAddress("rcpt@example.test", "");
  message->SetSubject("Benchmark");
  message->Body()->Add("The result is attached.");
  message->Attachments()->AddFile(file);
  auto* smtp = new TmsSMTP(&owner);
  smtp->SetWinsockLoaded(true);
  smtp->SetServer(server);
  smtp->SetMailMessage(message);
  try {
    smtp->Send();
  } catch (const Exception& e) {
    std::fprintf(stderr, "send failed: %s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}

// The SMTP sink, which names its port on its first line; its output pipe stays open while it runs, so that
// no late write of its dies on a closed pipe.
class Sink {
 public:
  explicit Sink(const std::string& folder) {
    const std::string script = std::string(OSTWICK_SOURCE_DIR) + "/tools/smtpsink/smtpsink.py";
    if (fServer.Start({"/usr/bin/python3", script, "--port", "0", "--dir", folder, "--fault", "raw-data"},
                      testsupport::ServerProcess::Output::Pipe)) {
      fPort = fServer.ReadyPort(20000);
    }
  }
  int Port() const { return fPort; }

 private:
  testsupport::ServerProcess fServer;
  int fPort = 0;
};

struct Run {
  double seconds = 0;
  long rssKiB = 0;
  int status = -1;
};

Run Measure(const std::vector<std::string>& argv) {
  Run run;
  auto start = std::chrono::steady_clock::now();
  run.status = bench::RunProgram(argv, &run.rssKiB);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--send") {
    return SendMode(argv[2], argv[3]);
  }
  std::string base = bench::fs::temp_directory_path() / ("ostwick-mail-bench-" + std::to_string(::getpid()));
  bench::fs::create_directories(base);
  std::string file = base + "/result.bin";
  bench::WriteRandom(file, kAttachmentBytes, 14);
  Sink sink(base + "/sink");
  if (sink.Port() == 0) {
    std::fprintf(stderr, "the SMTP sink did not come up (python3-aiosmtpd)\n");
    return 1;
  }
  std::string self = bench::fs::canonical("/proc/self/exe");
  std::string server = "127.0.0.1:" + std::to_string(sink.Port());
  std::string peer = std::string(OSTWICK_SOURCE_DIR) + "/bench/mail/pysend.py";
  std::vector<double> ours, python;
  long oursRss = 0, pythonRss = 0;
  for (int round = 0; round < kRounds; ++round) {
    Run a = Measure({self, "--send", server, file});
    Run b = Measure({"/usr/bin/python3", peer, "127.0.0.1", std::to_string(sink.Port()), file});
    if (a.status != 0 || b.status != 0) {
      std::fprintf(stderr, "a sender failed (ours %d, python %d)\n", a.status, b.status);
      return 1;
    }
    ours.push_back(a.seconds);
    python.push_back(b.seconds);
    oursRss = std::max(oursRss, a.rssKiB);
    pythonRss = std::max(pythonRss, b.rssKiB);
  }
  double a = bench::Median(ours);
  double b = bench::Median(python);
  std::printf("mail: encode and send a message with a %lld MiB attachment to an SMTP sink on loopback\n",
              static_cast<long long>(kAttachmentBytes >> 20));
  std::printf("  ours (TmsSMTP)            %7.3f s   peak RSS %6.1f MiB\n", a, oursRss / 1024.0);
  std::printf("  python email + smtplib    %7.3f s   peak RSS %6.1f MiB\n", b, pythonRss / 1024.0);
  std::printf("  ratio python/ours         %7.2f x  (target >= 2)\n", b / a);
  std::printf("  our peak RSS target       %s (under 64 MiB)\n", oursRss < 64 * 1024 ? "met" : "MISSED");
  bench::fs::remove_all(base);
  return 0;
}
