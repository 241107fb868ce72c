# Which layer a unit belongs to. Sources are still found by globbing their folders; these lists
# only sort them, so a new unit needs an entry here only when it is one of the kinds listed.
# scripts/check-layers.sh reads the same lists.

# Platform units that need no more than QtGui (platform_core). Every other unit of src/platform
# belongs to platform_widgets (Qt widgets, printers), so a new widget needs no entry.
set(MQ_PLATFORM_CORE_UNITS
    ansi application canvas colors component controls filepreview files fonts graphics inifile menus
    metafile mrulist pagerecorder painterreport published region registry report screen stream)

# Windows and dialogs of the model folders (dialogs). Every other unit of src/surface, src/stock,
# src/printing and src/objects/* is model code, which must not include a QtWidgets header.
set(MQ_DIALOG_UNITS
    # text label kinds
    ColDrop Gf3d Ggettext Ggetctr Ggetsym Gmlted
    # shapes and pictures
    Gimageb Gssprop Gbimageb
    # barcodes
    Ggetbar
    # stock
    Loadtpl Edittpl
    # printing
    Prelpr Printlbl Printft Prevue)
