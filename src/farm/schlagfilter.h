#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TBodenProbenListe;
class TFrucht;
class TFruchtListe;
class TSchlag;
class TSchlagListe;
class TVorfruchtListe;

// Auswahl einer Ja/Nein-Liste des Filters; Leer heißt: Kriterium nicht gesetzt.
enum class TJaNein { Leer, Nein, Ja };

// Die Kriterien des Schlagfilters. Zahlen unter 0, leere Texte, leere Namenslisten und TJaNein::Leer
// bedeuten: nicht gesetzt.
struct TSchlagFilterKriterien
{
    int Betriebsteil = -1;
    QString TeilSchlagname;
    QString TeilBemerkung;
    TJaNein NKulisse = TJaNein::Leer;
    TJaNein PKulisse = TJaNein::Leer;
    TJaNein FruchtfolgeVorhanden = TJaNein::Leer;
    TJaNein HerbstDuengung = TJaNein::Leer;
    QStringList Vorkulturen; // gewählte Namen der Vorfrüchte
    double P2O5Mindestens = -1;
    TJaNein ErnteVerfrueht = TJaNein::Leer;
    QStringList Kulturen; // gewählte Namen der Kulturen

    bool SchlagKriterienAktiv() const;
    bool KulturKriterienAktiv() const;
    bool Aktiv() const { return SchlagKriterienAktiv() || KulturKriterienAktiv(); }
};

// Was der Filter durchlässt: die Schläge in Listenreihenfolge und die Kulturen dieser Schläge, die zu den
// Kulturkriterien passen (ohne Kulturkriterien alle Kulturen der Schläge).
struct TSchlagFilterErgebnis
{
    std::vector<TSchlag *> Schlaege;
    std::vector<TFrucht *> Kulturen;
};

// Wendet die Kriterien auf die Schläge an (reine Funktion über den Listen des Betriebsjahrs).
TSchlagFilterErgebnis SchlagFilterAnwenden(const TSchlagFilterKriterien &kriterien, const TSchlagListe &schlaege,
                                           const TFruchtListe &kulturen, const TVorfruchtListe &vorfruechte,
                                           const TBodenProbenListe &bodenproben);
