// TPreviewForm: the preview window over the pages of a preview job.
#pragma once

#include <memory>

class TPageStream;

// Help context of the window's "Help" button.
constexpr int PreviewHelpContext = 1074;

// InitialZoom of the window: 1 fits the whole page, 2 the page width, anything else is a
// percentage (print preparation asks for 100).
constexpr int PreviewZoomPage = 1;
constexpr int PreviewZoomPageWidth = 2;

// Shows TPreviewForm over Stream, captioned "Preview Labels", modally through Application's
// modal seam, and returns when it is closed. False, with nothing shown, for a missing stream.
// The window shares the stream; the caller may free its own reference afterwards.
bool ShowPreviewForm(std::shared_ptr<TPageStream> Stream, int InitialZoom);
