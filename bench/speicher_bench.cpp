// Speichern und Lesen eines großen künstlichen Betriebsjahrs (2.000 Schläge, 6.000 Kulturen mit allen
// 98 Spalten, 12.000 Zuteilungen) auf drei Wegen:
//   (a) SQL-Text mit Literalen, jede Anweisung einzeln festgeschrieben,
//   (b) der Weg des Programms: gebundene Parameter, eine vorbereitete Anweisung, eine Transaktion je Liste,
//       einmal über die Client-API (direkt) und einmal über Qt,
//   (c) die Grenze der Datenbank: dieselben Zeilen von einer EXECUTE-BLOCK-Schleife in der Datenbank erzeugt,
//   (d) die Untergrenze je Zeile: eine Schleife vorbereiteter Ausführungen über die Client-API, deren Parameter
//       schon vorher in die Puffer der Engine gewandelt sind (je Zeile nur isc_dsql_execute); Firebird 3 kennt
//       keine Stapelschnittstelle, mehr als diese Schleife kann der Weg des Programms nicht erreichen.
// Weg (a) schreibt jede Zeile mit eigener Festschreibung auf die Platte und braucht dafür um ein Vielfaches
// länger; er wird an einer Stichprobe (jede STICHPROBE-te Zeile jeder Liste, Vorgabe 20) gemessen und als
// Datensätze je Sekunde verglichen.
// Aufruf: speicher_bench [ANTEIL [STICHPROBE [ORDNER]]]   (ANTEIL < 1 verkleinert das Betriebsjahr, z. B. 0.1)
#include "config/pfade.h"
#include "core/datenliste.h"
#include "core/zahltext.h"
#include "storage/datenmodul.h"
#include "storage/tabellendefinitionen.h"
#include "storage/tabellenzugriff.h"
#include "storage/transaktion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int WJ = 20240701;

struct Liste
{
    QString tabelle;
    int anzahl;
};

// Wert der Spalte c in Zeile i: Text, ganze Zahl oder Fließkommazahl, gleich auf allen drei Wegen.
enum class Art { Text, Ganz, Gleit };

Art art(const TFDFieldDef &f)
{
    switch (TDatenTypAllgemein::Art(f.Type_)) {
    case TDatenArt::Ganz: return Art::Ganz;
    case TDatenArt::Gleit: return Art::Gleit;
    default: return Art::Text;
    }
}

// Erzeugt die Datensätze einer Liste so, wie sie das Programm hält (deutsche Zahltexte).
TDatenListe datensaetze(const Liste &l, qint64 betNr)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(l.tabelle);
    TDatenListe r;
    for (int i = 0; i < l.anzahl; ++i) {
        TWertListe &w = *r.AddWertListe();
        w.SetValue(QStringLiteral("BETRIEBSNUMMER"), QString::number(betNr), u'S');
        w.SetValue(QStringLiteral("WJVON"), QString::number(WJ), u'S');
        for (size_t c = 2; c < felder.size(); ++c) {
            const TFDFieldDef &f = felder[c];
            switch (art(f)) {
            case Art::Text: w.SetValue(f.Name, QStringLiteral("T%1").arg(i), u'S'); break;
            case Art::Ganz: w.SetValueInt(f.Name, i); break;
            case Art::Gleit: w.SetValueFloat(f.Name, i * 1.5); break;
            }
        }
    }
    return r;
}

QString literal(const TWert &w)
{
    if (w.ParamTyp == u'S') {
        QString t = w.Wert;
        t.replace(u'\'', QStringLiteral("''"));
        return u'\'' + t + u'\'';
    }
    QString t = w.Wert;
    t.remove(u'.');
    t.replace(u',', u'.');
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// (a) SQL-Text mit Literalen, jede Anweisung mit eigener automatischer Festschreibung.
void schreibenAlsText(QSqlDatabase db, const Liste &l, const TDatenListe &daten, qint64 betNr)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(l.tabelle);
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from %1 where BETRIEBSNUMMER=%2 and WJVON=%3").arg(l.tabelle).arg(betNr).arg(WJ));
    QStringList namen;
    for (const TFDFieldDef &f : felder)
        namen.append(f.Name);
    const QString kopf = QStringLiteral("Insert into ") + l.tabelle + QStringLiteral(" (") + namen.join(u',') +
                         QStringLiteral(") values (");
    for (const auto &w : daten) {
        QStringList werte;
        for (const TFDFieldDef &f : felder) {
            const TWert *v = w->GetWert(f.Name);
            werte.append(v ? literal(*v) : QStringLiteral("0"));
        }
        if (!q.exec(kopf + werte.join(u',') + u')'))
            std::fprintf(stderr, "Fehler: %s\n", qPrintable(q.lastError().text()));
    }
}

