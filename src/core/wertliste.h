#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <vector>

// Ein benannter Wert: Text mit Typkennzeichen S (Text), I (ganze Zahl) oder F (Fließkomma).
class TWert
{
public:
    TWert() = default;
    TWert(const QString &name, const QString &wert, QChar paramTyp)
        : Name(name), Wert(wert), ParamTyp(paramTyp) {}

    double AsFloat() const;
    qint64 AsInt() const;
    const QString &AsString() const { return Wert; }
    QString GetVergleichsstring() const;

    QString Name;
    QString Wert;
    QChar ParamTyp = u'S';
};

// Wertliste: geordnete Liste benannter Werte, Grundlage jedes Datensatzes.
// Die Namen sind die Spaltennamen der Tabellen; Suche immer vom letzten Wert zum ersten.
// Leser schlagen nie fehl: fehlende oder nicht-numerische Werte lesen sich als "" oder 0.
class TWertListe
{
public:
    TWertListe() = default;
    TWertListe(const TWertListe &) = default;
    TWertListe &operator=(const TWertListe &) = default;
    TWertListe(TWertListe &&) noexcept = default;
    TWertListe &operator=(TWertListe &&) noexcept = default;
    virtual ~TWertListe() = default;

    // Die Tabellen, deren Zeilen dieser Datensatz hält (für die Prüfung der Wertnamen); leer, wenn offen.
    virtual QStringList Tabellen() const { return {}; }

    int Count() const { return int(m_werte.size()); }

    // Suche und Entfernen
    int FindWert(const QString &name) const;
    TWert *GetWert(int index);
    const TWert *GetWert(int index) const;
    TWert *GetWert(const QString &name);
    const TWert *GetWert(const QString &name) const;
    QChar GetTyp(const QString &name) const;
    void RemoveWert(const QString &name);
    void RemoveWert(int index);
    void Clear();

    // Setzen; jede Funktion liefert den Index des gesetzten Werts.
    int SetValue(const QString &name, const QString &wert, QChar wertTyp = u' ',
                 bool wertIstFormel = false, bool debugInfo = false);
    int SetValueInt(const QString &name, int wert) { return SetValueInt64(name, wert); }
    int SetValueInt64(const QString &name, qint64 wert);
    int SetValueBool(const QString &name, bool wert) { return SetValueInt64(name, wert ? 1 : 0); }
    int SetValueFloat(const QString &name, double wert, QStringView format = u"%.8f");
    // Füllt ein gegebenes Wertobjekt; ein leerer Typ wird zu S. Liefert false für nullptr.
    bool SetValue(TWert *wert, const QString &name, const QString &text, QChar wertTyp = u' ',
                  bool wertIstFormel = false, bool debugInfo = false);
    // Verhindert, dass ein C-Literal still als bool oder Zeiger angenommen wird.
    int SetValue(const QString &, const char *, QChar = u' ', bool = false, bool = false) = delete;

    void InitValues(const QStringList &namen, const QString &wert);
    void InitValuesInt(const QStringList &namen, qint64 wert);
    void InitValuesFloat(const QStringList &namen, double wert);

    int CalcSub(const QString &nameUndZiel, const QString &wert, QChar wertTyp);
    int CalcMul(const QString &nameUndZiel, const QString &wert, QChar wertTyp);
    int CalcDiv(const QString &nameUndZiel, const QString &wert, QChar wertTyp);
    int CalcAdd(const QString &nameUndZiel, const QString &wert, QChar wertTyp);

    // Formel über den eigenen Werten auswerten (streng von links nach rechts).
    QString calc(const QString &formel, bool debugInfo = false) const;
    // Dieselbe Auswertung über einer bereits zerlegten Formel.
    QString calcTokens(const QStringList &tokens) const;

    // Lesen
    QString GetValue(const QString &name) const;
    int GetValueInt(const QString &name) const;
    bool GetValueBool(const QString &name) const { return GetValueInt(name) != 0; }
    qint64 GetValueInt64(const QString &name) const;
    int GetValueIntFmt(const QString &name) const;
    double GetValueExt(const QString &name) const;
    double GetValueExtFmt(const QString &name) const;
    QString GetValueFmt(const QString &name, QStringView extFmt, QStringView intFmt, QStringView strFmt) const;
    QString GetValueExtDispl(const QString &name, QStringView format, const QString &bei0, double delta = 0.00001) const;
    QString GetValueIntDispl(const QString &name, QStringView format, const QString &bei0) const;
    bool ValueNichtGesetzt(const QString &wertName) const;
    bool ValuesGesetzt(const QStringList &wertNamen) const;

    void getNameList(QStringList &ziel) const;
    void getValueList(QStringList &ziel) const;
    void getNameValueList(QStringList &ziel, const QString &delim = QStringLiteral("=")) const;
    void getAlleDaten(QStringList &ziel) const;

    // Kopieren und Vergleichen
    void CopyFrom(const TWertListe &quelle);
    void CopyFromKeinePruefungAufDoppelteEintraege(const TWertListe &quelle);
    bool WertListeGleich(const TWertListe *vergleich) const;
    bool FelderGleich(const TWertListe *vergleich, const QStringList &felder, bool datenTypMussGleichSein) const;

    const std::vector<TWert> &Werte() const { return m_werte; }

private:
    int calcAusFormel(const QString &name, const QString &formel, QChar typ);
    std::vector<TWert> m_werte;
};

// Wertliste mit Sortierkennzeichen (_SortID).
class TSortWertList : public TWertListe
{
public:
    int SortKennzeichen() const { return GetValueInt(QStringLiteral("_SortID")); }
    void SetSortKennzeichen(int wert) { SetValueInt(QStringLiteral("_SortID"), wert); }
};
