#include "exchange/mineralduengercsv.h"

#include "core/csv.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// Die ersten beiden Spalten sind Texte, die übrigen Gehalte in Prozent.
constexpr int ErsteZahlSpalte = 2;

} // namespace

const QStringList &TMineralDuengerCsv::Ueberschriften()
{
    static const QStringList u{QStringLiteral("Bezeichnung"),   QStringLiteral("Kurz"),
                               QStringLiteral("Inhalt N %"),    QStringLiteral("Inhalt P2O5 %"),
                               QStringLiteral("Inhalt K2O %"),  QStringLiteral("Inhalt MgO %"),
                               QStringLiteral("Inhalt CaO %"),  QStringLiteral("Inhalt S %"),
                               QStringLiteral("Inhalt NH4N %")};
    return u;
}

const QStringList &TMineralDuengerCsv::Spalten()
{
    static const QStringList s{QStringLiteral("MINERAL_DUENGER_NAME"), QStringLiteral("KUERZEL"), QStringLiteral("N"),
                               QStringLiteral("P2O5"), QStringLiteral("K2O"), QStringLiteral("MGO"),
                               QStringLiteral("CAO"), QStringLiteral("S"), QStringLiteral("NH4N")};
    return s;
}

const QString &TMineralDuengerCsv::KommentarBlock()
{
    static const QString k = QStringLiteral(
        "* Die Spaltenüberschriften müssen erhalten bleiben damit der Import durchgeführt wird.\r\n"
        "* Beim Import erfolgt KEINE Prüfung auf das Jahr in das importiert wird!\r\n"
        "* Zeilen mit führendem * gelten als Kommentare und werden ignoriert.\r\n");
    return k;
}

QString TMineralDuengerCsv::DateinameVorschlag(qint64 betNr, int wjVon)
{
    return QStringLiteral("Mineraldüngerliste_") + TBetrieb::BetNr2String(betNr) + u'-' + QString::number(wjVon)
           + QStringLiteral(".csv");
}

QString TMineralDuengerCsv::DateiFilter()
{
    return QStringLiteral("Mineraldüngerliste_*.csv");
}

QString TMineralDuengerCsv::Text(const TMineralDungEigenListe &liste)
{
    QString text = KommentarBlock();
    text += Csv::Zeile(Ueberschriften()) + QStringLiteral("\r\n");
    for (const TMineralDungEigen *d : liste) {
        QStringList zellen;
        for (int s = 0; s < AnzahlSpalten; ++s) {
            const QString &spalte = Spalten()[s];
            zellen.append(s < ErsteZahlSpalte ? d->GetValue(spalte) : Zahltext::festkomma(d->GetValueExt(spalte), 4));
        }
        text += Csv::Zeile(zellen) + QStringLiteral("\r\n");
    }
    return text;
}

void TMineralDuengerCsv::Schreibe(const QString &pfad, const TMineralDungEigenListe &liste)
{
    Textdatei::schreibe(pfad, Text(liste), Textdatei::Ziel::Ansi);
}

TMineralDuengerCsv::TLeseErgebnis TMineralDuengerCsv::Lies(const QString &pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        TLeseErgebnis r;
        r.Fehler = QStringLiteral("Mineraldünger nicht importiert: die Datei %1 kann nicht gelesen werden.")
                       .arg(QFileInfo(pfad).fileName());
        return r;
    }
    return LiesText(Textdatei::dekodiere(datei.readAll(), Textdatei::Kodierung::Utf8OderAnsi),
                    QFileInfo(pfad).fileName());
}