// (c) Dieselben Zeilen in einer EXECUTE-BLOCK-Schleife der Datenbank.
void schreibenImBlock(QSqlDatabase db, const Liste &l, qint64 betNr)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(l.tabelle);
    QStringList namen, werte;
    for (size_t c = 0; c < felder.size(); ++c) {
        const TFDFieldDef &f = felder[c];
        namen.append(f.Name);
        if (c == 0)
            werte.append(QStringLiteral("'%1'").arg(betNr));
        else if (c == 1)
            werte.append(QString::number(WJ));
        else if (art(f) == Art::Text)
            werte.append(QStringLiteral("'T' || :I"));
        else if (art(f) == Art::Ganz)
            werte.append(QStringLiteral(":I"));
        else
            werte.append(QStringLiteral(":I * 1.5e0"));
    }
    TTransaktion t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from %1 where BETRIEBSNUMMER='%2' and WJVON=%3").arg(l.tabelle).arg(betNr).arg(WJ));
    const QString block = QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                         "INSERT INTO %2 (%3) VALUES (%4); I = I + 1; END END")
                              .arg(l.anzahl).arg(l.tabelle, namen.join(u','), werte.join(u','));
    if (!q.exec(block))
        std::fprintf(stderr, "Fehler: %s\n", qPrintable(q.lastError().text()));
    q.finish();
    t.Commit();
}

// (a) Lesen: SQL-Text mit Literalen, alle Zeilen auf einmal geholt, Werte als Text in Wertlisten.
int lesenAlsText(QSqlDatabase db, const Liste &l, qint64 betNr)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("Select * from %1 where BETRIEBSNUMMER=%2 and WJVON=%3").arg(l.tabelle).arg(betNr).arg(WJ));
    q.last();
    q.first();
    q.previous();
    TDatenListe ziel;
    const QSqlRecord satz = q.record();
    while (q.next()) {
        TWertListe &w = *ziel.AddWertListe();
        for (int i = 0; i < satz.count(); ++i) {
            const QVariant v = q.value(i);
            const bool text = satz.field(i).metaType().id() == QMetaType::QString;
            w.SetValue(satz.fieldName(i),
                       v.isNull() ? QString()
                       : text     ? v.toString()
                                  : (satz.field(i).metaType().id() == QMetaType::Double ? Zahltext::allgemein(v.toDouble())
                                                                                         : v.toString()),
                       text ? QChar(u'S') : QChar(u'F'));
        }
    }
    return ziel.Count();
}

int lesenImProgramm(QSqlDatabase db, const Liste &l, qint64 betNr)
{
    TDatenListe ziel;
    TTabellenZugriff::TabelleLesen(db, l.tabelle, &TTabellenDefinitionen::Felder(l.tabelle), ziel, betNr, WJ);
    return ziel.Count();
}

// (d) Vorbereitete Ausführungen über die Client-API mit vorab gewandelten Parametern: für jede Zeile liegen die
// Abbilder aller Spalten schon so im Speicher, wie die Engine sie liest; gemessen wird nur die Schleife.
struct TVorgewandelt
{
    std::vector<std::vector<QByteArray>> zeilen; // je Zeile je Spalte das Abbild für sqldata
};

// Typ und Länge der Parameter der Einfügeanweisung (nicht gemessen), damit jedes Abbild genau die Breite der Spalte hat.
std::vector<std::pair<int, int>> parameterBeschreibung(QSqlDatabase db, const Liste &l);

