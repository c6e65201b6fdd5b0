// The colour table and "color.dat", the colour fields and the colour dialog.
#include "ModalAnswerer.h"
#include "TEVCLIENT_ColorComboBox.h"
#include "TEVCLIENT_ColorDialog.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Checks how the colour table loads, repairs, saves and edits its colours, by comparing it with
// exact file bytes and with the widgets built on it. Helpers build expected files and colour
// lists; each data row then runs against a data directory of its own. Most tests start the global
// data manager, which brings the global colour table with it, while the cut-file test builds a
// table alone. A file must therefore be in place before the manager or table is made. The dialog
// tests go on to follow a colour from its field into the table, the file and an open chart.
typedef QMap<QString, QPair<QColor, QColor>> Named;

// "color.dat" as Qt's own stream operators write it.
QByteArray colorFile(qint32 version, const QVector<QColor>& scheme, const Named& named = Named())
{
    // With this stream version the sizes are fixed: 4 bytes of version, 4 of colour count, 11 for
    // each colour (one byte of kind and five 16-bit values), then 4 of entry count. Eight colours
    // and no names make 4 + 4 + 88 + 4 = 100 bytes. The offsets used in the damaged-file tests
    // rest on this.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << version << scheme << named;
    return bytes;
}

// The second default set, which the client's flag word 7 selects.
QVector<QColor> clientDefaults()
{
    // These match the "0x4" row of defaultSets at indices 1, 2, 4 and 5, since 7 has bit 4 set and
    // bit 0x40 clear.
    return {QColor(0xff000000), QColor(0xfffafafa), QColor(0xfffafafa), QColor(0xff505050),
            QColor(0xfffa0000), QColor(0xff00ff00), QColor(0xfffafafa), QColor(0xff0000ff)};
}

QVector<QColor> allOf(const QColor& color)
{
    return QVector<QColor>(TEVCLIENT_ColorTable::SchemeCount, color);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one both read as no bytes, so a comparison with a colorFile()
    // result fails in either case instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The directory is fresh for each test, so the folders above the file may not exist yet, and
    // opening the file for writing does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns only from this helper: the failure is recorded, but the calling test runs
    // on. It also needs a function that returns void, so this helper cannot hand back a result.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    // The lookup is by object name and gives null when nothing matches. Callers use the pointer
    // unchecked, so renaming a widget in the dialog or the field crashes these tests.
    return parent->findChild<T*>(QLatin1String(name));
}
}

class TestColorTable : public QObject
{
    Q_OBJECT
private slots:
    // The value becomes a folder in the path of "color.dat", as firstStartWritesTheFile checks, so
    // it has to be set before a table is made.
    void initTestCase() { qApp->setProperty("CONF_STR", QStringLiteral("kelmar")); }

    // Qt Test calls this before each test function, and again before each data row, so no row sees
    // a file left by another.
    void init()
    {
        // Assigning the new directory destroys the previous one, which removes its files from
        // disk.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
    }

