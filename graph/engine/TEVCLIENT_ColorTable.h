#pragma once

#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

// Every colour the charts draw with: eight scheme colours by index and one
// colour per named indicator series, each with its default. Kept in
// "color.dat" in the configuration folder, saved after every change.
class TEVCLIENT_EXPORT TEVCLIENT_ColorTable
{
public:
    enum SchemeIndex : int {
        Background = 0,
        Foreground = 1,
        Text = 2,
        Grid = 3,
        RisingBar = 4,
        FallingBar = 5,
        Curve = 6,
        PriceLine = 7,
        SchemeCount = 8
    };
    // {default, current}
    typedef QPair<QColor, QColor> NamedPair;
    typedef QMap<QString, NamedPair> NamedMap;

    // Makes itself g_colorTable and loads "color.dat".
    TEVCLIENT_ColorTable();
    ~TEVCLIENT_ColorTable();

    TEVCLIENT_ColorTable(const TEVCLIENT_ColorTable&) = delete;
    TEVCLIENT_ColorTable& operator=(const TEVCLIENT_ColorTable&) = delete;

    // Scheme colour 0..7, changed in place by the table; one shared invalid
    // colour for any other index.
    const QColor& getColor(int index) const;
    // Registers a series; a known name keeps both its colours.
    void addDefaultColor(const QString& name, const QColor& color);
    // Sets the current colour of a known name; others are ignored.
    void setNamedColor(const QString& name, const QColor& color);
    // The default or current colour of a name; one shared invalid colour for
    // a name the table does not hold.
    const QColor& getNamedColor(const QString& name, bool wantDefault) const;
    // The eight default scheme colours for the manager's present flags.
    QList<QColor> setDefaults() const;
    // The same for a given flag word.
    static QList<QColor> defaultScheme(unsigned int flags);
    // The scheme's label texts, index 0..7.
    static const QString& schemeLabel(int index);

    // Writes "color.dat" whole or not at all; false when it could not.
    bool save() const;
    // Reads "color.dat". A file that is missing, of another version, or that
    // does not read as far as its eight scheme colours gives the default
    // scheme; one that reads them and breaks off later keeps them, with the
    // named entries read whole before the break. Any file that does not read
    // whole is rewritten at once, whole, with what the table then holds.
    void load();
    // Runs the colour dialog; on acceptance stores the colours, saves and
    // restyles and repaints every chart.
    void showDialog();

    const QVector<QColor>& scheme() const { return m_scheme; }
    const NamedMap& named() const { return m_named; }
    static QString filePath();

    // The file's bytes for a scheme and named colours.
    static QByteArray encode(const QVector<QColor>& scheme, const NamedMap& named);
    // Reads a file's bytes: true when they read whole. `scheme` is set once
    // all eight scheme colours are read, and left as it was before that;
    // named entries read whole before a failure are kept in `named`.
    static bool decode(const QByteArray& bytes, QVector<QColor>& scheme, NamedMap& named);

private:
    QVector<QColor> m_scheme;
    NamedMap m_named;
};

// The one colour table, owned by the data manager; null without one.
extern TEVCLIENT_EXPORT TEVCLIENT_ColorTable* g_colorTable;
