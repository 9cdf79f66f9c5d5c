#pragma once

#include "farm/mineraldungzuteilung.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class TBetrieb;
class TFrucht;

// Das ORVA-Dokument ließ sich nicht bauen oder schreiben (die Nachricht ist deutsch).
class TORVAFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Formate des ORVA-Dokuments, unabhängig vom Gebietsschema der Maschine.
class TBasisORVA
{
public:
    // "%.6f" mit Punkt, ohne Tausendertrenner: 12.500000.
    static QString FmtFloat(double wert);
    static QString Bool2Str(bool wert) { return wert ? QStringLiteral("true") : QStringLiteral("false"); }
    // jjjjmmtt als "jjjj-mm-tt".
    static QString fmtDatum(int datum);
    // Version des Dokuments je Düngejahr: "Lomi2.3" bis "Lomi2.6" für 2023 bis 2026, sonst "Lomi2.2".
    static QString Version(int duengeJahr);
    // Langer deutscher Monatsname in Großbuchstaben ("JULI"), auf jedem System deutsch.
    static QString MonatsName(int monat);
    // Tierzahl auf eine ganze Zahl, Hälften zur geraden Zahl (2,5 -> 2; 3,5 -> 4).
    static qint64 TierAnzahl(double anzahl);
};

// Mineraldünger einer Ausgabe: jeder verschiedene Dünger (Name mit N- und P2O5-Gehalt) bekommt einen
// Namen; derselbe Name mit anderen Gehalten wird zu "Name_1", "Name_2" usw.
class TMineralDungListeORVA : public TMineralDungZuteilungsListe
{
public:
    QString AddMineralDung2MineralDungListe(const TMineralDungZuteilung &zuteilung);
};

// Prüfungen und Schreiben der ORVA-XML-Datei eines Betriebsjahrs.
class TORVA
{
public:
    // Hinweise (die Ausgabe geht weiter); leer, wenn keine. Schreibt nichts ins Betriebsjahr.
    static QString CheckNachArbeitenXMLExport(const TBetrieb &betrieb);
    // Fehler (die Ausgabe wird verweigert); leer, wenn keine.
    static QString CheckXMLExport(const TBetrieb &betrieb);
    // Das ganze Dokument; version ist die Programmversion für den Kommentar am Anfang.
    static QByteArray Dokument(const TBetrieb &betrieb, const QString &version);
    // Baut das Dokument ganz und schreibt es erst dann (über eine Zwischendatei); TORVAFehler.
    static void Schreiben(const TBetrieb &betrieb, const QString &pfad, const QString &version);
    // "ORVA_" + Betriebsnummer (12 Stellen) + "-" + WJVON + ".xml".
    static QString DateiVorschlag(const TBetrieb &betrieb);

    // Regeln des Dokuments, einzeln prüfbar.
    static bool FLIKGueltig(const QString &flik);
    static bool AntragsNrGueltig(const QString &nr);
    // Art einer Kultur (KULTURART des Katalogs) als Nutzung: "ACKER", "GRUENLAND", "GARTENBAU", sonst leer.
    static QString NutzungAusKulturArt(const QString &kulturArt);
    // Fruchtklasse: index -1 für die Vorfrucht, sonst die Stelle der Kultur auf dem Schlag.
    static QString GetFruchtKlasse(const QString &kulturArt, int index, bool herbstansaat, const QString &nutzung);
    static QString GetKultur_LfdNr_Ackerbau(const QString &fruchtKlasse);
    static QString GetAussaattermin(int fruchtNr, const QString &aussaatDatum);
    // Wird N_MAX_170 als n-restriktion-kg-pro-ha geschrieben?
    static bool MitNRestriktion(double nMax170, bool in170erFlaeche);
    // Die 170-kg-N-Daten als wohlgeformtes XML? Leer, wenn ja (oder keine da sind), sonst die Meldung.
    static QString Tessaro170Pruefen(const TBetrieb &betrieb);
};
