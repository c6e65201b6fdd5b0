#pragma once

#include <QString>

class QApplication;

// The client's look, decided in one place: the application font the forms
// and the chart geometry were made for, and the main window's style sheet.
// The client's start-up, the tests that draw and the benchmarks all use it,
// so what is compared and measured is what users see.
namespace ClientLook {
// The family of the Chinese UI font the client ships with (fonts-wqy-microhei).
extern const char* const kFontFamily;
// 12 pixels: the 9 pt of the 96 dpi screens the forms were drawn on.
constexpr int kFontPixelSize = 12;

// Makes the client's font the application font. Call once the application exists.
void apply(QApplication& app);

// The client's style sheet from its resources, decoded as 8-bit text up to
// the first zero byte; empty when the resource is missing.
QString styleSheet();
}
