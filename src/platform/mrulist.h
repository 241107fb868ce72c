// TMRUFileList: the recent-files entries at the end of a menu, kept in a profile file.
#pragma once

#include "platform/component.h"
#include "platform/types.h"

#include <functional>
#include <vector>

class TMenuItem;

using TMRUItemClickEvent = std::function<void(TComponent* Sender, const AnsiString& FileName)>;

// The most recently used files, newest first, shown as "&1 path", "&2 path", ... after a
// separator at the end of FileMenu. The menu items belong to the list.
class TMRUFileList : public TComponent {
public:
    explicit TMRUFileList(TComponent* AOwner);
    ~TMRUFileList() override;

    TMenuItem* FileMenu() const { return FFileMenu; }
    void SetFileMenu(TMenuItem* Value);
    int Maximum() const { return FMaximum; }
    // At least 1; entries beyond it are dropped.
    void SetMaximum(int Value);
    // A clicked entry leaves the list before OnMRUItemClick runs.
    bool RemoveOnClick = true;
    // Runs from the message queue after the menu click has returned.
    TMRUItemClickEvent OnMRUItemClick;
    // The profile file and its section; with AutoSave every change is written at once.
    AnsiString AutoSaveName;
    AnsiString AutoSaveKey;
    bool AutoSave = false;

    const std::vector<AnsiString>& Items() const { return FItems; }
    // Puts FileName first, moving it there when it is already listed.
    void AddItem(const AnsiString& FileName);
    void RemoveItem(const AnsiString& FileName);
    void Clear();

    // Reads every key=value line of the section in file order (the text after the first "=").
    void LoadAutoSaveFile();
    // Erases the section and writes F0 (newest), F1, ... in one replacement of the file; raises
    // EWriteError with the reason when the file cannot be written.
    void SaveAutoSaveFile() const;

private:
    void Changed();
    void RebuildMenu();
    void ItemClick(const AnsiString& FileName);

    TMenuItem* FFileMenu = nullptr;
    int FMaximum = 5;
    std::vector<AnsiString> FItems;
};
