/*
 * Holds the chart colours in memory and keeps them in a file between runs. The constructor loads
 * the file through decode(), falls back to the default scheme when the eight scheme colours cannot
 * be read, and rewrites a file that did not read whole. Named colours join the map from the file
 * or through addDefaultColor(), and setNamedColor() changes those already there. showDialog()
 * copies the colours into a dialog and, once accepted, stores them, saves and refreshes the
 * charts.
 */
#include "TEVCLIENT_ColorTable.h"

#include "ConfigFolder.h"
#include "TEVCLIENT_ColorDialog.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_UiTexts.h"

#include <QDataStream>
#include <QFile>

TEVCLIENT_ColorTable* g_colorTable = nullptr;

namespace {
// "color.dat": version, scheme count (always 8), the scheme colours, the
// named entries {name, default, current} from the greatest name down.
const qint32 kFileVersion = 6;
// Pinned so that the byte layout of strings and colours stays the same whichever Qt release runs
// the program; encode() and decode() must use the same value.
const int kStreamVersion = QDataStream::Qt_4_8;
const char kFileName[] = "color.dat";

const QColor& invalidColor()
{
    static const QColor invalid;
    return invalid;
}

// A colour as read: false for a colour kind (RGB, HSV, ...) the stream cannot
// have written. The stream stores the kind byte in the colour unchecked, so
// the kind is read as a number first and refused before any colour is built
// from it.
bool readColor(QDataStream& in, QColor& color)
{
    // Peeking leaves the byte in the stream, so the read below still gets the whole colour.
    char kind = 0;
    if (!in.device() || in.device()->peek(&kind, 1) != 1)
        return false;
    // Read as a signed byte: 0xff becomes -1 and fails the lower bound.
    const int kindNumber = qint8(kind);
    if (kindNumber < int(QColor::Invalid) || kindNumber > int(QColor::ExtendedRgb))
        return false;
    in >> color;
    return in.status() == QDataStream::Ok;
}
}

TEVCLIENT_ColorTable::TEVCLIENT_ColorTable()
{
    g_colorTable = this;
    // Sized before load(), which assigns the default colours by index and does not grow the vector
    // itself.
    m_scheme.resize(SchemeCount);
    load();
}

TEVCLIENT_ColorTable::~TEVCLIENT_ColorTable()
{
    if (g_colorTable == this)
        g_colorTable = nullptr;
}

const QColor& TEVCLIENT_ColorTable::getColor(int index) const
{
    if (index < 0 || index >= m_scheme.size())
        return invalidColor();
    return m_scheme.at(index);
}

void TEVCLIENT_ColorTable::addDefaultColor(const QString& name, const QColor& color)
{
    // The first entry wins. A colour loaded from the file is therefore not overwritten when its
    // series is registered again later.
    if (!m_named.contains(name))
        m_named.insert(name, NamedPair(color, color));
}

void TEVCLIENT_ColorTable::setNamedColor(const QString& name, const QColor& color)
{
    const auto it = m_named.find(name);
    if (it != m_named.end())
        it->second = color;
}

const QColor& TEVCLIENT_ColorTable::getNamedColor(const QString& name, bool wantDefault) const
{
    const auto it = m_named.constFind(name);
    if (it == m_named.constEnd())
        return invalidColor();
    // The first of the pair is the default, the second the current colour.
    return wantDefault ? it->first : it->second;
}

QList<QColor> TEVCLIENT_ColorTable::setDefaults() const
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return defaultScheme(manager ? manager->flags() : 0);
}

QList<QColor> TEVCLIENT_ColorTable::defaultScheme(unsigned int flags)
{
    // The sets are tested in this order, so FlagColorSet3 wins when both flags are present. With
    // neither flag the last list applies; it differs from set 2 only in the rising and falling
    // colours. Each list follows the order of SchemeIndex.
    if (flags & TEVCLIENT_DataManager::FlagColorSet3)
        return {QColor(0xff000000), QColor(0xffbd0000), QColor(Qt::lightGray), QColor(0xffbd0000),
                QColor(0xfffa0000), QColor(0xff00ff00), QColor(0xfffafafa), QColor(0xff0000ff)};
    if (flags & TEVCLIENT_DataManager::FlagColorSet2)
        return {QColor(0xff000000), QColor(0xfffafafa), QColor(0xfffafafa), QColor(0xff505050),
                QColor(0xfffa0000), QColor(0xff00ff00), QColor(0xfffafafa), QColor(0xff0000ff)};
    return {QColor(0xff000000), QColor(0xfffafafa), QColor(0xfffafafa), QColor(0xff505050),
            QColor(0xffff5050), QColor(0xff50ffff), QColor(0xfffafafa), QColor(0xff0000ff)};
}

