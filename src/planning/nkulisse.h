#pragma once

#include "farm/frucht.h"
#include "farm/schlag.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TBetrieb;
class TBodenProbenListe;
class TDM;
class TVorfruchtListe;
class TVorjahresDuengerListe;

// Regeln der N-Kulisse (nitratbelastetes Gebiet): Auswahl der Schläge und Kulturen, betriebliche Bilanz
// des korrigierten N-Düngebedarfs (in Summe höchstens 80 % des Nettobedarfs) und die Prüfungen, ob eine
// Änderung N-relevanter Daten eine Überprüfung der Korrekturen verlangt.
class TNKulisse
{
public:
    // Schranke der Bilanz: darunter ist in Summe mehr als 80 % zugeteilt.
    static constexpr double Toleranz = 0.00001;

    // Entfernt jeden Schlag, der nicht aktiv in der N-Kulisse liegt, und jede Kultur, deren Schlag danach
    // fehlt oder die eine Herbstdüngung hat (vom letzten Eintrag zum ersten). Für Kopien und Sichten,
    // nie für die Listen des Betriebsjahrs.
    template <typename Schlaege, typename Fruechte>
    static void FilterAuf_N_Kulisse_UndAktiv(Schlaege &schlaege, Fruechte &fruechte)
    {
        // Die verbleibenden Schläge einmal als Menge statt einer Suche je Kultur.
        schlaege.DeleteIf([](const TSchlag &s) { return !(s.N_Rot() && s.Aktiv()); });
        QSet<int> schlagIDs;
        schlagIDs.reserve(schlaege.Count());
        for (int i = 0; i < schlaege.Count(); ++i)
            schlagIDs.insert(schlaege.Items(i)->ID());
        fruechte.DeleteIf([&schlagIDs](const TFrucht &f) { return !schlagIDs.contains(f.Schlag_ID()) || f.HerbstDuengung(); });
    }

    // Hinweis nach einer Änderung: Text, Leerzeile und die Bitte um Prüfung der Korrekturen.
    static QString Meldung_N_Kulisse_Geaendert(const QString &AMeldung);

    // Vergleichen die Liste des Betriebsjahrs mit einer neuen, die sie ersetzen soll; leer, wenn sich
    // nichts N-Relevantes geändert hat. Fehlt der neue Datensatz eines Schlags, gilt das als Änderung.
    static QString Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TFruchtListe &ANewKulturen);
    static QString Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TBodenProbenListe &ANewBodenProben);
    static QString Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TSchlagListe &ANewSchlaege);
    static QString Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TVorjahresDuengerListe &ANewVorjahresDuenger);
    static QString Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TVorfruchtListe &ANewVorjahresKulturen);

    // Betriebliche Bilanz (kg N): Summe der 80-%-Werte minus Summe der korrigierten Werte über die
    // gezählten Kulturen (Wert gesetzt, keine Herbstdüngung).
    static double Bilanz(const TFruchtListe &fruechte) { return fruechte.Get_N_Bedarf_Ueber_Unterschuss_Gesamt(); }
    static bool BilanzEingehalten(const TFruchtListe &fruechte) { return Bilanz(fruechte) >= -Toleranz; }
    // Fehlertext der Bilanz, leer solange sie eingehalten ist.
    static QString BilanzMeldung(const TFruchtListe &fruechte);
    // Kulturen aktiver Schläge der N-Kulisse mit gesetztem Wert über 80 % des Nettobedarfs, je eine Zeile
    // "Schlag, Kultur: 86,6 % (höchstens 80 %)"; leer ohne solche oder mit der Ausnahme der 160/80-Regel.
    static QStringList KulturenUeber80(const TBetrieb &betrieb);
    // Dieselben Kulturen als Liste (Kulturen des Betriebsjahrs, nicht besessen).
    static std::vector<const TFrucht *> KulturenUeber80Liste(const TBetrieb &betrieb);

    // Eingaben des Bearbeitungsdialogs einer Kultur; gespeichert wird der ganzzahlige Teil (kg N/ha).
    static void KorrekturSetzen(TFrucht &frucht, double kgJeHa) { frucht.SetN_Bedarf_Kulisse_Korr_kg_ha(kgJeHa); }
    // Prozent des Nettobedarfs.
    static void KorrekturAusProzentSetzen(TFrucht &frucht, double prozent);
    // Gesamtmenge in kg N für die Fläche der Kultur (auf zwei Stellen gerundet, geteilt durch die Fläche).
    static void KorrekturAusGesamtSetzen(TFrucht &frucht, double gesamtKg);
    // Verbleibende betriebliche N-Menge: Bilanz aller Kulturen ohne den alten und mit dem neuen Stand der
    // bearbeiteten Kultur.
    static double VerbleibendeMenge(const TFruchtListe &alle, const TFrucht &vorher, const TFrucht &bearbeitet);
};

// Arbeitsstand der Korrekturansicht ohne Oberfläche: Kopien der Kulturen und Schläge des Betriebsjahrs,
// angezeigt werden nur Kulturen aktiver Schläge in der N-Kulisse ohne Herbstdüngung.
class TNKulisseKorrektur
{
public:
    explicit TNKulisseKorrektur(const TBetrieb &betrieb);

    TFruchtListe &Kulturen() { return m_kulturen; }
    TSchlagListe &Schlaege() { return m_schlaege; }
    const TFruchtAnsicht &AngezeigteKulturen() const { return m_angezeigteKulturen; }
    const TSchlagAnsicht &AngezeigteSchlaege() const { return m_angezeigteSchlaege; }

    // "angezeigte Kulturen auf 80% setzen"
    void AngezeigteAufAchtzigProzent();
    // Übernimmt eine bearbeitete Kopie in die Arbeitskultur; liefert die Bilanzmeldung (leer, wenn eingehalten).
    QString KulturUebernehmen(TFrucht &kultur, const TFrucht &bearbeitet);
    void SetEinhaltungDurchAnwender(bool wert);
    bool EinhaltungDurchAnwender() const { return m_einhaltung; }

    double Bilanz() const { return TNKulisse::Bilanz(m_kulturen); }
    bool Geaendert() const { return m_geaendert; }

    // Schreibt Kulturen und Schläge zurück ins Betriebsjahr und speichert sie (und die Stammdaten, wenn
    // sich das Kennzeichen der Anwenderverantwortung geändert hat). Nur bei Änderungen.
    void Speichern(TBetrieb &betrieb, TDM &dm);

private:
    TFruchtListe m_kulturen;
    TSchlagListe m_schlaege;
    TFruchtAnsicht m_angezeigteKulturen;
    TSchlagAnsicht m_angezeigteSchlaege;
    bool m_einhaltung = false;
    bool m_einhaltungAnfang = false;
    bool m_geaendert = false;
};
