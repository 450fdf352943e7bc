/*
 * Runs the editor core on its doubles in a temporary home and gives tests helpers to write
 * scripts, select them and type. The constructor wires the list's selection event to the core
 * before it initializes and shows the window.
 */
#include "tests/editor/EditorTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "framework/rtl/Classes.h"
#include "script/ScriptFile.h"
#include "tests/editor/GoldenLines.h"

namespace editortest {

EditorFixture::EditorFixture() {
  fProgram = fHome.Path() + "/program folder/";
  fScripts = fProgram + "Scripts";
  std::filesystem::create_directories(fProgram);
  fUi = std::make_unique<FakeUi>(fScripts);
  // The core keeps references to the doubles, so the window double must exist first.
  fCore = std::make_unique<ScriptingEditorCore>(fBench, *fUi, fLauncher, fShell, fProgram);
  // The program's own selections reach the handler too; Reselecting makes it ignore them.
  fUi->onSelectionChange = [this] {
    ++fSelectionEvents;
    fCore->SelectionChanged();
  };
  fCore->Initialize({"Office", "Home"});
  fCore->WindowShown();
  // Lists again because the first listing ran before the core initialized.
  fUi->RefreshList();
}

std::string EditorFixture::WriteScript(const std::string& name, const std::string& bytes) {
  const std::string path = fScripts + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Lists again so the new file shows.
  fUi->RefreshList();
  return path;
}

void EditorFixture::Select(const std::string& path) {
  // Sets the selection directly instead of through SelectListFile, so the selection event and
  // fSelectionEvents are not triggered.
  fUi->selected = path;
  fCore->SelectionChanged();
}

void EditorFixture::Type(const std::string& text) {
  for (char c : text) {
    // The core hears each key before the character replaces the selection.
    fCore->CharTyped(c);
    fBench.ReplaceSelection(std::string(1, c));
  }
}

std::vector<std::string> EditorFixture::GoldenLines(const std::string& name) {
  return ReadGoldenLines(name);
}

std::string Bytes(const std::string& path) {
  return testsupport::ReadFile(path);
}

}  // namespace editortest
