#pragma once

// Regeln einer Kultur nach ihrer Fruchtnummer und der N-Bedarf aus Ertrag, als reine Funktionen: die
// eine Stelle für TFrucht und den Bedarfsrechner (der sie auf schon gelesenen Werten aufruft).
namespace Kulturregeln {

// Brache und Stilllegung (90 bis 92): ohne Düngebedarf.
bool IstOhneBedarf_Brache(int fruchtNr);
// Körnerleguminosen (15, 17, 18, 19): Nachlieferung für die Folgekultur.
bool IstKoernerleguminose(int fruchtNr);
// Nebenkulturen, die keinen N aus Ernteresten der Vorfrucht aufnehmen (80, 104 bis 107, 314).
bool IstNebenKulturOhne_N_ErnterestAufnahme(int fruchtNr);
// Kulturen, deren Herbstdüngung zulässig sein kann (10, 25, 142).
bool IstHerbstDuengung(int fruchtNr);
// Kulturen, die immer im Herbst gesät werden.
bool IstImmerHerbstansaat(int fruchtNr);
// Dieselbe Dauerkultur (95, 313, 282) wie im Vorjahr: Anbau ohne Umbruch.
bool DauerhafterAnbauOhneUmbruch(int fruchtNr, int vorFruchtNr);
// Ackerkulturen, für die kein Nmin-Wert eingegeben wird (neben dem Ackergras).
bool OhneNMinEingabe(int fruchtNr);

// Die Werte einer Kultur für den N-Bedarf (kg N/ha, Erträge in dt/ha).
struct TNBedarfWerte
{
    double BedarfN = 0;     // Bedarfswert beim Ertragsniveau
    double ErtragStd = 0;   // Ertragsniveau
    double Ertrag = 0;      // erwarteter Ertrag
    double Zuschlag = 0;    // je dt Mehrertrag (Gemüse: je 20 % Stufe)
    double Abschlag = 0;    // je dt Minderertrag, mit Vorzeichen aus dem Katalog (Gemüse: je Stufe, ohne)
    double Hoechstwert = 0; // 0: ohne Höchstwert
    bool Gemuese = false;
};

// N-Bedarf nach DüV Anlage 4: Bedarfswert, angepasst an den Ertrag (Gemüse in vollen Stufen von 20 %),
// begrenzt auf den Höchstwert, nie negativ.
double N_Bedarf(const TNBedarfWerte &w);

} // namespace Kulturregeln
