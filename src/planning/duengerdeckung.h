#pragma once

#include "farm/mineraldungzuteilung.h"
#include "farm/wirtschaftsdungzuteilung.h"

#include <QString>

#include <array>

class TBetrieb;
class TBodenProbe;
class TBodenProbenListe;
class TFrucht;
class TFruchtListe;
class TSchlagListe;
class TWirtschaftsDungListe;

// Deckung des Nettobedarfs der Kulturen durch zugeteilte Wirtschafts- und Mineraldünger: Restbedarf je Kultur
// in drei Sätzen (nach allem, nach organisch, nach mineralisch), verbrauchte Menge je Wirtschaftsdünger,
// organischer N je Schlag und Übertrag von Überschüssen auf die Folgekultur desselben Schlags.
class TDuengerDeckung
{
public:
    // Die Nährstoffe der Restbedarfssätze, in der Reihenfolge der Wertnamen N_Rest, P_Rest ... P_A_Rest.
    static constexpr int AnzahlNaehrstoffe = 7;
    enum Naehrstoff { N, P, K, M, C, S, P_A };
    // Satz: "" nach allen Düngern, "_M" Rest für Mineraldünger nach organischer Düngung,
    // "_W" Rest für Wirtschaftsdünger nach mineralischer Düngung.
    static QString RestName(Naehrstoff n, QStringView satz = {});
    // Die Gabe einer Zuteilung an einem Nährstoff in kg je ha (P_A ist noch einmal die Phosphatgabe).
    // stickstoff ist der anzurechnende N: beim Mineraldünger der ganze, beim Wirtschaftsdünger der wirksame.
    template <class Zuteilung>
    static double Gabe(const Zuteilung &z, Naehrstoff n, double stickstoff)
    {
        switch (n) {
        case N: return stickstoff;
        case P:
        case P_A: return z.Zugeteilt_P();
        case K: return z.Zugeteilt_K();
        case M: return z.Zugeteilt_M();
        case C: return z.Zugeteilt_C();
        case S: return z.Zugeteilt_S();
        }
        return 0.0;
    }
    // Alle Gaben einer Zuteilung in der Reihenfolge der Nährstoffe.
    using TGaben = std::array<double, AnzahlNaehrstoffe>;
    template <class Zuteilung>
    static TGaben Gaben(const Zuteilung &z, double stickstoff)
    {
        TGaben gaben{};
        for (int i = 0; i < AnzahlNaehrstoffe; ++i)
            gaben[size_t(i)] = Gabe(z, Naehrstoff(i), stickstoff);
        return gaben;
    }
    static double Rest(const TFrucht &frucht, Naehrstoff n, QStringView satz = {});

    // Stand einer Kultur nach einem Durchgang, wie ihn die Zuteilungsansichten zeigen: angerechnete Zufuhr
    // (organisch der wirksame N) und Restbedarf. Die Zufuhr ergibt sich aus den drei Restsätzen, so dass
    // Bedarf − Zufuhr = Rest gilt; Überträge der Vorkultur wirken auf alle Sätze gleich und fallen heraus.
    struct TKulturStand
    {
        double NBedarf = 0;        // wirksamer Netto-N-Bedarf (in der N-Kulisse der korrigierte)
        double NOrganisch = 0, NMineralisch = 0, NRest = 0;
        double P2O5 = 0, P2O5Rest = 0;
        double NGesamtOrganisch = 0;   // organischer Gesamt-N der Kultur (170-kg-N-Grenze)
        double N() const { return NOrganisch + NMineralisch; }
    };
    static TKulturStand Stand(const TFrucht &frucht);

    // Der Durchgang über alle Kulturen eines Betriebsjahrs für ein Paar Zuteilungslisten (Planung oder
    // Dokumentation). Mit folgeJahrBerechnen zählen nur ausgebrachte Zuteilungen.
    static void BerechneDuengerVerbrauchUndDeckung(TFruchtListe &fruechte, TSchlagListe &schlaege,
                                                   TWirtschaftsDungListe &wirtDungVerfuegbar, bool folgeJahrBerechnen,
                                                   bool planung, const TBodenProbenListe &bodenproben,
                                                   TMineralDungZuteilungsListe &mineralZuteilungen,
                                                   TWirtschaftsDungZuteilungsListe &orgZuteilungen);

