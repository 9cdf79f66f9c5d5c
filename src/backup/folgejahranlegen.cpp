#include "backup/folgejahranlegen.h"

#include "backup/bedarfswerte.h"
#include "backup/folgejahr.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

namespace {
const QString Zeilenumbruch = QStringLiteral("\r\n");
} // namespace

QString TFolgejahrAnlegen::FolgejahrNachJahr9999()
{
    return QStringLiteral("Das Folgejahr begänne nach dem Jahr 9999.");
}

QString TFolgejahrAnlegen::DuengejahrMarkieren()
{
    return QStringLiteral("Bitte markieren Sie das Düngejahr, zu dem das Folgejahr angelegt werden soll.");
}

QString TFolgejahrAnlegen::NichtAngelegt()
{
    return QStringLiteral("Folgejahr nicht angelegt:\r\n");
}

QString TFolgejahrAnlegen::BereitsVorhanden()
{
    return QStringLiteral("Düngejahr des Betriebes bereits vorhanden.");
}

QString TFolgejahrAnlegen::ErsetzenFrage()
{
    return QStringLiteral("\r\nEs wird vollständig gelöscht und neu angelegt.\r\nFortfahren?");
}

QString TFolgejahrAnlegen::DuengeartenZuordnen()
{
    return QStringLiteral(
        "Bitte allen Wirtschaftsdüngern einer Düngeart zuordnen, damit N Überträge korrekt ermittelt werden können.");
}

QString TFolgejahrAnlegen::Titel()
{
    return QStringLiteral("Folgedüngejahr anlegen:");
}

QString TFolgejahrAnlegen::Bestaetigung(const TBetrieb &neu)
{
    QString text = Zahltext::format(u"Betrieb %s %s erstellt.%sBitte die Erntemengen der letzten Ernte in Ertragsangaben erfassen.",
                                    QVariantList{neu.BetName, neu.WJVonAsString(), Zeilenumbruch});
    if (neu.OrgDungVerfuegbar.Count() > 0 && neu.GetDuengeJahr() == 2025)
        text += Zeilenumbruch + Zeilenumbruch + QStringLiteral("Ab dem Düngejahr 2025 gelten zum Teil erhöhte Mindestwirksamkeiten. ") +
                Zeilenumbruch + QStringLiteral("Bitte unter Wirtschaftsdüngerangaben prüfen.");
    return text;
}

TFolgejahrAnlegen::TErgebnis TFolgejahrAnlegen::Ausfuehren(TDM &dm, qint64 betNr, int wjVon, const TRueckfrage &frage)
{
    TBetriebsListe liste;
    liste.Laden(dm);
    return Ausfuehren(dm, liste, betNr, wjVon, frage);
}

TFolgejahrAnlegen::TErgebnis TFolgejahrAnlegen::Ausfuehren(TDM &dm, const TBetriebsListe &liste, qint64 betNr, int wjVon,
                                                           const TRueckfrage &frage)
{
    TErgebnis ergebnis;
    TBetrieb alt;
    if (!dm.BetriebsstammdatenLesen(betNr, wjVon, alt)) {
        ergebnis.Meldung = DuengejahrMarkieren();
        return ergebnis;
    }
    // Ein Düngejahr beginnt mit einem Datum jjjjmmtt: nach dem Jahr 9999 gibt es kein Folgejahr.
    {
        TBetrieb folge;
        folge.WJVon = wjVon;
        TFolgejahr::SetFolgeWJ(folge);
        if (folge.WJVon > 99991231) {
            ergebnis.Meldung = NichtAngelegt() + FolgejahrNachJahr9999();
            return ergebnis;
        }
    }
    // Das Folgejahr entsteht vollständig im Speicher, bevor irgendetwas geschrieben wird.
    std::unique_ptr<TBetrieb> neu = TFolgejahr::GetFolgejahresBetrieb(alt, dm, true, false);
    ergebnis.BetNr = neu->BetNR;
    ergebnis.WJVon = neu->WJVon;

    QString meldung = liste.CheckFolgejahrParameter(neu->BetNR, neu->WJVon);
    if (!alt.OrgDungVerfuegbar.DuengeArtenZugeordnet())
        meldung += Zeilenumbruch + Zeilenumbruch + DuengeartenZuordnen();
    bool ersetzen = false;
    if (meldung == BereitsVorhanden() && frage && frage(meldung + ErsetzenFrage())) {
        meldung.clear();
        ersetzen = true;
    }
    if (!meldung.isEmpty()) {
        ergebnis.Meldung = NichtAngelegt() + meldung;
        return ergebnis;
    }

    TBedarfswerte::RechneBedarfswerteNeu(*neu);
    Speichern(dm, *neu, ersetzen);
    ergebnis.Angelegt = true;
    ergebnis.Titel = Titel();
    ergebnis.Meldung = Bestaetigung(*neu);
    return ergebnis;
}

void TFolgejahrAnlegen::Speichern(TDM &dm, TBetrieb &neu, bool ersetzen)
{
    // Löschen des alten Folgejahrs und Anlegen des neuen gelingen zusammen oder gar nicht.
    TTransaktion transaktion(dm.Verbindung());
    if (ersetzen)
        dm.BetriebsJahrLoeschen(neu.BetNR, neu.WJVon);
    neu.BetriebAnlegen(dm);
    neu.BetriebStammdatenSpeichern(dm);
    neu.SchlaegeSpeichern(dm);
    neu.BodenuntersuchungSpeichern(dm);
    neu.VorfruechteSpeichern(dm);
    neu.VorJahresDuengerSpeichern(dm);
    neu.OrgDungVerfuegbarSpeichern(dm);
    neu.DurchschnittsErtraegeSpeichern(dm);
    neu.FruechteSpeichern(dm);
    neu.DokuPflanzenschutzSpeichern(dm);
    neu.MineralDuengerEigenSpeichern(dm);
    neu.SchlagGrenzenSpeichern(dm);
    transaktion.Commit();
}
