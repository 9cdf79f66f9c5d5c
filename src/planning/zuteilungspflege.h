#pragma once

#include <QString>

#include <vector>

class TBetrieb;
class TDM;
class TFrucht;
class TMineralDungZuteilung;
class TMineralDungZuteilungsListe;
class TSchlagListe;
class TWirtschaftsDungListe;
class TWirtschaftsDungZuteilung;
class TWirtschaftsDungZuteilungsListe;

// Pflege der Dünger und Zuteilungen eines Betriebsjahrs: Zuteilungen je gewählter Kultur anlegen (auf Wunsch
// aliquot verteilt), die Planung in die Dokumentation übernehmen, einen Dünger mit seinen Zuteilungen löschen und
// die Listen zusammen mit den von ihnen abhängigen Kulturwerten in einer Transaktion speichern.
class TZuteilungsPflege
{
public:
    // Menge je ha: mit aliquot ist die Eingabe die Menge für die ganze Fläche; ohne Fläche 0.
    static double MengeJeHa(double eingabe, bool aliquot, double flaeche);
    // Summe der Schlagflächen der Kulturen (jede Kultur zählt mit der Fläche ihres Schlags).
    static double Flaeche(const TSchlagListe &schlaege, const std::vector<const TFrucht *> &kulturen);

    // Je Kultur eine Kopie der Vorlage mit Schlag, Kultur (und Dünger) und dem Schlüssel des Betriebsjahrs.
    static std::vector<TWirtschaftsDungZuteilung *> OrgZuteilungenAnlegen(const TBetrieb &betrieb,
                                                                          TWirtschaftsDungZuteilungsListe &ziel,
                                                                          const TWirtschaftsDungZuteilung &vorlage,
                                                                          int dungID,
                                                                          const std::vector<const TFrucht *> &kulturen);
    static std::vector<TMineralDungZuteilung *> MinZuteilungenAnlegen(const TBetrieb &betrieb,
                                                                      TMineralDungZuteilungsListe &ziel,
                                                                      const TMineralDungZuteilung &vorlage,
                                                                      const std::vector<const TFrucht *> &kulturen);

    // Ersetzt die Dokumentation durch eine Kopie der Planung; die Kopien sind noch nicht ausgebracht.
    static void PlanungUebernehmen(TWirtschaftsDungZuteilungsListe &doku, const TWirtschaftsDungZuteilungsListe &planung);
    static void PlanungUebernehmen(TMineralDungZuteilungsListe &doku, const TMineralDungZuteilungsListe &planung);
    // Übernimmt die Planung der gewählten Arten in die Dokumentation und speichert sie mit den neu gerechneten
    // Kulturen in einer Transaktion; erst danach übernimmt das Betriebsjahr die Listen. Scheitert es, bleiben
    // Datenbank und Betriebsjahr wie vorher.
    static void PlanungUebernehmenUndSpeichern(TBetrieb &betrieb, TDM &dm, bool organisch, bool mineralisch);

    // Warnung vor dem Löschen eines Düngers, dessen Ausbringung dokumentiert ist; sonst leer.
    static QString LoeschWarnung(const TWirtschaftsDungZuteilungsListe &doku, int dungID);
    // Entfernt den Dünger und alle seine geplanten und dokumentierten Zuteilungen.
    static void WirtschaftsDungLoeschen(TWirtschaftsDungListe &duenger, TWirtschaftsDungZuteilungsListe &planung,
                                        TWirtschaftsDungZuteilungsListe &doku, int dungID);
    static void WirtschaftsDungLoeschen(TBetrieb &betrieb, int dungID);
    // Entfernt Zuteilungen, deren Dünger nicht (mehr) in der Liste steht; liefert ihre Zahl.
    static int VerwaisteZuteilungenEntfernen(const TWirtschaftsDungListe &duenger, TWirtschaftsDungZuteilungsListe &liste);

    // Speichert die Wirtschaftsdünger mit beiden Zuteilungslisten und den Kulturen in einer Transaktion; vorher
    // fallen Zuteilungen ohne Dünger weg und die Deckung wird neu gerechnet.
    static void OrgDungSpeichern(TBetrieb &betrieb, TDM &dm);
    // Speichert die Zuteilungsliste des Modus und die Kulturen (mit den neu gerechneten Überträgen) in einer
    // Transaktion. Scheitert es, bleiben alle alten Zeilen.
    static void ZuteilungenSpeichern(TBetrieb &betrieb, TDM &dm, int modus);
};
