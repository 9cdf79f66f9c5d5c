#include "exchange/mineralduengercsv.h"

#include "core/csv.h"
#include "core/eingabetext.h"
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

// Bezeichnung und Kürzel, wie im Dialog auf 75 Zeichen gekürzt; Steuerzeichen weist die Sicherung ab, ein
// Zeichen außerhalb von Windows-1252 der Export.
QString textLesen(TMineralDungEigen &d, const QString &spalte, const QString &text)
{
    if (const QString grund = Eingabetext::Grund(text); !grund.isEmpty())
        return QStringLiteral("Der Text ") + grund;
    d.SetValue(spalte, text.left(TMineralDungEigen::MaxTextLaenge), u'S');
    return QString();
}

// Ein Gehalt in % (Dezimalkomma, Punkt nur als Tausendertrenner): was sich nicht lesen lässt ("1.5", "NAN")
// oder was der Dialog nicht annimmt (unter 0 oder über 100 %), weist den Import ab.
QString gehaltLesen(TMineralDungEigen &d, const QString &spalte, const QString &text)
{
    double x = 0;
    if (!Zahltext::leseImportZahl(text, x))
        return QStringLiteral("\"%1\" ist keine lesbare Zahl (Dezimalkomma, Punkt nur als Tausendertrenner).").arg(text);
    if (!TMineralDungEigen::GehaltGueltig(x))
        return QStringLiteral("\"%1\" ist kein Gehalt zwischen 0 und 100 %.").arg(text);
    d.SetValueFloat(spalte, x);
    return QString();
}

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
    text += Csv::ExportZeile(Ueberschriften()) + QStringLiteral("\r\n");
    for (const TMineralDungEigen *d : liste) {
        QStringList zellen;
        for (int s = 0; s < AnzahlSpalten; ++s) {
            const QString &spalte = Spalten()[s];
            zellen.append(s < ErsteZahlSpalte ? d->GetValue(spalte) : Zahltext::festkomma(d->GetValueExt(spalte), 4));
        }
        text += Csv::ExportZeile(zellen) + QStringLiteral("\r\n");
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
    // Endlose Quellen (Pipe, Gerätedatei) lesen nicht ewig: höchstens 16 MB.
    QByteArray daten;
    if (!Textdatei::liesBis(datei, 16 * 1024 * 1024, daten)) {
        TLeseErgebnis r;
        r.Fehler = QStringLiteral("Mineraldünger nicht importiert: die Datei %1 ist zu groß.").arg(QFileInfo(pfad).fileName());
        return r;
    }
    return LiesText(Textdatei::dekodiere(daten, Textdatei::Kodierung::Utf8OderAnsi),
                    QFileInfo(pfad).fileName());
}

TMineralDuengerCsv::TLeseErgebnis TMineralDuengerCsv::LiesText(const QString &text, const QString &dateiname)
{
    TLeseErgebnis r;
    r.Fehler = Csv::LiesListe(text, dateiname, QStringLiteral("Mineraldünger"), Ueberschriften(), [&](const QStringList &zellen) {
        auto d = std::make_unique<TMineralDungEigen>();
        for (int s = 0; s < AnzahlSpalten; ++s) {
            const QString &zelle = zellen[s];
            if (zelle.isEmpty())
                continue;
            const QString grund = s < ErsteZahlSpalte ? textLesen(*d, Spalten()[s], zelle)
                                                      : gehaltLesen(*d, Spalten()[s], zelle.trimmed());
            if (!grund.isEmpty())
                return QStringLiteral("Spalte \"%1\": %2").arg(Ueberschriften()[s], grund);
        }
        r.Duenger.push_back(std::move(d));
        return QString();
    });
    if (!r.Ok())
        r.Duenger.clear();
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
