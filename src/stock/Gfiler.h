// Gfiler: TGLabelObjectFiler, which writes and reads label objects and designs in the value
// encoding.
#pragma once

#include "platform/types.h"
#include "stock/Labellay.h"
#include "surface/Gbasepnl.h"

#include <cstdint>
#include <vector>

class TComponent;
class TControl;
class TGBasePanel;
class TGGraphicControl;
class TGHandle;
class TValueReader;
class TValueWriter;
class TWinControl;

// Writes label objects as "TPF0" records and reads them back as new objects. Lives for one
// operation, except as a panel's TObjectFiling, whose four operations each set NameOwner and
// PasteMode themselves. Every reading failure is an EReadError (or a component error for a taken
// name) and leaves nothing half-read behind: the objects of a list that fails are all destroyed.
class TGLabelObjectFiler : public TObjectFiling {
public:
    // The owner whose components the read objects' names must differ from.
    TComponent* NameOwner = nullptr;
    // Read objects land 15 pixels right and down of their stored positions.
    bool PasteMode = false;
    // Read objects keep their stored names (an empty one too) unless NameOwner already has a
    // component of that name: a restored undo step is the design it was, names included.
    bool KeepStoredNames = false;

    // The object list of every label object of Panel (the handle is skipped), then the layout.
    // The file is written whole to a temporary file beside it and then renamed over it, so a
    // failing save keeps the previous file. Raises EFCreateError / EWriteError.
    void WriteDesign(TGBasePanel* Panel, const AnsiString& FileName, const TLabelLayout& Layout);
    // Reads a design written by WriteDesign. Returns false, touching nothing, when the file does
    // not exist. On success the objects are children of Panel owned by Owner and Layout holds the
    // file's layout; on failure no object of the file remains and Layout is unchanged.
    bool ReadDesign(
        TComponent* Owner, TGBasePanel* Panel, TLabelLayout& Layout, const AnsiString& FileName);
    // ReadDesign's work on data already in memory. Besides the layout list's own checks, label
    // heights must lie in [0.3, 25] and widths in [0.5, 25] inches (as 32-bit values), the other
    // measures within 1000 inches, and object bounds within the 16-bit range: anything else is
    // a damaged file.
    void ReadDesignFrom(
        TValueReader& Reader, TComponent* Owner, TGBasePanel* Panel, TLabelLayout& Layout);
    // The selected objects in selection order; nothing is written when none is selected.
    void WriteSelection(TGHandle* Handle, const AnsiString& FileName) override;
    void WriteObject(TGGraphicControl* Object, const AnsiString& FileName) override;
    // Reads every object of the file as new objects moved by +15/+15; nothing when it is missing.
    void PasteObjects(TComponent* Owner, TGBasePanel* Panel, const AnsiString& FileName) override;
    // A copy of Object through memory, same bounds, new name.
    void DuplicateObject(TGGraphicControl* Object, TComponent* Owner, TWinControl* Parent) override;

    // The object list (0x01, records, 0x00) of the given controls.
    void WriteObjectList(TValueWriter& Writer, const std::vector<TControl*>& Objects);
    // Reads an object list; the objects are created in reading order and returned.
    std::vector<TControl*> ReadObjectList(
        TValueReader& Reader, TComponent* Owner, TWinControl* Parent);

    // The name a read object receives: "Component" + the smallest N in 0..1000 that Owner has not
    // given out; the stored name when all are taken (a taken stored name is then an error).
    static AnsiString UniqueComponentName(const TComponent* Owner, const AnsiString& StoredName);

private:
    TControl* ReadObjectRecord(TValueReader& Reader, TComponent* Owner, TWinControl* Parent);
};

// Writes Data to FileName through WriteFileSafely (platform/files.h): a kill or a full disk at any
// moment leaves the old file or the new one whole. Raises EFCreateError "Cannot create file %s"
// or EWriteError.
void SaveFileAtomically(const AnsiString& FileName, const std::vector<uint8_t>& Data);