TVorgewandelt vorwandeln(QSqlDatabase db, const Liste &l, qint64 betNr)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(l.tabelle);
    const std::vector<std::pair<int, int>> typen = parameterBeschreibung(db, l);
    TVorgewandelt v;
    v.zeilen.resize(size_t(l.anzahl));
    const auto text = [](const QString &t, int laenge) {
        const QByteArray utf8 = t.toUtf8();
        const short n = short(utf8.size());
        QByteArray b = QByteArray(reinterpret_cast<const char *>(&n), sizeof n) + utf8;
        b.resize(laenge + 2, '\0');
        return b;
    };
    const auto ganz = [](qint64 g, int typ) {
        if (typ == SQL_SHORT) {
            const short k = short(g);
            return QByteArray(reinterpret_cast<const char *>(&k), sizeof k);
        }
        if (typ == SQL_LONG) {
            const ISC_LONG k = ISC_LONG(g);
            return QByteArray(reinterpret_cast<const char *>(&k), sizeof k);
        }
        return QByteArray(reinterpret_cast<const char *>(&g), sizeof g);
    };
    for (int i = 0; i < l.anzahl; ++i) {
        auto &z = v.zeilen[size_t(i)];
        for (size_t c = 0; c < felder.size(); ++c) {
            const TFDFieldDef &f = felder[c];
            const auto [typ, laenge] = typen[c];
            if (c == 0)
                z.push_back(text(QString::number(betNr), laenge));
            else if (art(f) == Art::Text)
                z.push_back(text(QStringLiteral("T%1").arg(i), laenge));
            else if (art(f) == Art::Ganz)
                z.push_back(ganz(c == 1 ? WJ : i, typ));
            else if (typ == SQL_FLOAT) {
                const float d = float(i * 1.5);
                z.push_back(QByteArray(reinterpret_cast<const char *>(&d), sizeof d));
            } else {
                const double d = i * 1.5;
                z.push_back(QByteArray(reinterpret_cast<const char *>(&d), sizeof d));
            }
        }
    }
    return v;
}

void schreibenVorgewandelt(QSqlDatabase db, const Liste &l, const TVorgewandelt &daten, qint64 betNr)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(l.tabelle);
    QStringList namen, platzhalter;
    for (const TFDFieldDef &f : felder) {
        namen.append(f.Name);
        platzhalter.append(QStringLiteral("?"));
    }
    ISC_STATUS_ARRAY status{};
    const auto pruefen = [&status](ISC_STATUS r) {
        if (r) {
            isc_print_status(status);
            std::exit(2);
        }
    };
    isc_db_handle dbh = 0;
    const QVariant h = db.driver()->handle();
    std::memcpy(&dbh, h.constData(), sizeof dbh);
    isc_tr_handle tr = 0;
    pruefen(isc_start_transaction(status, &tr, 1, &dbh, 0, nullptr));
    const QByteArray loeschen = QStringLiteral("delete from %1 where BETRIEBSNUMMER='%2' and WJVON=%3")
                                    .arg(l.tabelle).arg(betNr).arg(WJ).toUtf8();
    pruefen(isc_dsql_execute_immediate(status, &dbh, &tr, 0, loeschen.constData(), SQL_DIALECT_V6, nullptr));
    isc_stmt_handle st = 0;
    pruefen(isc_dsql_allocate_statement(status, &dbh, &st));
    const QByteArray sql = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(l.tabelle, namen.join(u','), platzhalter.join(u',')).toUtf8();
    pruefen(isc_dsql_prepare(status, &tr, &st, 0, sql.constData(), SQL_DIALECT_V6, nullptr));
    const int n = int(felder.size());
    std::vector<char> speicher(XSQLDA_LENGTH(n), 0);
    XSQLDA *x = reinterpret_cast<XSQLDA *>(speicher.data());
    x->version = SQLDA_VERSION1;
    x->sqln = short(n);
    pruefen(isc_dsql_describe_bind(status, &st, 1, x));
    std::vector<short> nullanzeiger(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        x->sqlvar[c].sqlind = &nullanzeiger[size_t(c)];
        x->sqlvar[c].sqltype = short((x->sqlvar[c].sqltype & ~1) | 1);
    }
    for (const auto &zeile : daten.zeilen) {
        for (int c = 0; c < n; ++c)
            x->sqlvar[c].sqldata = const_cast<char *>(zeile[size_t(c)].constData());
        pruefen(isc_dsql_execute(status, &tr, &st, SQL_DIALECT_V6, x));
    }
    pruefen(isc_dsql_free_statement(status, &st, DSQL_drop));
    pruefen(isc_commit_transaction(status, &tr));
}

