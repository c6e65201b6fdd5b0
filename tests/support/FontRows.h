#pragma once

#include <QFont>
#include <QtTest>

// The text sizes a test sweeps, as data rows: every pixel size from 9 to 20,
// plain, bold and italic, in the columns "pixels", "bold" and "italic".
namespace FontRows {

inline void add()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    for (int pixels = 9; pixels <= 20; ++pixels) {
        QTest::addRow("%d px", pixels) << pixels << false << false;
        QTest::addRow("%d px bold", pixels) << pixels << true << false;
        QTest::addRow("%d px italic", pixels) << pixels << false << true;
    }
}

// `font` at the current row's size and weight.
inline QFont fetched(QFont font)
{
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}
