/*
 * Copies one file through a Job that owns the descriptors and a temporary file. Run rejects a copy
 * onto itself, both by path and by device and inode, asks before overwriting, writes into a hidden
 * temporary file next to the target, reports read and write percentages to the owner form, then
 * sets the source's permission bits and renames the temporary file over the target. The Job's
 * destructor closes what is still open and deletes the temporary file unless the rename succeeded.
 * Each error is shown through Show, and Execute adds a final failure notice.
 */
#include "components/extras/Filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/Dialogs.h"
#include "platform/sys/FileHandle.h"

// One copy: the descriptors and the temporary file live here and are cleaned up on every path.
class TFileCopy::Job {
 public:
  Job(TFileCopy& copier, const std::string& source, const std::string& target)
      : fCopier(copier), fSource(source), fTarget(target) {}
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  bool Run();

 private:
  // Shows the error and returns false, so every step can end with return Fail(...).
  bool Fail(const std::string& text) {
    fCopier.Show(text, false);
    return false;
  }
  bool OpenSource();
  bool IsSameFile() const;
  bool CreateTemporary();
  bool CopyBlocks();
  bool Finish();
  // Reads up to one block (-1 on failure).
  ssize_t ReadBlock();

  TFileCopy& fCopier;
  std::string fSource;
  std::string fTarget;
  std::string fTemporary;
  // -1 marks a descriptor that is not open, and the destructor skips it.
  int fIn = -1;
  int fOut = -1;
  struct stat fSourceStat {};
  std::vector<char> fBuffer;
};

TFileCopy::Job::~Job() {
  if (fIn >= 0) {
    close(fIn);
  }
  if (fOut >= 0) {
    close(fOut);
  }
  // Finish clears the name after the rename, so a finished copy is never deleted here.
  if (!fTemporary.empty()) {
    unlink(fTemporary.c_str());
  }
}

bool TFileCopy::Job::Run() {
  // Catches only identical spellings; IsSameFile catches other paths that reach the same file.
  if (fSource == fTarget) {
    return Fail("Error !!!\rCan't copy the file on itself");
  }
  if (!OpenSource()) {
    return Fail(fSource + " missing or damaged");
  }
  if (IsSameFile()) {
    return Fail("Error !!!\rCan't copy the file on itself");
  }
  // Declining the overwrite returns false without an error dialog of its own.
  if (FileExists(fTarget) &&
      fCopier.Show("The file " + fTarget + "\r" + " already exists. Overwrite ?", true) != mrYes) {
    return false;
  }
  if (!CreateTemporary()) {
    return Fail("Error on creating " + fTarget);
  }
  return CopyBlocks() && Finish();
}

bool TFileCopy::Job::OpenSource() {
  fIn = open(fSource.c_str(), O_RDONLY | O_CLOEXEC);
  // Directories and other non-regular files are refused.
  return fIn >= 0 && fstat(fIn, &fSourceStat) == 0 && S_ISREG(fSourceStat.st_mode);
}

bool TFileCopy::Job::IsSameFile() const {
  struct stat target {};
  return stat(fTarget.c_str(), &target) == 0 && target.st_dev == fSourceStat.st_dev &&
         target.st_ino == fSourceStat.st_ino;
}

bool TFileCopy::Job::CreateTemporary() {
  std::string folder = ExtractFilePath(fTarget);
  // The temporary file sits in the target's folder so the final rename stays on one file system;
  // for "/d/a.txt" the template is "/d/.a.txt.XXXXXX", and mkostemp replaces the X characters.
  fTemporary = folder + "." + ExtractFileName(fTarget) + ".XXXXXX";
  fOut = mkostemp(fTemporary.data(), O_CLOEXEC);
  if (fOut < 0) {
    // Cleared so the destructor does not unlink the template name.
    fTemporary.clear();
    return false;
  }
  return true;
}

ssize_t TFileCopy::Job::ReadBlock() {
  for (;;) {
    ssize_t n = read(fIn, fBuffer.data(), fBuffer.size());
    // Reads interrupted by a signal are retried.
    if (n >= 0 || errno != EINTR) {
      return n;
    }
  }
}