TMineralDuengerCsv::TLeseErgebnis TMineralDuengerCsv::LiesText(const QString &text, const QString &dateiname)
{
    TLeseErgebnis r;
    const QStringList zeilen = text.split(u'\n');
    auto fehler = [&](int zeile, const QString &was) {
        r.Duenger.clear();
        r.Fehler = QStringLiteral("Mineraldünger nicht importiert: Datei %1, Zeile %2: %3")
                       .arg(dateiname, QString::number(zeile), was);
        return std::move(r);
    };
    const auto ohneZeilenende = [](QString z) {
        if (z.endsWith(u'\r'))
            z.chop(1);
        return z;
    };

    const int kopf = Csv::KopfzeileFinden(zeilen, QStringLiteral("Bezeichnung"));
    if (kopf < 0) {
        r.Fehler = QStringLiteral("Mineraldünger nicht importiert: Datei %1 hat keine Kopfzeile, die mit "
                                  "\"Bezeichnung\" beginnt.")
                       .arg(dateiname);
        return r;
    }
    const QStringList kopfZellen = Csv::ZerlegeZeile(ohneZeilenende(zeilen[kopf]));
    for (int s = 0; s < AnzahlSpalten; ++s) {
        const QString &soll = Ueberschriften()[s];
        if (s >= kopfZellen.size())
            return fehler(kopf + 1, QStringLiteral("Die Spalte \"%1\" fehlt in der Kopfzeile.").arg(soll));
        if (kopfZellen[s] != soll)
            return fehler(kopf + 1, QStringLiteral("Spalte %1 der Kopfzeile heißt \"%2\" statt \"%3\".")
                                        .arg(QString::number(s + 1), kopfZellen[s], soll));
    }

    for (int i = kopf + 1; i < zeilen.size(); ++i) {
        const QString zeile = ohneZeilenende(zeilen[i]);
        if (zeile.trimmed().isEmpty())
            continue;
        const QStringList zellen = Csv::ZerlegeZeile(zeile);
        if (zellen.value(0).startsWith(u'*'))
            continue;
        if (zellen.size() < AnzahlSpalten)
            return fehler(i + 1, QStringLiteral("Die Zeile hat nur %1 von %2 Spalten.")
                                     .arg(QString::number(zellen.size()), QString::number(AnzahlSpalten)));
        auto d = std::make_unique<TMineralDungEigen>();
        for (int s = 0; s < AnzahlSpalten; ++s) {
            const QString &zelle = zellen[s];
            if (zelle.isEmpty())
                continue;
            if (s < ErsteZahlSpalte)
                d->SetValue(Spalten()[s], zelle.left(75), u'S');
            else
                d->SetValueFloat(Spalten()[s], Zahltext::floatOder0(zelle.trimmed()));
        }
        r.Duenger.push_back(std::move(d));
    }
    return r;
}

int TMineralDuengerCsv::Uebernehmen(TMineralDungEigenListe &liste, const TBetrieb &betrieb, TLeseErgebnis &&gelesen,
                                    bool ueberschreiben)
{
    if (!gelesen.Ok())
        return 0;
    if (ueberschreiben) {
        // Die Nummern der entfernten Dünger bleiben vergeben.
        liste.GetMaxID();
        liste.Clear();
    }
    int anzahl = 0;
    for (auto &gelesener : gelesen.Duenger) {
        TMineralDungEigen *neu = liste.NeuerDuenger();
        const int id = neu->ID();
        neu->CopyFrom(*gelesener);
        neu->SetID(id);
        betrieb.SetDefaultWertFelderInWertListe(*neu, true);
        ++anzahl;
    }
    gelesen.Duenger.clear();
    return anzahl;
}

int TMineralDuengerCsv::Importieren(TBetrieb &betrieb, TDM &dm, TLeseErgebnis &&gelesen, bool ueberschreiben)
{
    if (!gelesen.Ok())
        return 0;
    TMineralDungEigenListe neu;
    neu.CopyFrom(betrieb.MineralDuengerEigen);
    neu.MaxID = betrieb.MineralDuengerEigen.MaxID;
    const int anzahl = Uebernehmen(neu, betrieb, std::move(gelesen), ueberschreiben);
    std::swap(neu, betrieb.MineralDuengerEigen);
    try {
        TTransaktion transaktion(dm.Verbindung());
        betrieb.MineralDuengerEigenSpeichern(dm);
        transaktion.Commit();
    } catch (...) {
        std::swap(neu, betrieb.MineralDuengerEigen);
        throw;
    }
    return anzahl;
}

QString TMineralDuengerCsv::ImportMeldung(int anzahl)
{
    return Zahltext::format(u"%d Mineraldünger importiert.", QVariantList{anzahl});
}