std::vector<std::pair<int, int>> parameterBeschreibung(QSqlDatabase db, const Liste &l)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(l.tabelle);
    QStringList namen, platzhalter;
    for (const TFDFieldDef &f : felder) {
        namen.append(f.Name);
        platzhalter.append(QStringLiteral("?"));
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = 0;
    const QVariant h = db.driver()->handle();
    std::memcpy(&dbh, h.constData(), sizeof dbh);
    isc_tr_handle tr = 0;
    isc_stmt_handle st = 0;
    const QByteArray sql = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(l.tabelle, namen.join(u','), platzhalter.join(u',')).toUtf8();
    const int n = int(felder.size());
    std::vector<char> speicher(XSQLDA_LENGTH(n), 0);
    XSQLDA *x = reinterpret_cast<XSQLDA *>(speicher.data());
    x->version = SQLDA_VERSION1;
    x->sqln = short(n);
    if (isc_start_transaction(status, &tr, 1, &dbh, 0, nullptr) || isc_dsql_allocate_statement(status, &dbh, &st)
        || isc_dsql_prepare(status, &tr, &st, 0, sql.constData(), SQL_DIALECT_V6, nullptr)
        || isc_dsql_describe_bind(status, &st, 1, x)) {
        isc_print_status(status);
        std::exit(2);
    }
    std::vector<std::pair<int, int>> r;
    for (int c = 0; c < n; ++c)
        r.emplace_back(x->sqlvar[c].sqltype & ~1, x->sqlvar[c].sqllen);
    isc_dsql_free_statement(status, &st, DSQL_drop);
    isc_rollback_transaction(status, &tr);
    return r;
}

