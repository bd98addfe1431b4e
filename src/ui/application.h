#pragma once

// The settings of the running program's QApplication, in one place so that the
// tests of the real desktop path run under exactly the settings a club runs.
//
// The program ends only through the main screen's endProgram(): a screen or a
// message box closing while the main screen is hidden must never end it.
void applyApplicationSettings();
