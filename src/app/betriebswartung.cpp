#include "app/betriebswartung.h"

#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QDate>

#include <algorithm>

namespace TBetriebsWartung {

namespace {

// Betriebsnummern haben 1 bis 12 Ziffern.
constexpr qint64 GroessteBetriebsnummer = 999999999999LL;

void nummerPruefen(qint64 betNr)
{
    if (betNr <= 0 || betNr > GroessteBetriebsnummer)
        throw TDatenbankFehler(QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen."));
}

const QString &nummerVergeben()
{
    static const QString text = QStringLiteral("Es gibt bereits einen Betrieb mit dieser Betriebsnummer!");
    return text;
}

TBetriebsListe betriebsliste(const TDM &dm)
{
    TBetriebsListe liste;
    liste.Laden(dm);
    liste.SortiereBetriebNrWJVon();
    return liste;
}

} // namespace

QList<qint64> Betriebsnummern(const TDM &dm)
{
    QList<qint64> nummern;
    for (const TBetrieb *b : betriebsliste(dm))
        if (!nummern.contains(b->BetNR))
            nummern.append(b->BetNR);
    return nummern;
}

QList<int> Jahre(const TDM &dm, qint64 betNr)
{
    QList<int> jahre;
    for (const TBetrieb *b : betriebsliste(dm))
        if (b->BetNR == betNr)
            jahre.append(b->WJVon);
    return jahre;
}

void BetriebsnummerAendern(TDM &dm, qint64 alt, qint64 neu)
{
    nummerPruefen(neu);
    if (alt == neu)
        return;
    if (betriebsliste(dm).BetriebVorhanden(neu))
        throw TDatenbankFehler(nummerVergeben());
    dm.BetNrAnpassen(alt, neu);
}

void DuengejahrAendern(TDM &dm, qint64 betNr, int wjVon, const QString &neuerBeginn)
{
    bool ok = false;
    const int neu = neuerBeginn.trimmed().toInt(&ok);
    if (!ok || neuerBeginn.trimmed().size() != 8)
        throw TDatenbankFehler(QStringLiteral("Das neue Jahr muss inkl. Monat und Tag im Format 20210101 "
                                              "angegeben werden: \"%1\"")
                                   .arg(neuerBeginn));
    if (const QString fehler = TNeuesDuengejahr::BeginnPruefen(neu, QDate::currentDate()); !fehler.isEmpty())
        throw TDatenbankFehler(fehler);
    dm.DuengejahrAnpassen(betNr, wjVon, neu);
}

QList<qint64> BetriebKopieren(TDM &dm, const TBetrieb &quelle, qint64 ersteNummer, int anzahl)
{
    if (anzahl < 1)
        throw TDatenbankFehler(QStringLiteral("Die Anzahl der Kopien muss mindestens 1 sein."));
    QList<qint64> nummern;
    for (int i = 0; i < anzahl; ++i) {
        nummerPruefen(ersteNummer + i);
        nummern.append(ersteNummer + i);
    }
    // Erst alle Zielnummern prüfen, dann schreiben: eine vergebene Nummer lässt die Datenbank unverändert.
    const TBetriebsListe vorhanden = betriebsliste(dm);
    for (const qint64 nr : nummern)
        if (vorhanden.BetriebVorhanden(nr))
            throw TDatenbankFehler(nummerVergeben() + QStringLiteral(" (%1)").arg(TBetrieb::BetNr2String(nr)));

    TTransaktion transaktion(dm.Verbindung());
    for (const qint64 nr : nummern) {
        std::unique_ptr<TBetrieb> kopie = quelle.CreateCopy();
        kopie->BetNR = nr;
        kopie->BetriebAnlegen(dm);
        kopie->BetriebStammdatenSpeichern(dm);
        for (const TBetriebsjahrListenEintrag &e : TBetrieb::Listen())
            e.Speichern(dm, *kopie);
    }
    transaktion.Commit();
    return nummern;
}

QString Bereinigen(TDM &dm)
{
    const QString bericht = dm.BereinigeTabellen();
    return bericht.isEmpty() ? QStringLiteral("keine Fehler gefunden") : bericht;
}

} // namespace TBetriebsWartung
