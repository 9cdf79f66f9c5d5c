#include "core/datenliste.h"
#include "core/felddef.h"
#include "core/mylist.h"
#include "core/wertliste.h"
#include "core/wertnamen.h"

#include "qt_gtest.h"

#include <gtest/gtest.h>

namespace {

TEST(WertListe, TypBeimSetzen)
{
    TWertListe w;
    w.SetValue(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_EQ(w.GetTyp(QStringLiteral("A")), QChar(u'S'));
    w.SetValue(QStringLiteral("A"), QStringLiteral("5"), u'I');
    EXPECT_EQ(w.Count(), 1);
    EXPECT_EQ(w.GetTyp(QStringLiteral("A")), QChar(u'I'));
    EXPECT_EQ(w.GetTyp(QStringLiteral("fehlt")), QChar(u' '));

    // Nicht-numerischer Text auf einem F-Wert: Typ bleibt F, liest sich als 0, gilt aber als gesetzt.
    w.SetValueFloat(QStringLiteral("F"), 1.5);
    w.SetValue(QStringLiteral("F"), QStringLiteral("abc"));
    EXPECT_EQ(w.GetTyp(QStringLiteral("F")), QChar(u'F'));
    EXPECT_EQ(w.GetValueExt(QStringLiteral("F")), 0.0);
    EXPECT_FALSE(w.ValueNichtGesetzt(QStringLiteral("F")));
}

TEST(WertListe, LeserMitTausenderpunkt)
{
    TWertListe w;
    w.SetValue(QStringLiteral("X"), QStringLiteral("1.234,50000000"), u'F');
    EXPECT_DOUBLE_EQ(w.GetValueExtFmt(QStringLiteral("X")), 1234.5);
    EXPECT_DOUBLE_EQ(w.GetWert(QStringLiteral("X"))->AsFloat(), 1234.5);
    EXPECT_DOUBLE_EQ(w.GetValueExt(QStringLiteral("X")), 0.0);
    EXPECT_EQ(w.GetWert(QStringLiteral("X"))->AsInt(), 1235);
    w.SetValueFloat(QStringLiteral("Y"), 12.5);
    EXPECT_EQ(w.GetValue(QStringLiteral("Y")), QStringLiteral("12,50000000"));
    w.SetValueBool(QStringLiteral("B"), true);
    EXPECT_EQ(w.GetValue(QStringLiteral("B")), QStringLiteral("1"));
    EXPECT_EQ(w.GetValueInt(QStringLiteral("fehlt")), 0);
    EXPECT_EQ(w.GetValue(QStringLiteral("fehlt")), QString());
}

TEST(WertListe, NichtGesetzt)
{
    TWertListe w;
    w.SetValue(QStringLiteral("F"), QString(), u'F');
    w.SetValue(QStringLiteral("S"), QString(), u'S');
    w.SetValue(QStringLiteral("N"), QStringLiteral("NAN"), u'S');
    EXPECT_TRUE(w.ValueNichtGesetzt(QStringLiteral("F")));
    EXPECT_FALSE(w.ValueNichtGesetzt(QStringLiteral("S")));
    EXPECT_TRUE(w.ValueNichtGesetzt(QStringLiteral("N")));
    EXPECT_TRUE(w.ValueNichtGesetzt(QStringLiteral("fehlt")));
    EXPECT_FALSE(w.ValuesGesetzt({QStringLiteral("S"), QStringLiteral("F")}));
    EXPECT_TRUE(w.ValuesGesetzt({QStringLiteral("S")}));
}

TEST(WertListe, AnzeigeUndFormat)
{
    TWertListe w;
    w.SetValueFloat(QStringLiteral("F"), 1234.5678);
    w.SetValueInt(QStringLiteral("I"), 1234);
    w.SetValue(QStringLiteral("S"), QStringLiteral("Weizen"));
    EXPECT_EQ(w.GetValueFmt(QStringLiteral("F"), u"%.2n", u"%.0n", u"%s"), QStringLiteral("1.234,57"));
    EXPECT_EQ(w.GetValueFmt(QStringLiteral("I"), u"%.2n", u"%.0n", u"%s"), QStringLiteral("1.234"));
    EXPECT_EQ(w.GetValueFmt(QStringLiteral("S"), u"%.2n", u"%.0n", u"<%s>"), QStringLiteral("<Weizen>"));
    EXPECT_EQ(w.GetValueFmt(QStringLiteral("fehlt"), u"%.2n", u"%.0n", u"%s"), QString());
    w.SetValueFloat(QStringLiteral("Null"), 0.000001);
    EXPECT_EQ(w.GetValueExtDispl(QStringLiteral("Null"), u"%.1f", QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(w.GetValueExtDispl(QStringLiteral("F"), u"%.1f", QStringLiteral("-")), QStringLiteral("1234,6"));
    EXPECT_EQ(w.GetValueIntDispl(QStringLiteral("fehlt"), u"%d", QStringLiteral("leer")), QStringLiteral("leer"));
}

TEST(WertListe, KopierenUndVergleichen)
{
    TWertListe a, b;
    a.SetValue(QStringLiteral("A"), QStringLiteral("1"), u'I');
    a.SetValue(QStringLiteral("B"), QStringLiteral("x"));
    b.SetValue(QStringLiteral("B"), QStringLiteral("x"));
    b.SetValue(QStringLiteral("A"), QStringLiteral("1"), u'I');
    EXPECT_TRUE(a.WertListeGleich(&b));
    b.SetValue(QStringLiteral("A"), QStringLiteral("1"), u'F');
    EXPECT_FALSE(a.WertListeGleich(&b));
    EXPECT_FALSE(a.WertListeGleich(nullptr));

    TWertListe c;
    c.SetValue(QStringLiteral("A"), QStringLiteral("alt"));
    c.SetValue(QStringLiteral("C"), QStringLiteral("bleibt"));
    c.CopyFrom(a);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.GetValue(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(c.GetValue(QStringLiteral("C")), QStringLiteral("bleibt"));

    TWertListe d;
    d.SetValue(QStringLiteral("A"), QStringLiteral("alt"));
    d.CopyFromKeinePruefungAufDoppelteEintraege(a);
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(d.GetValue(QStringLiteral("A")), QStringLiteral("1"));
}

TEST(WertListe, FelderGleichNachTyp)
{
    TWertListe a, b;
    a.SetValueFloat(QStringLiteral("F"), 1.0);
    b.SetValue(QStringLiteral("F"), QStringLiteral("1,000000001"), u'F');
    a.SetValue(QStringLiteral("I"), QStringLiteral("2"), u'I');
    b.SetValue(QStringLiteral("I"), QStringLiteral("2,4"), u'F');
    EXPECT_TRUE(a.FelderGleich(&b, {QStringLiteral("F"), QStringLiteral("I")}, false));
    EXPECT_FALSE(a.FelderGleich(&b, {QStringLiteral("F"), QStringLiteral("I")}, true));
    EXPECT_FALSE(a.FelderGleich(&b, {QStringLiteral("fehlt")}, false));
}

TEST(WertListe, RechenKurzformen)
{
    TWertListe w;
    w.SetValue(QStringLiteral("N"), QStringLiteral("10"), u'F');
    w.CalcSub(QStringLiteral("N"), QStringLiteral("2,5"), u'F');
    EXPECT_EQ(w.GetValue(QStringLiteral("N")), QStringLiteral("7,5"));
    w.CalcMul(QStringLiteral("N"), QStringLiteral("2"), u'F');
    EXPECT_EQ(w.GetValue(QStringLiteral("N")), QStringLiteral("15"));
    w.CalcDiv(QStringLiteral("N"), QStringLiteral("0"), u'F');
    EXPECT_EQ(w.GetValue(QStringLiteral("N")), QStringLiteral("0.0"));
    w.SetValue(QStringLiteral("T"), QStringLiteral("ab"));
    w.CalcAdd(QStringLiteral("T"), QStringLiteral("cd"), u'S');
    EXPECT_EQ(w.GetValue(QStringLiteral("T")), QStringLiteral("abcd"));
    w.SetValue(QStringLiteral("R"), QStringLiteral(".T|c!"), u'S', true);
    EXPECT_EQ(w.GetValue(QStringLiteral("R")), QStringLiteral("abcd!"));
}

// Eingeschaltet erfährt die Prüfung jeden fehlenden, nicht flüchtigen Namen, den GetValue* liest; die
// Abfrage, ob es einen Wert gibt, zählt nicht.
TEST(WertListe, PruefungDerWertnamen)
{
    TWertListe w;
    w.SetValue(QStringLiteral("DA"), QStringLiteral("1"), u'I');
    QStringList gemeldet;
    Wertnamen::PruefungSetzen([&gemeldet](const QString &name, const QStringList &tabellen) {
        EXPECT_TRUE(tabellen.isEmpty());
        gemeldet.append(name);
    });
    EXPECT_EQ(w.GetValueInt(QStringLiteral("DA")), 1);
    EXPECT_EQ(w.GetValueExt(QStringLiteral("TIPFEHLER")), 0.0);
    EXPECT_EQ(w.GetValue(QStringLiteral("FEHLT")), QString());
    EXPECT_EQ(w.GetValueInt(QStringLiteral("_FLUECHTIG")), 0);
    EXPECT_EQ(w.FindWert(QStringLiteral("NUR_GEFRAGT")), -1);
    EXPECT_TRUE(w.ValueNichtGesetzt(QStringLiteral("NUR_GEFRAGT")));
    Wertnamen::PruefungSetzen({});
    EXPECT_EQ(w.GetValueInt(QStringLiteral("AUS")), 0);
    EXPECT_EQ(gemeldet, (QStringList{QStringLiteral("TIPFEHLER"), QStringLiteral("FEHLT")}));
}

// Ein Datensatz, der seine Tabellen nennt, gibt sie der Prüfung mit: sie misst den Namen an deren Spalten.
TEST(WertListe, PruefungKenntDieTabellenDesDatensatzes)
{
    struct TZeile : TWertListe {
        QStringList Tabellen() const override { return {QStringLiteral("A"), QStringLiteral("B")}; }
    } zeile;
    QStringList gemeldet;
    Wertnamen::PruefungSetzen([&gemeldet](const QString &name, const QStringList &tabellen) {
        gemeldet.append(name + u':' + tabellen.join(u'/'));
    });
    EXPECT_EQ(zeile.GetValueInt(QStringLiteral("SPALTE")), 0);
    Wertnamen::PruefungSetzen({});
    EXPECT_EQ(gemeldet, QStringList{QStringLiteral("SPALTE:A/B")});
}

TEST(DatenListe, SuchenUndVergleichen)
{
    TDatenListe d;
    d.AddWertListe()->SetValue(QStringLiteral("FORMNR"), QStringLiteral("10"), u'I');
    d.AddWertListe()->SetValue(QStringLiteral("FORMNR"), QStringLiteral("20,0"), u'F');
    EXPECT_EQ(d.findWertListe(QStringLiteral("FORMNR"), QStringLiteral("20")), 1);
    EXPECT_EQ(d.findWertListe(QStringLiteral("FORMNR"), QStringLiteral("10"), 1), -1);
    EXPECT_EQ(d.findWertListe(QStringLiteral("FORMNR"), QStringLiteral("10"), 5), -1);
    EXPECT_EQ(d.getWertListe(2), nullptr);

    TDatenListe e;
    e.CopyFrom(d);
    EXPECT_TRUE(d.gleich(&e));
    e.getWertListe(0)->SetValue(QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_FALSE(d.gleich(&e));

    TSWertListe s;
    EXPECT_EQ(s.Set(QStringLiteral("a"), QStringLiteral("1"), false), -1);
    EXPECT_EQ(s.Set(QStringLiteral("a"), QStringLiteral("1")), 0);
    EXPECT_EQ(s.Set(QStringLiteral("a"), QStringLiteral("2"), false), 0);
    EXPECT_EQ(s[0][1], QStringLiteral("2"));
}

TEST(FeldDef, LeerWerteUndSuche)
{
    const TFDFieldDefList defs = {
        {QStringLiteral("BETRIEBSNUMMER"), TFieldType::ftString, 12},
        {QStringLiteral("WJVON"), TFieldType::ftInteger},
        {QStringLiteral("FLAECHE"), TFieldType::ftFloat},
        {QStringLiteral("LEER"), TFieldType::ftFloat, 0, QString(), false, true},
    };
    TWertListe w;
    w.SetValueFloat(QStringLiteral("FLAECHE"), 2.5);
    TDefaultFeldNamen::LeerWerteSetzen(w, defs);
    EXPECT_EQ(w.GetValue(QStringLiteral("FLAECHE")), QStringLiteral("2,50000000"));
    EXPECT_EQ(w.GetValue(QStringLiteral("WJVON")), QStringLiteral("0"));
    EXPECT_EQ(w.GetTyp(QStringLiteral("BETRIEBSNUMMER")), QChar(u'S'));
    EXPECT_EQ(w.FindWert(QStringLiteral("LEER")), -1);
    EXPECT_EQ(TDefaultFeldNamen::FindFieldDef(QStringLiteral("FLAECHE"), defs), 2);
    EXPECT_EQ(TDefaultFeldNamen::FindFieldDef(QStringLiteral("GIBTESNICHT"), defs), 0);
    EXPECT_EQ(TDatenTypAllgemein::Art(TFieldType::ftLargeint), TDatenArt::Ganz);
    EXPECT_EQ(TDatenTypAllgemein::Art(TFieldType::ftFixedWideChar), TDatenArt::Text);
    EXPECT_EQ(TDatenTypAllgemein::Art(TFieldType::ftWideMemo), TDatenArt::Memo);
    EXPECT_EQ(TDatenTypAllgemein::Art(TFieldType::ftBCD), TDatenArt::Gleit);
    EXPECT_EQ(TDatenTypAllgemein::Art(TFieldType::ftBlob), TDatenArt::Sonstige);
}

TEST(MyList, KopieAnsichtUndUmkopieren)
{
    TMyList<TWertListe> l;
    for (int i = 0; i < 3; ++i)
        l.Anfuegen()->SetValueInt(QStringLiteral("ID"), i);
    TMyList<TWertListe> kopie;
    kopie.CopyFrom(l);
    kopie.Items(0)->SetValueInt(QStringLiteral("ID"), 99);
    EXPECT_EQ(l.Items(0)->GetValueInt(QStringLiteral("ID")), 0);

    TMyListeAnsicht<TWertListe> nichts;
    nichts.CloneFrom(l, [](const TWertListe &) { return false; });
    EXPECT_EQ(nichts.Count(), 0);
    TMyListeAnsicht<TWertListe> auswahl;
    auswahl.CloneFrom(l, [](const TWertListe &w) { return w.GetValueInt(QStringLiteral("ID")) != 1; });
    ASSERT_EQ(auswahl.Count(), 2);
    EXPECT_EQ(auswahl.Items(0), l.Items(0));
    l.RemoveObjects(&auswahl);
    EXPECT_EQ(auswahl.Count(), 0);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Items(0)->GetValueInt(QStringLiteral("ID")), 1);

    // Jahresverschiebung: ältestes Paar zuerst; fehlende Quelle lässt das Ziel stehen, Schlüssel werden 0.
    TMyList<TWertListe> jahre;
    TWertListe *j = jahre.Anfuegen();
    j->SetValue(QStringLiteral("VJ1"), QStringLiteral("10"), u'F');
    j->SetValue(QStringLiteral("VJ3"), QStringLiteral("alt"), u'S');
    j->SetValueInt(QStringLiteral("KEY"), 5);
    jahre.Umkopieren({QStringLiteral("VJ2"), QStringLiteral("VJ1")}, {QStringLiteral("VJ3"), QStringLiteral("VJ2")},
                     {QStringLiteral("KEY")});
    EXPECT_EQ(j->GetValue(QStringLiteral("VJ3")), QStringLiteral("alt"));
    EXPECT_EQ(j->GetValue(QStringLiteral("VJ2")), QStringLiteral("10"));
    EXPECT_EQ(j->GetTyp(QStringLiteral("VJ2")), QChar(u'F'));
    EXPECT_EQ(j->GetValueInt(QStringLiteral("KEY")), 0);

    TWertListe r;
    r.SetValue(QStringLiteral("E"), QStringLiteral("80,00000000"), u'F');
    EXPECT_TRUE(TMyList<TWertListe>::KorrekturNotwendig(r, QStringLiteral("E"), false, QStringLiteral("80.0")));
    EXPECT_FALSE(TMyList<TWertListe>::KorrekturWertAndersAlsDefault(r, QStringLiteral("E"), false, QStringLiteral("80.000001")));
    EXPECT_TRUE(TMyList<TWertListe>::KorrekturWertAndersAlsDefault(r, QStringLiteral("E"), true, QStringLiteral("80.0")));
}

} // namespace