    void cleanup()
    {
        // The cut-file test makes no manager, so there may be none here. Charts are deleted while
        // the manager still exists, because the list that names them goes with it.
        if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance()) {
            for (const auto& entry : manager->products())
                delete entry->chart;
        }
        TEVCLIENT_DataManager::deleteGlobalDM();
        // The table and the completer must end with the manager; a leftover would carry its
        // colours into the next row.
        QVERIFY(g_colorTable == nullptr);
        QVERIFY(g_colorCompleter == nullptr);
    }

    void firstStartWritesTheFile()
    {
        TEVCLIENT_DataManager::initGlobalDM(7);
        QVERIFY(g_colorTable);
        QCOMPARE(g_colorTable->scheme(), clientDefaults());
        // Nothing has called save() here: starting without a file is enough to have the defaults
        // written as version 6.
        QCOMPARE(readFile(TEVCLIENT_ColorTable::filePath()), colorFile(6, clientDefaults()));
        QVERIFY(TEVCLIENT_ColorTable::filePath().endsWith(QStringLiteral("/TevClient/kelmar/color.dat")));
    }

    void defaultSets_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QList<QColor>>("expected");  // indices 1, 2, 4, 5
        QTest::newRow("plain") << 0u
                               << QList<QColor>{QColor(0xfffafafa), QColor(0xfffafafa), QColor(0xffff5050),
                                                QColor(0xff50ffff)};
        QTest::newRow("0x4") << 4u
                             << QList<QColor>{QColor(0xfffafafa), QColor(0xfffafafa), QColor(0xfffa0000),
                                              QColor(0xff00ff00)};
        // With both bits set, indices 1 and 2 differ from the row for 4 alone, while 4 and 5 are
        // the same.
        QTest::newRow("0x40 first") << 0x44u
                                    << QList<QColor>{QColor(0xffbd0000), QColor(Qt::lightGray),
                                                     QColor(0xfffa0000), QColor(0xff00ff00)};
    }

    void defaultSets()
    {
        QFETCH(unsigned, flags);
        QFETCH(QList<QColor>, expected);
        TEVCLIENT_DataManager::initGlobalDM(flags);
        const QList<QColor> defaults = g_colorTable->setDefaults();
        QCOMPARE(defaults.size(), 8);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<QColor>{defaults[1], defaults[2], defaults[4], defaults[5]}), expected);
        QCOMPARE(defaults[0], QColor(0xff000000));
        QCOMPARE(defaults[7], QColor(0xff0000ff));
        // The call both returns the defaults and puts them into the table.
        QCOMPARE(g_colorTable->scheme().toList(), defaults);
    }

    // Damaged files give the defaults (no large allocation on the way) and
    // are rewritten at once; a readable scheme survives a damaged tail.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVector<QColor>>("scheme");
        QTest::addColumn<Named>("named");
        // In each named pair the default colour comes first and the current one second. This file
        // is 132 bytes long: 100 as without names, 10 for the text "MA1" (a length and three
        // 16-bit characters) and 22 for its two colours.
        const QByteArray whole = colorFile(6, allOf(Qt::red), Named{{"MA1", {Qt::yellow, Qt::green}}});
        QTest::newRow("old version") << colorFile(5, allOf(Qt::red)) << clientDefaults() << Named();
        QTest::newRow("seven colours") << colorFile(6, QVector<QColor>(7, Qt::red)) << clientDefaults() << Named();
        // Thirty bytes hold the version, the count and two whole colours (8 + 22), so the third is
        // missing although the count says eight.
        QTest::newRow("truncated scheme") << whole.left(30) << clientDefaults() << Named();
        QByteArray hugeCount = colorFile(6, allOf(Qt::red));
        // The count is stored with its high byte first, so bytes 4 to 7 now read 0x7fffffff
        // colours.
        hugeCount[4] = 0x7f;
        hugeCount[5] = hugeCount[6] = hugeCount[7] = char(0xff);
        QTest::newRow("huge scheme count") << hugeCount << clientDefaults() << Named();
        QTest::newRow("garbage") << QByteArray("not a colour file, nothing like one") << clientDefaults() << Named();
        QTest::newRow("empty") << QByteArray("") << clientDefaults() << Named();
        QByteArray hugeNamed = whole;
        // The entry count follows the scheme, at byte 96. Changing its high byte makes 1 into
        // 0x7f000001, and the single entry that is really there must still be kept.
        const int namedCount = 4 + 4 + 8 * 11;
        hugeNamed[namedCount] = 0x7f;
        QTest::newRow("huge named count") << hugeNamed << allOf(Qt::red) << Named{{"MA1", {Qt::yellow, Qt::green}}};
        QTest::newRow("truncated names") << whole.left(whole.size() - 3) << allOf(Qt::red) << Named();
        // The first byte of each streamed colour is its kind; 0 to 5 are Qt's.
        const int firstColour = 4 + 4;
        for (const char kind : {char(6), char(0x7f), char(0x80), char(0xff)}) {
            QByteArray badScheme = whole;
            // Byte 8 + 33 = 41 is the kind of the fourth colour; one bad colour is enough to
            // reject the whole scheme.
            badScheme[firstColour + 3 * 11] = kind;
            QTest::newRow(qPrintable(QStringLiteral("scheme colour kind %1").arg(int(qint8(kind)))))
                << badScheme << clientDefaults() << Named();
        }
        QByteArray badNamed = whole;
        badNamed[whole.size() - 11] = 9;  // the last current colour of the named entries
        QTest::newRow("named colour kind 9") << badNamed << allOf(Qt::red) << Named();
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<QColor>, scheme);
        QFETCH(Named, named);
        // The file has to be written first, because starting the manager is what loads it.
        writeFile(TEVCLIENT_ColorTable::filePath(), bytes);
        TEVCLIENT_DataManager::initGlobalDM(7);
        QCOMPARE(g_colorTable->scheme(), scheme);
        QCOMPARE(g_colorTable->named(), named);
        QCOMPARE(readFile(TEVCLIENT_ColorTable::filePath()), colorFile(6, scheme, named));
    }

    // "color.dat" cut short at every length, from nothing to one byte short
    // of whole: cut before its eight scheme colours are whole it gives the
    // default scheme, cut after them it keeps them with the named entries
    // read whole before the cut; either way it is rewritten at once, whole,
    // with what the table then holds. The whole file is kept as it is.
    void cutFiles_data()
    {
        QTest::addColumn<Named>("named");
        QTest::newRow("no names (100 bytes)") << Named();
        QTest::newRow("two names") << Named{{"BOLL UPPER", {Qt::yellow, Qt::green}}, {"MA1", {Qt::cyan, Qt::magenta}}};
    }

    void cutFiles()
    {
        QFETCH(Named, named);
        const QVector<QColor> scheme = {Qt::red,  Qt::green,  Qt::blue,     Qt::cyan,
                                        Qt::gray, Qt::yellow, Qt::darkBlue, Qt::white};
        const QByteArray whole = colorFile(6, scheme, named);
        // This is 96: a cut at 95 loses the last scheme colour and so the scheme, while a cut at
        // 96 keeps all eight colours and no names.
        const int schemeEnd = 4 + 4 + 8 * 11;
        // Where each named entry ends in the file, greatest name first, with
        // the entries read by then.
        QVector<QPair<int, Named>> namedEnds;
        Named readSoFar;
        // The walk goes backwards because the file does, and it steps before reading since the end
        // iterator points at no entry. For the two names the ends are 132 after "MA1" and 178
        // after "BOLL UPPER".
        for (auto it = named.constEnd(); it != named.constBegin();) {
            --it;
            readSoFar.insert(it.key(), it.value());
            namedEnds.append({colorFile(6, scheme, readSoFar).size(), readSoFar});
        }
        if (named.isEmpty())
            QCOMPARE(whole.size(), 100);
        else
            QCOMPARE(namedEnds.last().first, whole.size());
        const QVector<QColor> defaults = TEVCLIENT_ColorTable::defaultScheme(0).toVector();
        for (int cut = 0; cut <= whole.size(); ++cut) {
            writeFile(TEVCLIENT_ColorTable::filePath(), whole.left(cut));
            const QVector<QColor> expectedScheme = cut < schemeEnd ? defaults : scheme;
            Named expectedNamed;
            // The ends only grow, so the last one not beyond the cut wins. A cut at 150 keeps
            // "MA1" alone, as "BOLL UPPER" would need 178 bytes.
            for (const auto& end : namedEnds) {
                if (end.first <= cut)
                    expectedNamed = end.second;
            }
            // Constructing the table does all the work under test: it reads the cut file and
            // rewrites it before the next line looks at it.
            const TEVCLIENT_ColorTable table;  // no data manager: the plain default set
            const QByteArray rewritten = readFile(TEVCLIENT_ColorTable::filePath());
            QVERIFY2(table.scheme() == expectedScheme && table.named() == expectedNamed
                         && rewritten == colorFile(6, expectedScheme, expectedNamed),
                     qPrintable(QStringLiteral("cut at %1 of %2 bytes").arg(cut).arg(whole.size())));
        }
    }

    void namedColours()
    {
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(7);
        g_colorTable->addDefaultColor(QStringLiteral("MA1"), Qt::yellow);
        // Only the current colour moves to cyan; the default stays yellow, which the two reads
        // below tell apart.
        g_colorTable->setNamedColor(QStringLiteral("MA1"), Qt::cyan);
        // A second registration keeps the first default and the user's choice.
        g_colorTable->addDefaultColor(QStringLiteral("MA1"), Qt::white);
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("MA1"), true), QColor(Qt::yellow));
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("MA1"), false), QColor(Qt::cyan));
        // Unknown names: an invalid colour, no new entry, no change.
        g_colorTable->setNamedColor(QStringLiteral("nope"), Qt::red);
        QVERIFY(!g_colorTable->getNamedColor(QStringLiteral("nope"), false).isValid());
        QCOMPARE(g_colorTable->named().size(), 1);
        // Scheme indices outside 0..7 read one shared invalid colour.
        for (int bad : {-1, 8, 1000}) {
            QVERIFY(!g_colorTable->getColor(bad).isValid());
            QVERIFY(!manager->getColor(bad).isValid());
        }
        QCOMPARE(manager->getColor(7), QColor(0xff0000ff));

        // Saved from the greatest name down, as Qt writes a map; read back whole.
        g_colorTable->addDefaultColor(QStringLiteral("BOLL UPPER"), Qt::yellow);
        g_colorTable->addDefaultColor(QStringLiteral("RSI/6"), Qt::red);
        QVERIFY(g_colorTable->save());
        const QByteArray saved = readFile(TEVCLIENT_ColorTable::filePath());
        QCOMPARE(saved, colorFile(6, clientDefaults(), g_colorTable->named()));
        // Restarting in the same data directory forces the names to come from the file, not from
        // memory.
        TEVCLIENT_DataManager::deleteGlobalDM();
        TEVCLIENT_DataManager::initGlobalDM(7);
        QCOMPARE(g_colorTable->named().size(), 3);
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("MA1"), false), QColor(Qt::cyan));
        QCOMPARE(readFile(TEVCLIENT_ColorTable::filePath()), saved);
    }

    void colourField_data()
    {
        QTest::addColumn<QColor>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("color");
        QTest::newRow("colour name") << QColor() << "red" << "#ff0000" << QColor(Qt::red);
        QTest::newRow("hex name") << QColor(Qt::blue) << "#123456" << "#123456" << QColor(0x12, 0x34, 0x56);
        QTest::newRow("bad text keeps the colour") << QColor(Qt::blue) << "no colour" << "#0000ff" << QColor(Qt::blue);
        QTest::newRow("bad text without a colour") << QColor() << "no colour" << "" << QColor();
    }

    void colourField()
    {
        QFETCH(QColor, initial);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QColor, color);
        TEVCLIENT_DataManager::initGlobalDM(7);
        // The field is made after the manager because it takes the shared completer, which exists
        // only while the manager does.
        TEVCLIENT_ColorComboBox field;
        auto* edit = child<QLineEdit>(&field, "lineEdit");
        QCOMPARE(edit->completer(), static_cast<QCompleter*>(g_colorCompleter));
        QCOMPARE(edit->maxLength(), 30);
        QVERIFY(!field.color().isValid());
        QVERIFY(field.text().isEmpty());
        // Rows with an invalid initial colour leave the field untouched, so they cover one that
        // has never held a colour.
        if (initial.isValid())
            field.setColor(initial);
        edit->setText(typed);
        // Setting the text from code does not emit this signal, so the test sends it to have the
        // typed text taken over.
        emit edit->editingFinished();
        QCOMPARE(field.text(), shown);
        QCOMPARE(field.color(), color);
        if (color.isValid())
            QCOMPARE(child<QPushButton>(&field, "pushButton")->styleSheet(),
                     QStringLiteral("background-color:") + color.name());
    }

    void dialogRowsAndDefaults()
    {
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(7);
        g_colorTable->addDefaultColor(QStringLiteral("MA1"), Qt::yellow);
        // Held by pointer so that the test can destroy it midway and see the keyboard getter count
        // fall back to 0.
        auto dialog = std::make_unique<TEVCLIENT_ColorDialog>();
        QCOMPARE(manager->keyboardGetterCount(), 1);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Color Settings"));
        QCOMPARE(dialog->size(), QSize(539, 348));
        for (int i = 0; i < 8; ++i)
            dialog->addColorRow(TEVCLIENT_ColorTable::schemeLabel(i), Qt::white);
        // The named row comes after the eight scheme rows, so it is row 8, and 9 is the first
        // index out of range.
        dialog->addColorRow(QStringLiteral("MA1"), Qt::blue);
        QCOMPARE(dialog->rowCount(), 9);
        QVERIFY(!dialog->colorAt(9).isValid());
        QVERIFY(!dialog->colorAt(-1).isValid());
        child<QPushButton>(dialog.get(), "pushButton")->click();  // "默认"
        QCOMPARE(dialog->colorAt(0), QColor(0xff000000));
        QCOMPARE(dialog->colorAt(4), QColor(0xfffa0000));
        QCOMPARE(dialog->colorAt(8), QColor(Qt::yellow));
        // Only the rows changed, not the table.
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("MA1"), false), QColor(Qt::yellow));
        dialog.reset();
        QCOMPARE(manager->keyboardGetterCount(), 0);
    }

    void dialogAcceptedSavesAndRestyles()
    {
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(7);
        g_colorTable->addDefaultColor(QStringLiteral("RSI/6"), Qt::yellow);
        g_colorTable->addDefaultColor(QStringLiteral("MA1"), Qt::yellow);
        TEVCLIENT_GraphWidget* chart = manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        QCOMPARE(chart->styleSheet(), QStringLiteral("color:#fafafa;"));
        // The chart's first repaint has to be over, or the pending one checked at the end might
        // not come from the dialog.
        QTRY_VERIFY(!chart->repaintPending());

        QStringList labels;
        ModalAnswerer answerer;
        // The handler is set beforehand because showDialog() returns only once the dialog has been
        // answered.
        answerer.setDialogHandler([&](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            const auto fields = dialog->findChildren<TEVCLIENT_ColorComboBox*>();
            // Fields and labels are matched by position, one field to a label with the scheme
            // first, so 2 is the text colour. A new label without a field would shift the lookup
            // by name below.
            fields.at(2)->setColor(Qt::red);
            // The chart's indicators registered their series names too.
            fields.at(labels.indexOf(QStringLiteral("RSI/6")))->setColor(Qt::green);
            child<QPushButton>(dialog, "ok")->click();
        });
        g_colorTable->showDialog();
        QCOMPARE(labels.mid(0, 8), (QStringList{"背景色", "前景色", "文字色", "网格", "阳柱", "阴柱", "曲线", "当前价线"}));
        QVERIFY(labels.contains(QStringLiteral("MA1")));
        QVERIFY(labels.contains(QStringLiteral("RSI/6")));
        QCOMPARE(g_colorTable->getColor(TEVCLIENT_ColorTable::Text), QColor(Qt::red));
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("RSI/6"), false), QColor(Qt::green));
        QCOMPARE(readFile(TEVCLIENT_ColorTable::filePath()),
                 colorFile(6, g_colorTable->scheme(), g_colorTable->named()));
        QCOMPARE(chart->styleSheet(), QStringLiteral("color:#ff0000;"));
        QVERIFY(chart->repaintPending());
        // With this bit clear the chart's stored image no longer counts as valid, so the new
        // colours reach all of it.
        QVERIFY(!(chart->settingsWord() & TEVCLIENT_ChartSettings::BufferValid));
        QCOMPARE(manager->keyboardGetterCount(), 0);
    }

    void dialogRejectedChangesNothing()
    {
        TEVCLIENT_DataManager::initGlobalDM(7);
        const QByteArray before = readFile(TEVCLIENT_ColorTable::filePath());
        ModalAnswerer answerer;
        answerer.setDialogHandler([](QDialog* dialog) {
            // The field does change here, so the test shows that cancelling discards an edit and
            // not merely that an untouched dialog saves nothing.
            dialog->findChildren<TEVCLIENT_ColorComboBox*>().at(0)->setColor(Qt::red);
            child<QPushButton>(dialog, "cancel")->click();
        });
        g_colorTable->showDialog();
        QCOMPARE(g_colorTable->scheme(), clientDefaults());
        QCOMPARE(readFile(TEVCLIENT_ColorTable::filePath()), before);
    }

private:
    // Outlives cleanup(), so the directory is still there while the manager is torn down; it goes
    // at the next init() or with the test object.
    std::unique_ptr<QTemporaryDir> m_home;
};

// Creates the application object before any test runs, which qApp and the widgets need. The moc
// include after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestColorTable)
#include "tst_colortable.moc"
