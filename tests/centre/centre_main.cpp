// The simulated trading centre as a program: the trade, price and graph
// servers and the web pages on 127.0.0.1, and a server list for the client
// that points at them. Runs until it is stopped, or for --seconds.
#include "SimulatedCentre.h"
#include "TestTradeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

// Turns the command line into one simulated centre and runs it on the event loop. The options
// become listening ports first, since the server list and the ready line need ports that are
// really open. Then the account book is prepared and the price feed is set up, and only after that
// does the loop start serving. A setup step that fails prints one line to stderr and ends the
// program with exit code 1, before the ready line is written. A script can therefore wait for that
// line on stdout and take the port numbers from it.
int main(int argc, char* argv[])
{
    // Constructed before the centre, so it is destroyed after it: the centre's timers and servers
    // need the application object for as long as they live.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("OrvoCentre"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated trading centre on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption trade(QStringLiteral("trade-port"), QStringLiteral("Trade server port (0: any)."),
                                   QStringLiteral("port"), QStringLiteral("17001"));
    const QCommandLineOption price(QStringLiteral("price-port"), QStringLiteral("Price server port (0: any)."),
                                   QStringLiteral("port"), QStringLiteral("17002"));
    const QCommandLineOption graph(QStringLiteral("graph-port"), QStringLiteral("Graph server port (0: any)."),
                                   QStringLiteral("port"), QStringLiteral("17003"));
    // The web, gateway and update ports default to the fixed numbers at which the client, the bank
    // window and the launcher look for them. SimulatedCentre::Ports itself defaults these four to
    // -1, so a test that fills in nothing gets none of them, while this program serves them all
    // unless told -1.
    const QCommandLineOption web(QStringLiteral("web-port"), QStringLiteral("Web server port (-1: no pages)."),
                                 QStringLiteral("port"), QString::number(SimulatedCentre::kWebPort));
    const QCommandLineOption payment(QStringLiteral("payment-port"), QStringLiteral("Payment gateway port (-1: none)."),
                                     QStringLiteral("port"), QString::number(SimulatedCentre::kPaymentGatewayPort));
    const QCommandLineOption bankOrder(QStringLiteral("bank-order-port"),
                                       QStringLiteral("Bank-order gateway port (-1: none)."), QStringLiteral("port"),
                                       QString::number(SimulatedCentre::kBankOrderGatewayPort));
    const QCommandLineOption update(QStringLiteral("update-port"), QStringLiteral("Update server port (-1: no updates)."),
                                    QStringLiteral("port"), QString::number(SimulatedCentre::kUpdatePort));
    const QCommandLineOption commodities(
        QStringLiteral("commodities"),
        QStringLiteral("Commodities the centre lists: the standard 8, then generated ones (Gx009, 模拟品009, ...)."),
        QStringLiteral("n"), QString::number(CentreBook::kStandardCommodities));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Milliseconds between steps of the price walk (a step quotes every "
                                                     "commodity); fractions for the busy feed (--interval 1.6: 8 "
                                                     "commodities at 5 000 quotes a second)."),
                                      QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption busy(QStringLiteral("busy"),
                                  QStringLiteral("Busy feed: each quote in a write of its own, the quotes of an interval "
                                                 "spread evenly over it (8 commodities with --interval 16: 500 quotes a "
                                                 "second, one a packet)."));
    const QCommandLineOption busyCommodities(
        QStringLiteral("busy-commodities"),
        QStringLiteral("Commodities the busy feed quotes: the last n of the centre's list, generated ones taken "
                       "first and the standard 8 last, so 铜5吨 (six-digit prices) is always one (0: all). --busy "
                       "--busy-commodities 4 --interval 8: 500 quotes a second over four commodities, one a packet."),
        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("The watched commodity: only stamps move its price (its quotes keep "
                                                  "coming in its turn at an unchanged price)."),
                                   QStringLiteral("code"));
    const QCommandLineOption stamp(QStringLiteral("stamp"),
                                   QStringLiteral("Milliseconds between stamps on average (0: none): each moves the "
                                                  "watched price a step to the other side of its start and sends "
                                                  "its quote in a write of its own."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption sendLog(QStringLiteral("send-log"),
                                     QStringLiteral("Writes a line per quote sent: CLOCK_MONOTONIC ns of its write, "
                                                    "code, last, bid 1 and ask 1."),
                                     QStringLiteral("file"));
    const QCommandLineOption hold(QStringLiteral("hold"),
                                  QStringLiteral("The user demo starts holding one bought lot of the commodity."),
                                  QStringLiteral("code"));
    const QCommandLineOption seedPosition(
        QStringLiteral("seed-position"),
        QStringLiteral("The user demo starts holding one bought lot of the commodity and offering one lot, opening, "
                       "above the price walk's reach, so the order stays open (quote the commodity in the busy feed "
                       "to move the account's figures with it)."),
        QStringLiteral("code"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Stop after this many seconds (0: run until stopped)."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption noList(QStringLiteral("no-server-list"), QStringLiteral("Do not write the client's server list."));
    parser.addOptions({trade, price, graph, web, payment, bankOrder, update, commodities, interval, busy,
                       busyCommodities, watch, stamp, sendLog, hold, seedPosition, seconds, noList});
    // Ends the process itself on --help or on an unknown option, so below this point the options
    // are known to be well formed, though their values are still plain text.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // The count is fixed here for the whole run, as the book is built with the centre. With
    // --commodities 10 the list is the standard eight and two generated ones.
    SimulatedCentre centre(parser.value(commodities).toInt());
    // A long run keeps no record of the requests it answered.
    centre.tradeServer()->setKeepReceived(false);
    SimulatedCentre::Ports ports;
    // toInt gives 0 for text that is not a number, and 0 asks for an ephemeral port.
    ports.trade = parser.value(trade).toInt();
    ports.price = parser.value(price).toInt();
    ports.graph = parser.value(graph).toInt();
    ports.web = parser.value(web).toInt();
    ports.paymentGateway = parser.value(payment).toInt();
    ports.bankOrderGateway = parser.value(bankOrder).toInt();
    ports.update = parser.value(update).toInt();
    if (!centre.start(ports)) {
        err << "OrvoCentre: cannot listen on the given ports\n";
        return 1;
    }
    // Comes after start, because with port 0 the number to put in the list is known only once the
    // server listens. With --no-server-list the write is not attempted, and a list already in the
    // configuration folder stays as it is.
    if (!parser.isSet(noList) && !centre.writeServerList()) {
        err << "OrvoCentre: cannot write the server list\n";
        return 1;
    }
    // Opened before the feed is configured below, so the log is in place when quotes begin to go
    // out.
    if (parser.isSet(sendLog) && !centre.setSendLog(parser.value(sendLog))) {
        err << "OrvoCentre: cannot write the send log\n";
        return 1;
    }
    // The servers already listen, but requests are handled only inside app.exec, so no client can
    // see the account before these holdings are in it. The null test on demo comes first in both
    // conditions and guards the uid read after it.
    const CentreBook::User* demo = centre.book().userByName(QStringLiteral("demo"));
    if (parser.isSet(hold) && (!demo || centre.book().holdLot(demo->uid, parser.value(hold)) != CentreBook::OrderDone)) {
        err << "OrvoCentre: demo cannot hold " << parser.value(hold) << "\n";
        return 1;
    }
    if (parser.isSet(seedPosition)
        && (!demo || centre.book().seedPosition(demo->uid, parser.value(seedPosition)) != CentreBook::OrderDone)) {
        err << "OrvoCentre: demo cannot hold and offer " << parser.value(seedPosition) << "\n";
        return 1;
    }
    // An unknown code is refused here, since a watched price moves only on stamps and a mistyped
    // code would leave nothing to observe.
    if (parser.isSet(watch) && !centre.book().commodity(parser.value(watch))) {
        err << "OrvoCentre: no commodity " << parser.value(watch) << " to watch\n";
        return 1;
    }
    // Without --watch the value is empty, which means that no commodity is watched and every price
    // walks.
    centre.setWatched(parser.value(watch));
    // The value is an average: --stamp 250 gives waits between 200 and 300 ms.
    centre.setStampInterval(parser.value(stamp).toInt());
    // With --commodities 10 and --busy-commodities 9, the feed quotes one generated commodity and
    // the standard eight.
    centre.setBusyCommodities(parser.value(busyCommodities).toInt());
    centre.setBusyFeed(parser.isSet(busy));
    // Set last, so that the watched commodity, the busy set and the feed mode are already chosen
    // when the interval takes effect. Read as a double because the busy feed uses fractions: 1.6
    // ms over 8 commodities is one quote every 0.2 ms.
    centre.setQuoteInterval(parser.value(interval).toDouble());
    const int limit = parser.value(seconds).toInt();
    // The quit is delivered by the event loop, so exec returns 0 and the centre is destroyed
    // normally. A limit of 0 or less sets no timer.
    if (limit > 0)
        QTimer::singleShot(limit * 1000, &app, &QCoreApplication::quit);

    // Printed from the centre and not from the options, so a port given as 0 shows the number it
    // really got.
    out << "OrvoCentre ready trade=" << centre.tradePort() << " price=" << centre.pricePort()
        << " graph=" << centre.graphPort() << " web=" << centre.webPort()
        << " update=" << centre.updatePort() << "\n";
    // Without the flush the line would stay in the stream's buffer while exec runs, and a waiting
    // script would not see it.
    out.flush();
    return app.exec();
}
