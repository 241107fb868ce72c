// TGImage: the clip-art picture object (a bitmap or a Windows metafile).
#pragma once

#include "surface/GGraphc.h"

#include "platform/graphics.h"
#include "platform/registry.h"

#include <memory>

class TMenuItem;

// A picture on the label: on screen at its own size, stretched to the object, or with the
// object sized to it; on paper always stretched over the object's rectangle.
class TGImage : public TGGraphicControl {
public:
    explicit TGImage(TComponent* AOwner);
    ~TGImage() override;

    // Published properties, in stored order. AutoSize and Stretch are never both true.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TPicture* Picture() const { return FPicture.get(); }
    // Takes a copy of Value's graphic (nullptr empties the picture).
    void SetPicture(const TPicture* Value);
    bool Stretch() const { return FStretch; }
    // Setting false reports no change of the design.
    void SetStretch(bool Value);

    void MenuPopup(TComponent* Sender) override;
    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;

    // The picture's change handler: auto size, opacity, redraw.
    void PictureChanged();
    // "Load Image From Disk": the chooser, then the chosen file into Picture.
    void LoadImageFromDisk();
    // Nothing beneath the object needs painting: its graphic is a bitmap of exactly its size.
    // Set by PictureChanged only, so resizing keeps the last answer until the picture changes.
    bool Opaque() const { return FOpaque; }

    static const TPropertyTable& Properties();

    // Menu entries that carry check marks; reaching one builds the menu.
    TObjectMenuItem StretchMenuItem { ObjectMenu };
    TObjectMenuItem AutoSizeMenuItem { ObjectMenu };

protected:
    void BuildObjectMenu() override;
    void Paint() override;

private:
    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = true;
    bool FOpaque = false;
};

// Shown when a picture file cannot be read.
constexpr const char* ErrorLoadingImageMessage = "Error loading file!";

// Enters "TGImage" in the class registry and the clip-art tool (psImage) in the design panel.
void RegisterImage();
