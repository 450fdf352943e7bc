// Form placement: a component that remembers where its form was, in which window state, and optionally
// which control had the focus, and puts the form back there the next time it is shown. The values live in
// one section of an ini file (or one subkey of the settings store with UseRegistry):
//
//   Flags, ShowCmd, PixelsPerInch    integers of the window's placement record and the screen
//   MinMaxPos(WxH), MinMaxPos        "x,y,x,y": minimized and maximized positions, with and without the
//                                    screen size; the suffixed key wins when reading
//   NormPos(WxH), NormPos            "l,t,r,b": the normal rectangle
//   ActiveControl                    the focused control's name (with fpActiveControl)
//   Visible                          "1" when saved as the form is destroyed while open, else "0"
//
// A placement read from a form resource chains the form's OnShow (restore), OnCloseQuery (save) and
// OnDestroy (save, unless the form was saved since its last show) and puts them back when it goes. It can
// also limit the form's size (MinMaxInfo) or prevent resizing, through a window hook on the form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/tools/UxHook.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/IniFiles.h"

OSTWICK_ENUM(TPlacementOption, fpState, fpPosition, fpActiveControl)
using TPlacementOptions = TSet<TPlacementOption>;

class TFormPlacement;

// Size and position limits of a form, one per field of the window's MINMAXINFO record; 0 leaves a field
// to the window. The limits are "set" when one of them is not 0.
class TWinMinMaxInfo : public TPersistent {
  OSTWICK_CLASS(TWinMinMaxInfo, TPersistent)

 public:
  TWinMinMaxInfo() = default;
  static void Publish(Publisher<TWinMinMaxInfo>& p);
  // Copies all eight from another TWinMinMaxInfo and tells the placement.
  void Assign(const TPersistent* source) override;

  int MaxPosLeft() const { return fValues[0]; }
  int MaxPosTop() const { return fValues[1]; }
  int MaxSizeWidth() const { return fValues[2]; }
  int MaxSizeHeight() const { return fValues[3]; }
  int MaxTrackWidth() const { return fValues[4]; }
  int MaxTrackHeight() const { return fValues[5]; }
  int MinTrackWidth() const { return fValues[6]; }
  int MinTrackHeight() const { return fValues[7]; }
  void SetMaxPosLeft(int v) { SetValue(0, v); }
  void SetMaxPosTop(int v) { SetValue(1, v); }
  void SetMaxSizeWidth(int v) { SetValue(2, v); }
  void SetMaxSizeHeight(int v) { SetValue(3, v); }
  void SetMaxTrackWidth(int v) { SetValue(4, v); }
  void SetMaxTrackHeight(int v) { SetValue(5, v); }
  void SetMinTrackWidth(int v) { SetValue(6, v); }
  void SetMinTrackHeight(int v) { SetValue(7, v); }

  // True when every limit is 0.
  bool DefaultMinMaxInfo() const;
  // Writes the limits that are not 0 into a window's record.
  void ApplyTo(MINMAXINFO& info) const;

 protected:
  TPersistent* GetOwner() const override;

 private:
  friend class TFormPlacement;
  void SetValue(int index, int value);
  int fValues[8] = {};
  TFormPlacement* fOwner = nullptr;
};

// Told after every save and every restore of the placement it is linked to.
class TPlacementLink {
 public:
  TPlacementLink() = default;
  virtual ~TPlacementLink();
  TPlacementLink(const TPlacementLink&) = delete;
  TPlacementLink& operator=(const TPlacementLink&) = delete;

  TFormPlacement* Placement() const { return fPlacement; }
  void SetPlacement(TFormPlacement* placement);
  TNotifyEvent OnSave;
  TNotifyEvent OnLoad;

 protected:
  virtual void SaveSettings();
  virtual void LoadSettings();

 private:
  friend class TFormPlacement;
  TFormPlacement* fPlacement = nullptr;
};

class TFormPlacement : public TComponent {
  OSTWICK_CLASS(TFormPlacement, TComponent)

 public:
  explicit TFormPlacement(TComponent* owner);
  ~TFormPlacement() override;
  static void Publish(Publisher<TFormPlacement>& p);

