#pragma once

#include "reports/reportfehler.h"
#include "reports/reporttabelle.h"
#include "reports/vorlagenausdruck.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <kainjow/mustache.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Die Daten, die eine Vorlage beim Setzen sieht: Tabellen mit ihren deklarierten Spalten,
// Variablen und die Beziehungen, die die Vorlage benutzt.
struct TVorlagenDaten
{
    struct Tabelle
    {
        QString Name;
        TReportTabelle *Daten = nullptr;  // nicht besessen
        QSet<int> Deklariert;             // Spalten, die der Treiber deklariert hat
    };
    struct Beziehung
    {
        int Eltern = -1;
        int Kind = -1;
        QStringList Schluessel;
    };

    std::vector<Tabelle> Tabellen;
    QHash<QString, QString> Variablen;
    std::vector<Beziehung> Beziehungen;
    QStringList Wurzeln;  // Tabellen, die auf oberster Ebene gedruckt werden (Fortschritt)

    int TabellenIndex(const QString &name) const;
    // Tabellenname wie in den Daten (Groß-/Kleinschreibung egal) oder leer.
    QString TabellenName(const QString &name) const;
};

// Ein Wert, den eine Vorlage gedruckt hat: woher er kam (Tabelle und Spalte, bei Variablen nur der Name),
// zu welchem Schlag und welcher Kultur seine Zeile gehört (-1: keine Angabe) und wie er gedruckt wurde.
struct TGedruckterWert
{
    QString Tabelle;
    QString Spalte;
    QString Format;
    QString Text;
    QVariant Wert;
    int SchlagId = -1;
    int FruchtId = -1;
};

// Auflösung der Tag-Namen beim Setzen einer Vorlage mit Mustache: jede Tabellenzeile und jede
// Gruppe bekommt einen Rahmen; Namen werden vom innersten Rahmen nach außen gesucht, danach
// unter den Variablen. Kindtabellen liefern nur die Zeilen zur Zeile ihrer Elterntabelle.
class TVorlagenKontext : public kainjow::mustache::basic_context<std::string>
{
public:
    using Daten = kainjow::mustache::data;
    // Höchstens so viele Zeilen geben alle Abschnitte einer Vorlage zusammen aus; jede bleibt bis zum Ende des
    // Setzens im Speicher. Ineinander geschachtelte Abschnitte über großen Tabellen vervielfachen ihre Zahl,
    // ein echter Bericht bleibt weit darunter. Darüber: ZuVieleZeilen.
    static constexpr size_t MaxAbschnittZeilen = 1000000;
    struct ZuVieleZeilen {};
    // fortschritt(prozent) wird nach jeder Zeile einer Wurzeltabelle gerufen; false bricht ab
    // (TDruckAbbruch wird geworfen).
    TVorlagenKontext(const TVorlagenDaten &daten, std::function<bool(int)> fortschritt);

    void push(const Daten *d) override;
    void pop() override;
    const Daten *get(const std::string &name) const override;
    const Daten *get_partial(const std::string &) const override { return nullptr; }

    // Zusätzliche Namen nur für diesen Kontext (Seite, Seiten in Kopf- und Fußzeile).
    void SetZusatz(const QString &name, const QString &wert) { m_zusatz.insert(name, wert); }
    // Schreibt jeden gedruckten Wert mit Herkunft mit (nullptr: nicht).
    void SetMitschrift(std::vector<TGedruckterWert> *mitschrift) { m_mitschrift = mitschrift; }

private:
    struct Rahmen
    {
        int Tabelle = -1;
        int Zeile = -1;                // aktuelle Zeile (Gruppe: ihre erste)
        std::vector<int> Gruppe;       // Zeilen einer Gruppe
        bool IstGruppe = false;
        int Wurzel = -1;               // Nummer der Wurzeltabelle, -1 unterhalb
        int Nr = 0, Anzahl = 0;
    };

    const Rahmen *rahmen(const Daten *d) const;
    std::vector<int> aktuelleZeilen(int tabelle) const;
    const std::vector<int> &kindZeilen(size_t beziehung, int elternZeile) const;
    bool findeWert(const TVorlagenAusdruck &a, QVariant &wert, TReportSpaltenTyp &typ, int *tabelle = nullptr,
                   int *zeile = nullptr) const;
    void mitschreiben(const TVorlagenAusdruck &a, int tabelle, int zeile, const QVariant &wert, const QString &text) const;
    int deklarierteSpalte(int tabelle, const QString &spalte) const;
    const Daten *text(const QString &t) const;
    const Daten *liste(int tabelle, std::vector<std::vector<int>> gruppen, bool istGruppe) const;
    const TVorlagenAusdruck *ausdruck(const std::string &name) const;
    QString aggregat(const TVorlagenAusdruck &a) const;

    const TVorlagenDaten &m_daten;
    std::function<bool(int)> m_fortschritt;
    QHash<QString, QString> m_zusatz;
    std::vector<TGedruckterWert> *m_mitschrift = nullptr;
    std::vector<const Daten *> m_stapel;
    mutable std::unordered_map<const Daten *, Rahmen> m_rahmen;
    mutable std::deque<Daten> m_ablage;                       // Listen der Abschnitte
    mutable size_t m_abschnittZeilen = 0;                     // Einträge aller Listen in m_ablage
    mutable std::unordered_map<std::string, Daten> m_texte;   // Textwerte, je Inhalt einmal
    mutable std::unordered_map<std::string, std::unique_ptr<TVorlagenAusdruck>> m_ausdruecke;
    // Je benutzter Beziehung: Schlüsseltext -> Zeilen der Kindtabelle (in deren Sortierung).
    mutable std::vector<std::unique_ptr<QHash<QString, std::vector<int>>>> m_kindIndex;
};
