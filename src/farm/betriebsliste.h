#pragma once

#include "core/mylist.h"
#include "farm/betrieb.h"

#include <QDate>
#include <QString>

class TDM;

// Regeln für ein neues Betriebsjahr, gemeinsam für den Dialog "Betrieb anlegen" und kamvero-cli: das
// Düngejahr im erlaubten Bereich, Beginn am Ersten eines Monats, der Name nicht leer, höchstens 75 Zeichen und
// nach der Regel für Eingabetexte (Windows-1252, keine Steuerzeichen).
struct TNeuesDuengejahr
{
    static constexpr int JahrMin = 2017;
    static constexpr int NameMaxLaenge = 75;

    // Vorgeschlagen wird vor Juni das laufende, sonst das nächste Jahr.
    static int JahrVorschlag(const QDate &heute);
    // Das vorgeschlagene Jahr ist immer erlaubt.
    static int JahrMax(const QDate &heute);
    // "Düngejahr muss zwischen %d und %d liegen." oder leer.
    static QString JahrPruefen(int jahr, const QDate &heute);
    // Meldung, wenn WJVON (jjjjmmtt) kein Erster eines Monats im erlaubten Bereich ist; sonst leer.
    static QString BeginnPruefen(int wjVon, const QDate &heute);
    // Meldung für einen leeren Namen (auch nur Leerzeichen), ein unzulässiges Zeichen oder mehr als 75 Zeichen;
    // sonst leer.
    static QString NamePruefen(const QString &name);
    // WJVON (jjjjmmtt) für den Ersten des Monats.
    static int WJVon(int jahr, int monat);
};

// Die Liste aller Betriebsjahre mit ihren Stammdaten (die Datenlisten bleiben leer).
class TBetriebsListe : public TMyList<TBetrieb>
{
public:
    // Liest alle Betriebsjahre, nach Betriebsnummer und WJVON geordnet. Wirft, wenn die Liste nicht lesbar ist.
    void Laden(const TDM &dm);

    bool BetriebVorhanden(qint64 betNr) const;
    // Index des Betriebsjahrs mit dieser Nummer und genau diesem Beginn, vom Ende her gesucht; -1 wenn keins.
    // Mit wjVonKannInnerhalbWJSein zählt auch ein Beginn innerhalb der zwölf Monate eines vorhandenen Jahres.
    int FindeBetrieb(qint64 betNr, int wjVon, bool wjVonKannInnerhalbWJSein = false) const;
    bool BetriebWJVorhanden(qint64 betNr, int wjVon, bool wjVonKannInnerhalbWJSein = false) const
    {
        return FindeBetrieb(betNr, wjVon, wjVonKannInnerhalbWJSein) >= 0;
    }
    // Meldung für ein neues Betriebsjahr (Nummer, Beginn nach TNeuesDuengejahr, vorhandene Jahre); leer,
    // wenn es angelegt werden darf.
    QString CheckBetriebParameter(qint64 betNr, int wjAnfang, const QDate &heute = QDate::currentDate()) const;
    // Meldung für das Folgejahr eines vorhandenen Betriebsjahrs: nur ein vorhandenes oder überschnittenes Jahr
    // hindert; Jahresbereich und Monatserster gelten für von Hand eingegebene neue Betriebe.
    QString CheckFolgejahrParameter(qint64 betNr, int wjAnfang) const;
    // Datenübersicht je Betriebsjahr in TmpInfo.
    void SetBetriebsDatenInfo(const TDM &dm);
    void SortiereBetriebNrWJVon(bool aufsteigend = true);
};