// Wanduhr und Rechenzeit des Prozesses (der Rest ist Warten auf die Platte).
struct Uhr
{
    QElapsedTimer wand;
    std::clock_t cpu = 0;
    void start()
    {
        wand.start();
        cpu = std::clock();
    }
    double sekunden() const { return wand.nsecsElapsed() / 1e9; }
    double cpuSekunden() const { return double(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

struct Messung
{
    int anzahl = 0;
    double sekunden = 0;
    double cpu = 0;
    double rate() const { return anzahl / sekunden; }
};

Messung messen(int anzahl, const std::function<void()> &f)
{
    Uhr u;
    u.start();
    f();
    return {anzahl, u.sekunden(), u.cpuSekunden()};
}

void zeile(const char *was, const Messung &m)
{
    std::printf("  %-52s %7d Datensätze %8.2f s (CPU %6.2f s) %10.0f Datensätze/s\n", was, m.anzahl, m.sekunden, m.cpu,
                m.rate());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double anteil = argc > 1 ? std::atof(argv[1]) : 1.0;
    const std::vector<Liste> listen = {
        {QStringLiteral("SCHLAEGE"), int(2000 * anteil)},
        {QStringLiteral("FRUCHTFOLGE"), int(6000 * anteil)},
        {QStringLiteral("MINERAL_DUNG_ZUTEILUNG"), int(12000 * anteil)},
    };
    int gesamt = 0;
    for (const Liste &l : listen)
        gesamt += l.anzahl;

    QTemporaryDir tmp;
    TVerbindungsAngaben angaben;
    // Ein dritter Parameter legt die Datenbank in einen anderen Ordner (z. B. /dev/shm ohne Plattenwartezeit).
    const QString ordner = argc > 3 ? QString::fromLocal8Bit(argv[3]) : tmp.path();
    angaben.Datenbank = ordner + QStringLiteral("/kamvero-speicher-bench.fdb");
    QFile::remove(angaben.Datenbank);
    angaben.Passwort = QStringLiteral("wolmet");
    TDM dm(angaben);
    QSqlDatabase db = dm.Verbindung();

    std::vector<TDatenListe> daten;
    for (const Liste &l : listen)
        daten.push_back(datensaetze(l, 2));

    // Aufwärmen: Seiten der Datenbank anlegen, Anweisungen einmal übersetzen.
    for (size_t i = 0; i < listen.size(); ++i) {
        TTabellenZugriff::TabelleSchreiben(db, listen[i].tabelle, TTabellenDefinitionen::Felder(listen[i].tabelle), daten[i], 9, WJ);
        schreibenImBlock(db, listen[i], 9);
    }

    const int stichprobe = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::vector<TDatenListe> probe;
    int probeAnzahl = 0;
    for (const Liste &l : listen) {
        TDatenListe p;
        const TDatenListe alle = datensaetze(l, 1);
        for (int i = 0; i < alle.Count(); i += stichprobe) {
            p.AddWertListe()->CopyFrom(*alle.getWertListe(i));
            ++probeAnzahl;
        }
        probe.push_back(std::move(p));
    }

    const auto schreibenAufWeg = [&](TSchreibweg weg, qint64 betNr) {
        for (size_t i = 0; i < listen.size(); ++i)
            TTabellenZugriff::TabelleSchreiben(db, listen[i].tabelle, TTabellenDefinitionen::Felder(listen[i].tabelle),
                                               daten[i], betNr, WJ, weg);
    };
    const Messung b = messen(gesamt, [&] { schreibenAufWeg(TSchreibweg::Direkt, 2); });
    const Messung bq = messen(gesamt, [&] { schreibenAufWeg(TSchreibweg::Qt, 2); });
    const Messung c = messen(gesamt, [&] {
        for (const Liste &l : listen)
            schreibenImBlock(db, l, 3);
    });
    std::vector<TVorgewandelt> vorgewandelt;
    for (const Liste &l : listen)
        vorgewandelt.push_back(vorwandeln(db, l, 4));
    for (size_t i = 0; i < listen.size(); ++i) // Aufwärmen wie oben
        schreibenVorgewandelt(db, listen[i], vorgewandelt[i], 4);
    const Messung d = messen(gesamt, [&] {
        for (size_t i = 0; i < listen.size(); ++i)
            schreibenVorgewandelt(db, listen[i], vorgewandelt[i], 4);
    });
    const Messung a = messen(probeAnzahl, [&] {
        for (size_t i = 0; i < listen.size(); ++i)
            schreibenAlsText(db, listen[i], probe[i], 1);
    });

    int gelesenB = 0, gelesenA = 0, gelesenC = 0;
    const Messung lb = messen(gesamt, [&] {
        for (const Liste &l : listen)
            gelesenB += lesenImProgramm(db, l, 2);
    });
    const Messung lc = messen(gesamt, [&] {
        for (const Liste &l : listen)
            gelesenC += lesenImProgramm(db, l, 3);
    });
    const Messung la = messen(probeAnzahl, [&] {
        for (const Liste &l : listen)
            gelesenA += lesenAlsText(db, l, 1);
    });

    std::printf("Betriebsjahr: %d Datensätze (%d Schläge, %d Kulturen mit 98 Spalten, %d Zuteilungen)\n", gesamt,
                listen[0].anzahl, listen[1].anzahl, listen[2].anzahl);
    std::printf("Schreiben:\n");
    zeile("(a) SQL-Text, jede Zeile festgeschrieben (Stichprobe)", a);
    zeile("(b) Parameter, vorbereitet, eine Transaktion je Liste, direkt", b);
    zeile("(b) dasselbe über Qt", bq);
    zeile("(c) EXECUTE BLOCK in der Datenbank", c);
    zeile("(d) vorbereitete Ausführungen, Parameter vorab gewandelt", d);
    std::printf("  Zeit (b)/(c): direkt %.2f, über Qt %.2f    Datensätze/s (b)/(a): %.0f\n", b.sekunden / c.sekunden,
                bq.sekunden / c.sekunden, b.rate() / a.rate());
    std::printf("  Zeit (b)/(d): direkt %.2f, über Qt %.2f (Ziel höchstens 1,25)\n", b.sekunden / d.sekunden,
                bq.sekunden / d.sekunden);
    std::printf("Lesen:\n");
    zeile("(a) SQL-Text, alle Zeilen auf einmal (Stichprobe)", la);
    zeile("(b) Parameter, nur vorwärts (Zeilen aus b)", lb);
    zeile("(b) Parameter, nur vorwärts (Zeilen aus c)", lc);
    std::printf("  Datensätze/s (b)/(a): %.2f\n", lb.rate() / la.rate());
    const bool ok = gelesenB == gesamt && gelesenC == gesamt && gelesenA == probeAnzahl;
    if (!ok)
        std::printf("Fehler: gelesen %d/%d/%d statt %d/%d/%d\n", gelesenA, gelesenB, gelesenC, probeAnzahl, gesamt, gesamt);
    if (argc > 3)
        QFile::remove(angaben.Datenbank);
    return ok ? 0 : 1;
}
