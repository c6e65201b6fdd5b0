// The quote tables' cell delegate paints exactly what the styled delegate
// paints: on the cells it draws itself from kept layouts (plain, elided,
// with an icon, selected, one text at two widths, after a font change), on
// cells whose icon or text would reach past them (narrow columns, low rows),
// with icons of no size and texts holding U+009C, and on the cells it hands
// back (own font or background, other alignments, check marks, numbers,
// several lines, right-to-left), also after a cell's look or place changes.
#include "ClientLook.h"
#include "QuoteCellDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

using Fill = std::function<void(QTableWidget*)>;

QTableWidgetItem* cell(QTableWidget* table, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(kCellAlignment);
    item->setForeground(Qt::red);
    table->setItem(row, column, item);
    return item;
}

// A table as the board's: the client's style sheet, fixed row height, no
// grid of its own beyond the sheet's, three columns of different widths.
// Columns and rows go as narrow and low as a case sets them.
std::unique_ptr<QTableWidget> table(const Fill& fill)
{
    auto view = std::make_unique<QTableWidget>(3, 3);
    view->setStyleSheet(ClientLook::styleSheet());
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->setColumnWidth(0, 120);
    view->setColumnWidth(1, 60);
    view->setColumnWidth(2, 90);
    view->resize(300, 100);
    fill(view.get());
    return view;
}

QImage painted(QTableWidget* view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QIcon raiseIcon()
{
    return QIcon(QStringLiteral(":/new/prefix1/raise.png"));
}

// An icon that is there but has no size at any request: the style gives it
// no room and draws nothing of it.
class SizelessIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->fillRect(rect, Qt::yellow);
    }
    QSize actualSize(const QSize&, QIcon::Mode, QIcon::State) override { return QSize(0, 0); }
    QIconEngine* clone() const override { return new SizelessIconEngine; }
};

// A text that cannot fit a narrow column, so that it is elided.
const QString kLongName = QStringLiteral("白银100克12345678");
}

Q_DECLARE_METATYPE(Fill)

class TestQuoteCellDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ClientLook::apply(*qApp); }

    void paintsAsTheStyledDelegate_data()
    {
        QTest::addColumn<Fill>("fill");
        const QString price = QStringLiteral("256350.00");
        QTest::newRow("plain texts") << Fill([price](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("铜5吨"));
            cell(t, 0, 1, QStringLiteral("N/A"));
            cell(t, 1, 2, price);
        });
        QTest::newRow("elided in a narrow column") << Fill([](QTableWidget* t) {
            cell(t, 0, 1, QStringLiteral("白银100克 12345678"));
        });
        QTest::newRow("icon and text") << Fill([](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("白银5千克"))->setIcon(QIcon(QStringLiteral(":/new/prefix1/raise.png")));
            cell(t, 1, 0, QStringLiteral("铜1吨"))->setIcon(QIcon(QStringLiteral(":/new/prefix1/drop.png")));
        });
        QTest::newRow("selected row") << Fill([price](QTableWidget* t) {
            cell(t, 1, 0, QStringLiteral("铜100千克"));
            cell(t, 1, 2, price);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->selectRow(1);
        });
        QTest::newRow("one text at two widths") << Fill([price](QTableWidget* t) {
            t->setColumnWidth(1, 40);  // elided there, whole beside it
            cell(t, 0, 0, price);
            cell(t, 0, 1, price);
            cell(t, 0, 2, price);
        });
        // Icons and texts that would reach past their cell are clipped to it,
        // in the first and in the last column, at every width from too
        // narrow for anything to wide enough for all. The board wraps words,
        // so a name that can break goes to the styled delegate there; it is
        // drawn here when words are not wrapped.
        const struct
        {
            const char* name;
            QString text;
            bool icon;
            bool wrap;
        } narrowCells[] = {
            {"icon and price", QStringLiteral("254800.00"), true, true},
            {"icon and name, unwrapped", QStringLiteral("铜5吨"), true, false},
            {"icon alone", QString(), true, true},
            {"one glyph", QStringLiteral("铜"), false, true},
        };
        for (const auto& narrow : narrowCells) {
            for (int width = 8; width <= 40; ++width) {
                const QString text = narrow.text;
                const bool icon = narrow.icon;
                const bool wrap = narrow.wrap;
                QTest::addRow("%s, %d px column", narrow.name, width) << Fill([=](QTableWidget* t) {
                    t->setWordWrap(wrap);
                    for (int column : {0, 2}) {
                        t->setColumnWidth(column, width);
                        QTableWidgetItem* item = cell(t, 1, column, text);
                        if (icon)
                            item->setIcon(raiseIcon());
                    }
                });
            }
        }
        // A text (and an icon) taller than its row, in the first and in the
        // last row, from far too low to high enough.
        for (int height = 4; height <= 22; ++height) {
            QTest::addRow("text taller than a %d px row", height) << Fill([height](QTableWidget* t) {
                for (int row : {0, 2}) {
                    t->setRowHeight(row, height);
                    cell(t, row, 0, QStringLiteral("254800.00"))->setIcon(raiseIcon());
                    cell(t, row, 2, QStringLiteral("254800.00"));
                }
            });
        }
        // An icon the style gives no room: the text stands at the cell's margin.
        QTest::newRow("icon of no size") << Fill([](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("铜5吨"))->setIcon(QIcon(new SizelessIconEngine));
            cell(t, 1, 2, QStringLiteral("254800.00"))->setIcon(QIcon(new SizelessIconEngine));
        });
        QTest::newRow("icons sized 0 by the view") << Fill([](QTableWidget* t) {
            t->setIconSize(QSize(0, 0));
            cell(t, 0, 0, QStringLiteral("铜5吨"))->setIcon(raiseIcon());
            cell(t, 1, 2, QStringLiteral("254800.00"))->setIcon(raiseIcon());
        });
        // U+009C is elided as any other character of the text, not taken as
        // the separator of shorter variants: in a name that cannot break
        // (drawn here with words wrapped) and in one that can (drawn here
        // when words are not wrapped).
        const QString separator(QChar(0x9c));
        const struct
        {
            const char* name;
            QString text;
            bool wrap;
        } separators[] = {
            {"U+009C inside an elided name", QStringLiteral("COPPER5TONNES") + separator + QStringLiteral("X"), true},
            {"U+009C leading an elided name", separator + QStringLiteral("COPPER5TONNES"), true},
            {"U+009C ending an elided name", QStringLiteral("COPPER5TONNES") + separator, true},
            {"U+009C in a name that fits", QStringLiteral("CU5T") + separator + QStringLiteral("X"), true},
            {"U+009C inside an elided name, unwrapped", kLongName + separator + QStringLiteral("X"), false},
            {"U+009C leading an elided name, unwrapped", separator + kLongName, false},
            {"U+009C ending an elided name, unwrapped", kLongName + separator, false},
        };
        for (const auto& row : separators) {
            const QString text = row.text;
            const bool wrap = row.wrap;
            QTest::newRow(row.name) << Fill([text, wrap](QTableWidget* t) {
                t->setWordWrap(wrap);
                cell(t, 0, 1, text);
                cell(t, 1, 0, text)->setIcon(raiseIcon());
                t->setColumnWidth(0, 90);
            });
        }
        // Handed back to the styled delegate.
        QTest::newRow("own font") << Fill([](QTableWidget* t) {
            QFont bold = QApplication::font();
            bold.setBold(true);
            cell(t, 0, 0, QStringLiteral("铜5吨"))->setFont(bold);
        });
        QTest::newRow("own background") << Fill([](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("铜5吨"))->setBackground(Qt::darkBlue);
        });
        QTest::newRow("right aligned") << Fill([](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("254800.00"))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        });
        QTest::newRow("check mark") << Fill([](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("铜5吨"))->setCheckState(Qt::Checked);
        });
        QTest::newRow("number") << Fill([](QTableWidget* t) {
            cell(t, 0, 2, QString())->setData(Qt::DisplayRole, 254800);
        });
        QTest::newRow("several lines") << Fill([](QTableWidget* t) {
            t->setRowHeight(0, 40);
            cell(t, 0, 0, QStringLiteral("铜5吨\n254800"));
        });
        QTest::newRow("right to left") << Fill([](QTableWidget* t) {
            t->setLayoutDirection(Qt::RightToLeft);
            cell(t, 0, 0, QStringLiteral("铜5吨"));
        });
    }
    void paintsAsTheStyledDelegate()
    {
        QFETCH(Fill, fill);
        auto styled = table(fill);
        auto own = table(fill);
        own->setItemDelegate(new QuoteCellDelegate(own.get()));
        QCOMPARE(painted(own.get()), painted(styled.get()));
        // Drawn again from what it kept.
        QCOMPARE(painted(own.get()), painted(styled.get()));
    }

    // Kept layouts belong to the font they were made in.
    void followsAFontChange()
    {
        const Fill fill = [](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("铜5吨"));
            cell(t, 0, 2, QStringLiteral("256350.00"));
        };
        auto styled = table(fill);
        auto own = table(fill);
        own->setItemDelegate(new QuoteCellDelegate(own.get()));
        QCOMPARE(painted(own.get()), painted(styled.get()));
        QFont larger = QApplication::font();
        larger.setPixelSize(16);
        for (QTableWidget* view : {styled.get(), own.get()})
            view->setFont(larger);
        QCOMPARE(painted(own.get()), painted(styled.get()));
    }

    // A cell drawn once as the delegate's own, then given a look of its own
    // (or losing it), or moved to another place by rows coming, going or
    // sorted: it paints as the styled delegate paints it then.
    void followsALookChange_data()
    {
        QTest::addColumn<Fill>("change");
        QTest::newRow("own font") << Fill([](QTableWidget* t) {
            QFont bold = t->font();
            bold.setBold(true);
            t->item(1, 0)->setFont(bold);
        });
        QTest::newRow("own background") << Fill([](QTableWidget* t) { t->item(0, 2)->setBackground(Qt::blue); });
        QTest::newRow("check mark") << Fill([](QTableWidget* t) { t->item(1, 0)->setCheckState(Qt::Checked); });
        QTest::newRow("right aligned") << Fill([](QTableWidget* t) {
            t->item(0, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        });
        QTest::newRow("alignment back") << Fill([](QTableWidget* t) {
            t->item(0, 0)->setTextAlignment(kCellAlignment);
        });
        QTest::newRow("another item") << Fill([](QTableWidget* t) {
            auto* item = new QTableWidgetItem(QStringLiteral("254800.00"));
            item->setTextAlignment(Qt::AlignCenter);
            t->setItem(1, 0, item);
        });
        QTest::newRow("row inserted above") << Fill([](QTableWidget* t) { t->insertRow(0); });
        QTest::newRow("row removed above") << Fill([](QTableWidget* t) { t->removeRow(0); });
        QTest::newRow("sorted") << Fill([](QTableWidget* t) { t->sortItems(0, Qt::DescendingOrder); });
        QTest::newRow("cleared") << Fill([](QTableWidget* t) { t->clearContents(); });
    }

    void followsALookChange()
    {
        QFETCH(Fill, change);
        const Fill fill = [](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("白银"))->setTextAlignment(Qt::AlignCenter);
            cell(t, 0, 2, QStringLiteral("256350.00"));
            cell(t, 1, 0, QStringLiteral("铜5吨"));
            cell(t, 2, 1, QStringLiteral("12.50"));
        };
        auto styled = table(fill);
        auto own = table(fill);
        own->setItemDelegate(new QuoteCellDelegate(own.get()));
        QCOMPARE(painted(own.get()), painted(styled.get()));
        for (QTableWidget* view : {styled.get(), own.get()})
            change(view);
        QCOMPARE(painted(own.get()), painted(styled.get()));
    }

    // Item panels that painted nothing paint again once a style sheet gives
    // them a look, and stop when it goes: plain and selected cells.
    void followsAStyleSheetChange()
    {
        const Fill fill = [](QTableWidget* t) {
            cell(t, 0, 0, QStringLiteral("铜5吨"));
            cell(t, 1, 2, QStringLiteral("256350.00"));
            t->selectRow(1);
        };
        auto styled = table(fill);
        auto own = table(fill);
        own->setItemDelegate(new QuoteCellDelegate(own.get()));
        const QString panels = ClientLook::styleSheet()
                               + QStringLiteral("QTableView::item { background-color: #203040; }"
                                                "QTableView::item:selected { background-color: #405060; }");
        for (const QString& sheet : {ClientLook::styleSheet(), panels, ClientLook::styleSheet()}) {
            for (QTableWidget* view : {styled.get(), own.get()})
                view->setStyleSheet(sheet);
            QCOMPARE(painted(own.get()), painted(styled.get()));
        }
    }
};

QTEST_MAIN(TestQuoteCellDelegate)
#include "tst_quotecelldelegate.moc"
