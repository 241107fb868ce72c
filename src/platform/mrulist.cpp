// TMRUFileList: recent files in a menu and a profile file.
#include "platform/mrulist.h"

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <algorithm>

TMRUFileList::TMRUFileList(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TMRUFileList::~TMRUFileList() { Application->RemoveMessagesFor(this); }

void TMRUFileList::SetFileMenu(TMenuItem* Value)
{
    if (Value == FFileMenu)
        return;
    // The old menu loses our entries; they are rebuilt under the new one.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    FFileMenu = Value;
    RebuildMenu();
}

void TMRUFileList::SetMaximum(int Value)
{
    FMaximum = std::max(1, Value);
    if (static_cast<int>(FItems.size()) > FMaximum) {
        FItems.resize(static_cast<size_t>(FMaximum));
        Changed();
    }
}

void TMRUFileList::AddItem(const AnsiString& AFileName)
{
    // A copy: the caller may pass one of our own entries.
    const AnsiString FileName = AFileName;
    if (FileName.empty())
        return;
    // File names are case-sensitive here: only the same spelling is the same file.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), FileName), FItems.end());
    FItems.insert(FItems.begin(), FileName);
    if (static_cast<int>(FItems.size()) > FMaximum)
        FItems.resize(static_cast<size_t>(FMaximum));
    Changed();
}

void TMRUFileList::RemoveItem(const AnsiString& AFileName)
{
    const AnsiString FileName = AFileName;
    auto it = std::find(FItems.begin(), FItems.end(), FileName);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Changed();
}

void TMRUFileList::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TMRUFileList::LoadAutoSaveFile()
{
    if (AutoSaveName.empty() || AutoSaveKey.empty())
        return;
    FItems.clear();
    for (const AnsiString& path : TIniFile(AutoSaveName).ReadSection(AutoSaveKey)) {
        if (path.empty() || std::find(FItems.begin(), FItems.end(), path) != FItems.end())
            continue;
        FItems.push_back(path);
        if (static_cast<int>(FItems.size()) == FMaximum)
            break;
    }
    RebuildMenu();
}

void TMRUFileList::SaveAutoSaveFile() const
{
    if (AutoSaveName.empty() || AutoSaveKey.empty())
        return;
    std::vector<std::pair<AnsiString, AnsiString>> values;
    for (size_t i = 0; i < FItems.size(); ++i)
        values.emplace_back("F" + std::to_string(i), FItems[i]);
    TIniFile ini(AutoSaveName);
    if (!ini.ReplaceSection(AutoSaveKey, values))
        throw EWriteError(ini.WriteError());
}

void TMRUFileList::Changed()
{
    RebuildMenu();
    if (AutoSave)
        SaveAutoSaveFile();
}

void TMRUFileList::RebuildMenu()
{
    // Every component of the list is one of its menu entries.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    if (!FFileMenu || FItems.empty())
        return;
    auto* separator = new TMenuItem(this);
    separator->SetCaption("-");
    FFileMenu->Add(separator);
    for (size_t i = 0; i < FItems.size(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption("&" + std::to_string(i + 1) + " " + FItems[i]);
        const AnsiString path = FItems[i];
        item->OnClick = [this, path](TComponent*) { ItemClick(path); };
        FFileMenu->Add(item);
    }
}

void TMRUFileList::ItemClick(const AnsiString& FileName)
{
    // The clicked item is freed by the rebuild, so nothing may run inside its own click.
    Application->PostCall(this, [this, FileName] {
        if (RemoveOnClick)
            RemoveItem(FileName);
        if (OnMRUItemClick)
            OnMRUItemClick(this, FileName);
    });
}