    // Für das Betriebsjahr: Modus 100090 mit den Planungslisten, jeder andere mit den Dokumentationslisten.
    static void BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(TBetrieb &betrieb, int modus);
    // Erst die Planung, dann die Dokumentation: danach tragen die Kulturen den Restbedarf der Dokumentation,
    // die Überträge beider Durchgänge bleiben erhalten.
    static void PlanungUndDokumentationBerechnen(TBetrieb &betrieb);
    // Für die Zuteilungsansichten: Planungsmodi (100090, 100100) rechnen mit beiden Planungslisten,
    // Dokumentationsmodi mit beiden Dokumentationslisten; auch die Mineraldüngerplanung sieht so ihre eigene Planung.
    static void ZuteilungsansichtBerechnen(TBetrieb &betrieb, int modus);

    // Restbedarf einer Kultur vor allen Zuteilungen (mit den Salden der Bodenprobe bei der ersten Hauptfrucht).
    static void InitRestBedarf(TFrucht &frucht, const TBodenProbe *probe);

    // Organischer N im Betriebsdurchschnitt (kg N/ha) über die Fläche der 170-kg-N-Grenze; false ohne Fläche.
    static bool OrgNJeHa(const TWirtschaftsDungZuteilungsListe &orgZuteilungen, const TSchlagListe &schlaege,
                         double &nJeHa, double &flaeche170);
    // Obergrenze des Betriebs: die Grenzen der Schläge (N_MAX_170, meist 170) flächengewichtet über die
    // Fläche der 170-kg-N-Grenze; ohne Fläche 170.
    static double Obergrenze170(const TSchlagListe &schlaege);
    // Um so viel kg N/ha liegt der organische N im Betriebsdurchschnitt über der Obergrenze; 0 wenn eingehalten.
    static double Ueberschreitung170(const TWirtschaftsDungZuteilungsListe &orgZuteilungen, const TSchlagListe &schlaege);
    // Zusatz der Infozeile bei überschrittener Obergrenze, sonst leer.
    static QString Ueberschreitung170Text(double ueberschreitung, double obergrenze);
    // Infozeile der organischen Zuteilungsansicht: angezeigte Schläge und Fläche, dazu der Betriebsdurchschnitt,
    // wenn die angezeigten Schläge Fläche der 170-kg-N-Grenze haben.
    static QString Info170Text(int anzahlAngezeigt, double flaecheAngezeigt, double flaeche170Angezeigt, double nGesamt,
                               double flaeche170Betrieb);

    // Herbstgrenze einer Herbstdüngungskultur: höchstens 30 kg NH4-N und nicht mehr Gesamt-N als ihr wirksamer
    // Nettobedarf. Die Summen kommen aus beiden Zuteilungslisten derselben Art (Planung oder Dokumentation).
    static constexpr double MaxNH4NHerbst = 30.0;
    struct THerbstGaben
    {
        double NH4N = 0, N = 0, NMax = 0;
        bool Ueberschritten() const;
        QString Text() const;
    };
    static THerbstGaben HerbstGaben(const TFrucht &frucht, const TWirtschaftsDungZuteilungsListe &org,
                                   const TMineralDungZuteilungsListe &mineral, int modus);
    // Dasselbe über die Zuteilungen je Kultur, für Schleifen über alle Kulturen.
    static THerbstGaben HerbstGaben(const TFrucht &frucht, const TWirtschaftsDungZuteilungsListe::TJeKultur &org,
                                   const TMineralDungZuteilungsListe::TJeKultur &mineral, int modus);
    // Wirksamer Stickstoff einer Wirtschaftsdüngerzuteilung in kg/ha nach der Kulturart: Grünland mit der
    // Grünland-, alles andere mit der Ackerwirksamkeit.
    static double WirksamerN(const TWirtschaftsDungZuteilung &zuteilung, const TFrucht &kultur);
    // "!" in der Schlagzeile: die Bodenprobe hat 25 mg P2O5 oder mehr.
    static bool P2O5Hoch(const TBodenProbe *probe);

    static constexpr double Grenze170 = 170.0;
};