  bool Active() const { return fActive; }
  void SetActive(bool value) { fActive = value; }
  // The settings file (or key with UseRegistry); the program's name with ".INI" (or "Software\<name>")
  // when empty, except at design time.
  std::string IniFileName() const;
  void SetIniFileName(const std::string& value) { fIniFileName = value; }
  // The section (or subkey); derived from the owner when empty, except at design time.
  std::string IniSection() const;
  void SetIniSection(const std::string& value) { fIniSection = value; }
  TWinMinMaxInfo* MinMaxInfo() const { return fMinMaxInfo.get(); }
  void SetMinMaxInfo(TWinMinMaxInfo* value) { fMinMaxInfo->Assign(value); }
  TPlacementOptions Options() const { return fOptions; }
  void SetOptions(TPlacementOptions value) { fOptions = value; }
  bool PreventResize() const { return fPreventResize; }
  void SetPreventResize(bool value);
  bool UseRegistry() const { return fUseRegistry; }
  void SetUseRegistry(bool value) { fUseRegistry = value; }

  TNotifyEvent OnSavePlacement;
  TNotifyEvent OnRestorePlacement;

  // Saves now (only after a restore, or while not Active).
  void SaveNow();
  // Restores now.
  void RestoreNow();
  bool Saved() const { return fSaved; }
  bool Restored() const { return fRestored; }

  // One text through the open settings object, or through one opened for this access alone. Writing to an
  // ini file wraps a value that begins and ends with the same quote in one more pair of double quotes, so
  // that it reads back unchanged.
  std::string ReadSetting(const std::string& section, const std::string& key,
                          const std::string& defaultValue);
  void WriteSetting(const std::string& section, const std::string& key, const std::string& value);
  // Decimal, or hexadecimal behind "0x"; defaultValue for anything else.
  int ReadIntSetting(const std::string& section, const std::string& key, int defaultValue);
  void EraseSettingsSection(const std::string& section);
  // The keys of a section of the settings.
  std::vector<std::string> SettingsSectionKeys(const std::string& section);

  void OpenSettings();
  void CloseSettings();
  TCustomIniFile* Settings() const { return fSettings.get(); }

  void AddLink(TPlacementLink* link);
  void RemoveLink(TPlacementLink* link);

  // The defaults, as the readers give them.
  std::string DefaultIniFileName() const;
  std::string DefaultIniSection() const;

  void Loaded() override;

 protected:
  virtual void SavePlacement();
  virtual void RestorePlacement();
  // The settings object OpenSettings opens: the registry variant with UseRegistry, else a cached ini file.
  virtual std::unique_ptr<TCustomIniFile> CreateSettings();
  void SetRestored(bool value) { fRestored = value; }
  TCustomForm* OwnerForm() const;

 private:
  friend class TWinMinMaxInfo;
  // Keys of the window placement.
  void ReadWindowPlacement(bool position, bool state);
  void WriteWindowPlacement();
  bool ReadPositionPart(WINDOWPLACEMENT& placement);
  void ReadStatePart();
  void ResetMaxPosition();
  void LimitsChanged();
  void UpdateHook();
  void ApplyPreventResize();
  void HookAfterMessage(TMessage& msg);
  void RestoreActiveControl();
  // The form's events.
  void ChainFormEvents();
  void UnchainFormEvents();
  void OwnerShow(TObject* sender);
  void OwnerCloseQuery(TObject* sender, bool& canClose);
  void OwnerDestroy(TObject* sender);
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }

  bool fActive = true;
  std::string fIniFileName;
  std::string fIniSection;
  std::unique_ptr<TWinMinMaxInfo> fMinMaxInfo;
  TPlacementOptions fOptions;
  bool fPreventResize = false;
  bool fUseRegistry = false;

  bool fSaved = false;
  bool fRestored = false;
  bool fSavingOnDestroy = false;
  bool fHadMaximize = false;
  bool fChained = false;
  TNotifyEvent fSaveFormShow;
  TCloseQueryEvent fSaveFormCloseQuery;
  TNotifyEvent fSaveFormDestroy;
  TUxWindowHook* fHook = nullptr;
  std::unique_ptr<TCustomIniFile> fSettings;
  std::vector<TPlacementLink*> fLinks;
};
