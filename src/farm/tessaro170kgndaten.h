#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

// Eine Zeile einer eingelesenen 170-kg-N-Datei (Tabelle TESSARO_DATEN_170).
class TTessaro170KgNDatenZeile : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("TESSARO_DATEN_170")}; }

    // Höchstlänge der Spalte ZEILE.
    static constexpr int MaxLaenge = 200;

    int LfdNr() const { return GetValueInt(QStringLiteral("LFDNR")); }
    void SetLfdNr(int nr) { SetValueInt(QStringLiteral("LFDNR"), nr); }
    QString Daten() const { return GetValue(QStringLiteral("ZEILE")); }
    void SetDaten(const QString &zeile) { SetValue(QStringLiteral("ZEILE"), zeile, u'S'); }
    // Keine XML-Deklaration ("<?") und kein Kommentar ("<!"), ohne Leerzeichen davor zu entfernen.
    bool IstDatenZeile() const
    {
        const QString d = Daten();
        return !d.startsWith(QStringLiteral("<?")) && !d.startsWith(QStringLiteral("<!"));
    }
};

// Die eingelesenen 170-kg-N-Zeilen eines Betriebsjahrs.
class TTessaro170KgNDaten : public TMyList<TTessaro170KgNDatenZeile>
{
public:
    // Nach der laufenden Nummer (Stelle in der Datei) aufsteigend.
    void Sortieren()
    {
        Sort([](const TTessaro170KgNDatenZeile &a, const TTessaro170KgNDatenZeile &b) { return a.LfdNr() < b.LfdNr(); });
    }
    // Sortiert und liefert die Zeilen, jede mit CR LF: roh alle, sonst nur die Datenzeilen.
    QString GetText(bool rohDaten)
    {
        Sortieren();
        QString r;
        for (const TTessaro170KgNDatenZeile *z : *this)
            if (rohDaten || z->IstDatenZeile())
                r += z->Daten() + QStringLiteral("\r\n");
        return r;
    }
};
