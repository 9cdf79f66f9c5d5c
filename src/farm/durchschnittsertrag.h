#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

#include <QStringList>

// Erträge einer Frucht in bis zu sechs Vorjahren und der Durchschnitt über die berücksichtigten
// Jahre; eine Reihe außerhalb und eine innerhalb der N-Kulisse je Frucht (Tabelle VORJAHRESERTRAEGE).
class TDurchschnittsertragObj : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("VORJAHRESERTRAEGE")}; }

    static constexpr int AnzahlJahre = 6;

    // Jahre 1 bis 5 zählen, Jahr 6 nicht.
    TDurchschnittsertragObj();

    int FruchtNr() const { return GetValueInt(QStringLiteral("FRUCHTNR")); }
    void SetFruchtNr(int v) { SetValueInt(QStringLiteral("FRUCHTNR"), v); }
    QString FruchtName() const { return GetValue(QStringLiteral("FRUCHTNAME")); }
    void SetFruchtName(const QString &v) { SetValue(QStringLiteral("FRUCHTNAME"), v, u'S'); }
    QString Kommentar() const { return GetValue(QStringLiteral("KOMMENTAR")); }
    void SetKommentar(const QString &v) { SetValue(QStringLiteral("KOMMENTAR"), v, u'S'); }
    bool N_Kulisse() const { return GetValueInt(QStringLiteral("N_KULISSE")) != 0; }
    void SetN_Kulisse(bool v) { SetValueBool(QStringLiteral("N_KULISSE"), v); }

    // Jahr n = 1 ... 6 (1 ist das Jahr vor dem Düngejahr).
    double Flaeche(int n) const { return GetValueExt(jahresName(n, u"FLAECHE")); }
    void SetFlaeche(int n, double v) { SetValueFloat(jahresName(n, u"FLAECHE"), v); }
    double Erntemenge(int n) const { return GetValueExt(jahresName(n, u"ERNTEMENGE")); }
    void SetErntemenge(int n, double v) { SetValueFloat(jahresName(n, u"ERNTEMENGE"), v); }
    bool ImSchnitt(int n) const { return GetValueInt(jahresName(n, u"IMDURCHSCHNITT")) != 0; }
    void SetImSchnitt(int n, bool v) { SetValueBool(jahresName(n, u"IMDURCHSCHNITT"), v); }
    bool ImSchnitt_VJ1() const { return ImSchnitt(1); }
    bool ImSchnitt_VJ2() const { return ImSchnitt(2); }
    bool ImSchnitt_VJ3() const { return ImSchnitt(3); }
    bool ImSchnitt_VJ4() const { return ImSchnitt(4); }
    bool ImSchnitt_VJ5() const { return ImSchnitt(5); }
    bool ImSchnitt_VJ6() const { return ImSchnitt(6); }

    // Ertrag je ha des Jahres n (D1 ... D6). Als Formelwert (Erntemenge/Fläche) wird er bei jedem
    // Lesen neu ausgewertet; gesetzt passt er Fläche und Erntemenge an.
    double Durchschnitt_VJ(int n) const;
    void SetDurchschnitt_VJ(int n, double x);
    double Durchschnitt_VJ1() const { return Durchschnitt_VJ(1); }
    double Durchschnitt_VJ2() const { return Durchschnitt_VJ(2); }
    double Durchschnitt_VJ3() const { return Durchschnitt_VJ(3); }
    double Durchschnitt_VJ4() const { return Durchschnitt_VJ(4); }
    double Durchschnitt_VJ5() const { return Durchschnitt_VJ(5); }
    double Durchschnitt_VJ6() const { return Durchschnitt_VJ(6); }
    // Fläche und Erntemenge des Jahres n eingeben: der Ertrag je ha folgt daraus (Erntemenge/Fläche).
    void SetFlaecheUndErnte(int n, double flaeche, double ernte);
    // Änderung des Jahres n-1 gegen Jahr n in % (A2 ... A6).
    double Aenderung(int n) const { return GetValueExt(QStringLiteral("A") + QString::number(n)); }

    // Ertrag je Jahr, Änderungen, Zahl der berücksichtigten und der schlechten Jahre, Durchschnitt.
    void Berechne();
    double GetDurchschnitt() const { return GetValueExt(QStringLiteral("Durchschnitt")); }
    int AnzJahreImSchnitt() const { return GetValueInt(QStringLiteral("AnzJahreImSchnitt")); }
    int AnzJahreSchlechterAlsVorjahr() const { return GetValueInt(QStringLiteral("Schlecht")); }
    QString Get_N_Kulisse_Txt() const { return N_Kulisse() ? QStringLiteral("N-Kulisse") : QString(); }

    static QString jahresName(int n, QStringView was);

private:
    bool istFormel(int n) const;
};

using TDurchschnittsertragsAnsicht = TMyListeAnsicht<TDurchschnittsertragObj>;

// Die Vorjahreserträge eines Betriebsjahrs (beide Reihen).
class TDurchschnittsertragsListe : public TMyList<TDurchschnittsertragObj>
{
public:
    TDurchschnittsertragObj *GetNeuesDurchschnittsertragsObj() { return Anfuegen(); }
    // Nach Fruchtnummer, Reihe außerhalb vor innerhalb der N-Kulisse, dann Durchschnitt auf 0,1 dt/ha.
    static int Vergleich(const TDurchschnittsertragObj &a, const TDurchschnittsertragObj &b);
    void Sortieren();
    // Die Reihen dieser Frucht, sortiert (nicht besitzend).
    TDurchschnittsertragsAnsicht GetKulturen(int fruchtNr, int modus = 0) const;
    // Die Datensätze einer Reihe, sortiert (nicht besitzend).
    TDurchschnittsertragsAnsicht GetErtraege(bool nKulisse) const;
    void AlleBerechnen();
    // Die Zeilen der Ertragsinformation im Kulturformular.
    QStringList ErtragsInfo(int fruchtNr) const;
};
