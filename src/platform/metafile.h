// TMetafile: Windows metafiles (placeable WMF and EMF) played by our own QPainter player.
#pragma once

#include "platform/graphics.h"

#include <QPicture>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// A Windows metafile held as its bytes. The same player draws it on screen, into previews,
// PDF files and printers: everything stays vector except the bitmaps the file itself carries.
class TMetafile : public TGraphic {
public:
    TMetafile() = default;
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;

    // A placeable WMF, a WMF without the placeable header (1440 units per inch taken for its
    // window) or an EMF. Raises EInvalidGraphic "Metafile is not valid" when the bytes are
    // none of these or a record does not fit the bytes.
    void LoadFromStream(const std::vector<uint8_t>& Data);
    void LoadFromFile(const AnsiString& FileName);
    // The bytes as loaded; a WMF without placeable header gets one, so the stored form is
    // always a placeable WMF or an EMF.
    const std::vector<uint8_t>& Data() const { return FData; }
    bool Enhanced() const { return FEnhanced; }

    // Size in screen pixels (PixelsPerInch) of the picture's frame.
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return FData.empty(); }
    void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    AnsiString ClassName() const override { return "TMetafile"; }

    // The drawing recorded once at a fine resolution; its bounding rectangle is the frame,
    // so stretching it into a rectangle places the frame there (margins kept).
    const QPicture& Picture() const;
    // Plays the records with the frame stretched into Target of the painter.
    void Play(QPainter& Painter, const QRectF& Target) const;

private:
    std::vector<uint8_t> FData;
    bool FEnhanced = false;
    int FWidth = 0;
    int FHeight = 0;
    mutable std::optional<QPicture> FPicture;
};

// Plays a placeable WMF or an EMF with its frame stretched into Target. Returns false when
// the bytes are not a metafile this player reads; damaged records are skipped or end the play,
// never read beyond the bytes.
bool PlayMetafile(QPainter& Painter, const QRectF& Target, const std::vector<uint8_t>& Data);

// The frame of a metafile in inches (width, height), or nothing when the bytes are no metafile.
std::optional<QSizeF> MetafileFrameInches(const std::vector<uint8_t>& Data);

// Picture data as a design file stores it: the graphic's class name as a short string, then the
// graphic's data ("TBitmap": 4-byte size and a BMP file; "TMetafile": 4-byte size and the
// metafile). Empty for a picture without a graphic.
std::vector<uint8_t> WritePictureData(const TPicture& Picture);
// Raises EReadError "Invalid stream format" for damaged data or an unknown class; an icon is
// refused as well (the program never loads one).
void ReadPictureData(TPicture& Picture, const std::vector<uint8_t>& Data);

// Loads a picture file by its extension: .wmf and .emf as metafiles; .bmp, .png, .jpg, .jpeg
// and .gif as bitmaps. Raises EInvalidGraphic or EFOpenError.
void LoadPictureFile(TPicture& Picture, const AnsiString& FileName);