bool TFileCopy::Job::CopyBlocks() {
  fBuffer.resize(kBlockSize);
  // Each block read, the empty last one too, reports both progresses: the share of the source's bytes
  // read and written so far, in whole percent. A source shorter than a block, or one that grew since it
  // was measured, never shows more than 100; an empty source has no blocks and only reports its end.
  const std::int64_t size = fSourceStat.st_size;
  // Example: size 1000 with 512 bytes read gives 51; the size > 0 checks keep this from dividing
  // by zero.
  const auto percent = [size](std::int64_t bytes) {
    return static_cast<int>(std::min<std::int64_t>(100, bytes * 100 / size));
  };
  std::int64_t read = 0;
  std::int64_t written = 0;
  for (;;) {
    ssize_t n = ReadBlock();
    if (n < 0) {
      return Fail("Error reading \r" + fSource + "\r" + "Copy failed.");
    }
    read += n;
    if (size > 0) {
      fCopier.Progress(percent(read), percent(written));
    }
    if (plat::WriteAll(fOut, fBuffer.data(), static_cast<std::size_t>(n)) != 0) {
      return Fail("Error writing \r" + fTarget + "\r" + "Copy failed.");
    }
    written += n;
    if (size > 0) {
      fCopier.Progress(percent(read), percent(written));
    }
    // A zero-byte read is the end of the file, reported after its progress calls.
    if (n == 0) {
      return true;
    }
  }
}

bool TFileCopy::Job::Finish() {
  // Errors from fchmod and from close both fail the copy, since a write error can first show up
  // when the file is closed.
  bool written = fchmod(fOut, fSourceStat.st_mode & 07777) == 0;
  written = close(fOut) == 0 && written;
  fOut = -1;
  if (!written) {
    return Fail("Error writing \r" + fTarget + "\r" + "Copy failed.");
  }
  // rename replaces an existing target in one step.
  if (rename(fTemporary.c_str(), fTarget.c_str()) != 0) {
    return Fail("Error on creating " + fTarget);
  }
  fTemporary.clear();
  // This last report reaches 100 for an empty source as well.
  fCopier.Progress(100, 100);
  return true;
}

// ---------------------------------------------------------------------------------------------------

TFileCopy::TFileCopy(TComponent* owner) : TComponent(owner) {}

void TFileCopy::Publish(Publisher<TFileCopy>& p) {
  p.Property("SourceFile", &TFileCopy::SourceFile, &TFileCopy::SetSourceFile);
  p.Property("TargetFile", &TFileCopy::TargetFile, &TFileCopy::SetTargetFile);
  p.Property("ShowOverwrite", &TFileCopy::ShowOverwrite, &TFileCopy::SetShowOverwrite).Default(true);
}

void TFileCopy::SetSourceFile(const std::string& value) {
  if (value != fSourceFile) {
    fSourceFile = value;
  }
}

void TFileCopy::SetTargetFile(const std::string& value) {
  if (value != fTargetFile) {
    fTargetFile = value;
  }
}

void TFileCopy::SetShowOverwrite(bool value) {
  if (value != fShowOverwrite) {
    fShowOverwrite = value;
  }
}

TCustomForm* TFileCopy::OwnerForm() const {
  return ClassCast<TCustomForm>(Owner());
}

// Beeps only for errors, shows the default cursor while the dialog is open and restores the
// previous one afterwards, then repaints the owner form. Returns the dialog's result, such as
// mrYes.
int TFileCopy::Show(const std::string& text, bool question) {
  if (!question) {
    plat::MessageBeep(MB_OK);
  }
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crDefault);
  int answer = question ? MessageDlg(text, mtInformation, TMsgDlgButtons{mbYes, mbNo}, 0)
                        : MessageDlg(text, mtError, TMsgDlgButtons{mbOK}, 0);
  Screen->SetCursor(saved);
  if (TCustomForm* form = OwnerForm(); form != nullptr && form->HandleAllocated()) {
    form->Invalidate();
  }
  return answer;
}

// Sent only when the owner is a form with a window: the read percentage goes in wParam and the
// write percentage in lParam.
void TFileCopy::Progress(int readPercent, int writePercent) {
  if (TCustomForm* form = OwnerForm(); form != nullptr && form->HandleAllocated()) {
    plat::SendMessage(form->WindowHandle(), kFileCopyProgress, static_cast<WPARAM>(readPercent),
                      static_cast<LPARAM>(writePercent));
  }
}

bool TFileCopy::CopyFile(const std::string& source, const std::string& target) {
  // The Job lives on the stack, so its cleanup runs on every return from Run.
  Job job(*this, source, target);
  return job.Run();
}

// After a failed or declined copy, this general notice follows the specific one.
void TFileCopy::Execute() {
  if (fSourceFile.empty()) {
    Show("I can't copy\rSource File name missing", false);
  } else if (fTargetFile.empty()) {
    Show("I can't copy\rTarget File name missing", false);
  } else if (!CopyFile(fSourceFile, fTargetFile)) {
    Show("Execution failed", false);
  }
}
