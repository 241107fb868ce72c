// The platform's widget part behind the core's seams: Qt dialogs, message boxes, beeps, menus.
#pragma once

// Makes Application show dialogs with exec(), message boxes as QMessageBox and beep through
// QApplication, and popup menus show as QMenu. The program and the tests call it at start-up,
// once a QApplication exists; a handler a test sets still goes first.
void InstallWidgetDefaults();