const QString& TEVCLIENT_ColorTable::schemeLabel(int index)
{
    static const int labels[SchemeCount] = {UiText::ColorBackground, UiText::ColorForeground, UiText::ColorText,
                                            UiText::ColorGrid,       UiText::ColorRising,     UiText::ColorFalling,
                                            UiText::ColorCurve,      UiText::ColorPriceLine};
    return UiText::text(index >= 0 && index < SchemeCount ? labels[index] : -1);
}

QString TEVCLIENT_ColorTable::filePath()
{
    return ConfigFolder::root() + QLatin1Char('/') + QLatin1String(kFileName);
}

QByteArray TEVCLIENT_ColorTable::encode(const QVector<QColor>& scheme, const NamedMap& named)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kFileVersion << quint32(scheme.size());
    for (const QColor& color : scheme)
        out << color;
    out << quint32(named.size());
    // Walks the sorted map backwards, so the names A, B, C are written as C, B, A. The iterator
    // starts past the last entry and must step back before it is read.
    for (auto it = named.constEnd(); it != named.constBegin();) {
        --it;
        out << it.key() << it->first << it->second;
    }
    return bytes;
}

bool TEVCLIENT_ColorTable::decode(const QByteArray& bytes, QVector<QColor>& scheme, NamedMap& named)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    qint32 version = 0;
    quint32 count = 0;
    in >> version;
    if (in.status() != QDataStream::Ok || version != kFileVersion)
        return false;
    // The count is checked before anything is read for it, so a damaged
    // count cannot make a large allocation.
    in >> count;
    if (in.status() != QDataStream::Ok || count != quint32(SchemeCount))
        return false;
    // Read into a local vector first, so a failure at, say, the fifth colour leaves the caller's
    // scheme untouched.
    QVector<QColor> read(SchemeCount);
    for (QColor& color : read) {
        if (!readColor(in, color))
            return false;
    }
    scheme = read;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    // This count has no upper limit of its own; the end of the data bounds it. A count of 1000
    // with two entries present keeps those two and fails at the third.
    for (quint32 i = 0; i < count; ++i) {
        if (in.atEnd())
            return false;
        QString name;
        QColor defaultColor;
        QColor current;
        in >> name;
        if (in.status() != QDataStream::Ok || !readColor(in, defaultColor) || !readColor(in, current))
            return false;
        // Reached only with the name and both colours read, so no half-read entry gets in. A
        // repeated name replaces the earlier entry.
        named.insert(name, NamedPair(defaultColor, current));
    }
    return true;
}

bool TEVCLIENT_ColorTable::save() const
{
    return ConfigFolder::writeWhole(filePath(), encode(m_scheme, m_named));
}

void TEVCLIENT_ColorTable::load()
{
    QVector<QColor> scheme;
    bool whole = false;
    QFile file(filePath());
    if (file.open(QIODevice::ReadOnly))
        whole = decode(file.readAll(), scheme, m_named);
    // The size tells whether all eight colours arrived, even when decode() failed later among the
    // named entries. In that case the scheme from the file is still used.
    if (scheme.size() == SchemeCount) {
        m_scheme = scheme;
    } else {
        const QList<QColor> defaults = setDefaults();
        for (int i = 0; i < SchemeCount; ++i)
            m_scheme[i] = defaults.at(i);
    }
    // Missing, outdated or damaged: rewritten at once with what was kept.
    if (!whole)
        save();
}

void TEVCLIENT_ColorTable::showDialog()
{
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    TEVCLIENT_ColorDialog dialog(manager ? manager->mainWindow() : nullptr);
    for (int i = 0; i < SchemeCount; ++i)
        dialog.addColorRow(schemeLabel(i), m_scheme.at(i));
    // The list is fixed before the dialog runs and used again afterwards, so row 8 + k belongs to
    // names[k] in both passes. With the names A and B, row 8 is A and row 9 is B.
    const QStringList names = m_named.keys();
    for (const QString& name : names)
        dialog.addColorRow(name, m_named.value(name).second);
    // Cancelling returns before anything is stored, so neither the table nor the file changes.
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < SchemeCount; ++i)
        m_scheme[i] = dialog.colorAt(i);
    for (int k = 0; k < names.size(); ++k)
        setNamedColor(names.at(k), dialog.colorAt(SchemeCount + k));
    save();
    if (manager) {
        manager->updateAllWidgetsStyleSheet();
        manager->updateAllWidgets(true);
    }
}
