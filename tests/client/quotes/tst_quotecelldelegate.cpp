// The quote tables' cell delegate paints exactly what the styled delegate
// paints: on the cells it draws itself from kept layouts (plain, elided,
// with an icon, selected, one text at two widths, after a font change) and
// on those it hands back (own font or background, other alignments, check
// marks, numbers, several lines, right-to-left).
#include "ClientLook.h"
#include "QuoteCellDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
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
std::unique_ptr<QTableWidget> table(const Fill& fill)
{
    auto view = std::make_unique<QTableWidget>(3, 3);
    view->setStyleSheet(ClientLook::styleSheet());
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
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
};

QTEST_MAIN(TestQuoteCellDelegate)
#include "tst_quotecelldelegate.moc"
